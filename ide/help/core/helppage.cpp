#include "ide/help/core/helppage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <string>
#include <vector>

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/textutil.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helplimits.h"
#include "ide/help/core/helplocations.h"
#include "ide/help/core/helptext.h"

bool readHelpPage(const QString& path, QByteArray& bytes)
{
    std::string data;
    if (path.isEmpty() || !readRegularFile(QFile::encodeName(path).toStdString(), data, nullptr, kMaxHelpPageBytes))
        return false;
    bytes = QByteArray::fromStdString(data);
    return true;
}

namespace {

// Minimal matching (inverted greediness), "." across line ends, letter case ignored.
QRegularExpression minimal(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::InvertedGreedinessOption |
                                           QRegularExpression::DotMatchesEverythingOption);
}

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

void setTitleFromPage(const QString& path, HelpTopic* item, const QString& text)
{
    static const QRegularExpression title = minimal(QStringLiteral("<title.*>(.*)</title>"));
    const QRegularExpressionMatch m = title.match(text);
    item->title = m.hasMatch() ? stripHtmlTags(withoutLineBreaks(m.captured(1)))
                               : QStringLiteral("no title provided in either content.xml or ") + path;
}

}  // namespace

QByteArray prepareHelpPage(const QString& path, HelpTopic* item, HelpContentsTree& tree, const HelpLocations* where)
{
    QByteArray bytes;
    if (!readHelpPage(path, bytes))
        return QByteArray();
    applyHelpConditionals(bytes);
    QString text = QString::fromLatin1(bytes);
    if (item->title.isEmpty())
        setTitleFromPage(path, item, text);

    QStringList tags = item->ctags.split(u'|', Qt::SkipEmptyParts);
    if (tags.isEmpty())
        return bytes;
    QStringList names;
    for (QString& t : tags) {
        t = t.toLower();
        // Tag names are names, not patterns: a contents file cannot smuggle an expression in.
        names << QRegularExpression::escape(t);
    }
    const QString alternatives = names.join(u'|');
    // Pages of one help set share a few section-tag lists: each list's patterns are compiled once.
    struct Patterns {
        QRegularExpression element, startTag;
    };
    static QHash<QString, Patterns> compiled;
    auto found = compiled.find(alternatives);
    if (found == compiled.end()) {
        if (compiled.size() > 64)
            compiled.clear();
        found = compiled.insert(alternatives, {minimal(QStringLiteral("<(%1).*>.*</\\1>").arg(alternatives)),
                                               minimal(QStringLiteral("<(%1)(.*)>").arg(alternatives))});
        found->element.optimize();
        found->startTag.optimize();
    }
    const QRegularExpression& element = found->element;
    const QRegularExpression& startTag = found->startTag;
    static const QRegularExpression namePattern = minimal(QStringLiteral("name=\"(.*)\""));

    std::vector<HelpTopic*> parents{item};
    HelpTopic* const firstChild = item->children.empty() ? nullptr : item->children.front().get();
    HelpTopic* last = item;
    int depth = 0;
    bool changed = false;
    int sections = 0;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = element.match(text, from);
        if (!m.hasMatch() || ++sections > kMaxSectionsPerPage)
            break;
        const qsizetype at = m.capturedStart();
        const QString whole = m.captured(0);
        const QString tag = m.captured(1).toLower();
        const QString attributes = startTag.match(whole).captured(2);
        const QString title = withoutLineBreaks(stripHtmlTags(whole));
        QString anchor;
        qsizetype end = m.capturedEnd();
        const QRegularExpressionMatch named = namePattern.match(attributes);
        if (named.hasMatch()) {
            anchor = named.captured(1);
        } else {
            anchor = escapeHtml(title);
            // The name the help's own view looks for, and the same as an id: what browsers, the
            // rich-text view and link checkers take as the heading's anchor.
            const QString attribute = QStringLiteral(" name=\"%1\" id=\"%1\"").arg(anchor);
            text.insert(at + 1 + tag.size(), attribute);
            end += attribute.size();
            changed = true;
        }
        const int level = static_cast<int>(tags.indexOf(tag));
        for (; depth < level; ++depth)
            parents.push_back(last);
        for (; depth > level; --depth)
            parents.pop_back();
        HelpTopic* parent = parents.back();
        last = tree.addSection(parent, title, item->url + QLatin1Char('#') + anchor,
                               parent == item ? firstChild : nullptr);
        from = end;
    }
    bytes = text.toLatin1();
    if (changed) {
        // Written whole or not at all; a page that may not be rewritten goes to its prepared copy.
        QString target = path;
        if (where && !HelpLocations::mayRewrite(path)) {
            target = where->preparedCopyOf(path);
            QDir().mkpath(QFileInfo(target).absolutePath());
        }
        (void)writeOwnFile(target, bytes);
    }
    return bytes;
}
