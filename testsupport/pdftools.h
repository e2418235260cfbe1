#pragma once
// Reading printed PDF files back with poppler-utils (Debian: poppler-utils): page sizes from pdfinfo,
// text per page from pdftotext -layout, word boxes from pdftotext -bbox, pages drawn by pdftoppm.
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QRectF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdftools {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QByteArray();
    return p.readAllStandardOutput();
}

// "595 x 842" of each page (pdfinfo -f 1 -l N).
inline QStringList pageSizes(const QString& pdf)
{
    const QByteArray info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    QStringList sizes;
    static const QRegularExpression re(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    auto it = re.globalMatch(QString::fromUtf8(info));
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

// The non-empty lines of each page.
inline QList<QStringList> pageLines(const QString& pdf)
{
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf,
                                                                              QStringLiteral("-")}));
    QList<QStringList> pages;
    for (const QString& page : text.split(u'\f')) {
        QStringList lines;
        for (const QString& l : page.split(u'\n'))
            if (!l.trimmed().isEmpty())
                lines << l.trimmed();
        pages << lines;
    }
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

// The box of every word, in points from the page's top-left corner.
inline QList<QRectF> wordBoxes(const QString& pdf)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf,
                                                                              QStringLiteral("-")}));
    QList<QRectF> boxes;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        boxes << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                        QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return boxes;
}

// Draws one page (from 1) at the resolution into `base` + ".png" and gives that path; empty when
// pdftoppm is missing or drew nothing.
inline QString pagePicture(const QString& pdf, int page, int dpi, const QString& base)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        return QString();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    const QString png = base + QStringLiteral(".png");
    return QFileInfo::exists(png) ? png : QString();
}

}  // namespace pdftools
