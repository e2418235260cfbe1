#include "ide/targetsui/verifydiffview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ide/actions/varnelaction.h"
#include "objformat/loadfile/loadfile.h"

namespace {

const QString kRed = QString(verifydiff::kEsc) + QStringLiteral("[31m");
const QString kBlack = QString(verifydiff::kEsc) + QStringLiteral("[30m");

QFont paneFont()
{
    // The text log's stand-in for "Courier New".
    QFont f = TextLogWidget::logFont();
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

QStringList verifydiff::formatSections(const LoadFileSections& sections, int bytesPerLine, int addressDigits)
{
    QStringList out;
    if (bytesPerLine <= 0)
        bytesPerLine = 16;
    addressDigits = std::clamp(addressDigits, 1, 8);
    std::string previous;
    const QString esc(kEsc);
    for (const auto& section : sections.first()) {
        const std::string name = section->name() ? section->name() : "";
        if (name != previous)
            out << esc + QStringLiteral("[1;46;37m") + QString::fromStdString(name) + esc + QStringLiteral("[22;30m");
        previous = name;
        const unsigned char* bytes = section->data();
        const size_t size = bytes ? section->size() : 0;
        bool shade = true;
        for (size_t at = 0; at < size; at += bytesPerLine) {
            const uint32_t address = section->address() + static_cast<uint32_t>(at);
            QString line;
            line.reserve(8 + addressDigits + 3 * bytesPerLine);
            line += esc + (shade ? QStringLiteral("[45m") : QStringLiteral("[47m"));
            shade = !shade;
            line += QStringLiteral("%1").arg(address, addressDigits, 16, QLatin1Char('0')).toUpper();
            line += QLatin1Char(':');
            const size_t end = std::min(size, at + static_cast<size_t>(bytesPerLine));
            for (size_t i = at; i < end; ++i) {
                line += QLatin1Char(' ');
                line += QLatin1Char(kHex[bytes[i] >> 4]);
                line += QLatin1Char(kHex[bytes[i] & 15]);
            }
            out << line;
        }
        out << esc + QStringLiteral("[47m");
    }
    return out;
}

// ---- TextView

TextView::TextView(SimpleTextDiffWidget* parent, const char* name) : TextLogWidget(parent, name)
{
    setCursorStyle(0);
    setVScrollBarAlwaysOn(true);
    setFollowOutput(false);
    setFont(paneFont());
    setColor(5, false, QColor(240, 240, 240));
    setColor(6, false, QColor(Qt::gray));
}

void TextView::appendLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // A new log holds one empty line, which the first text fills; later texts start lines of their own.
    const bool fresh = lineCount() <= 1 && line(0).isEmpty();
    append(fresh ? lines : QStringList{QString()} + lines);
}

QStringList TextView::plainLines() const
{
    QStringList out;
    for (int n = 0; n < lineCount(); ++n)
        out << textlog::withoutEscapes(line(n));
    return out;
}

const QColor& TextView::selectionTextColor() const
{
    static const QColor own;  // invalid: each character keeps its colour
    return own;
}

const QColor& TextView::selectionBackgroundColor() const
{
    static const QColor grey(Qt::lightGray);
    return grey;
}

QSize TextView::sizeHint() const { return QSize(contentsSize().width(), TextLogWidget::sizeHint().height()); }

// ---- SimpleTextDiffWidget

SimpleTextDiffWidget::SimpleTextDiffWidget(const QString& leftTitle, const QString& rightTitle, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto column = [&](const QString& title, TextView*& view, const char* name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        auto* label = new QLabel(title, this);
        label->setFont(paneFont());
        view = new TextView(this, name);
        box->addWidget(label);
        box->addWidget(view, 1);
        layout->addLayout(box, 1);
    };
    column(leftTitle, left, "simple-text-diff-widget-left-view");
    column(rightTitle, right, "simple-text-diff-widget-right-view");
    for (TextView* v : {left, right}) {
        connect(v, &TextLogWidget::contentsMoving, this, &SimpleTextDiffWidget::setContentsPos);
        connect(v, &TextLogWidget::selectionChanged, this, &SimpleTextDiffWidget::selectionChanged);
    }
    QTimer::singleShot(0, this, &SimpleTextDiffWidget::locateNextDifferentLine);
}

void SimpleTextDiffWidget::compareLines(const QString& leftLine, const QString& rightLine, QString* leftOut,
                                        QString* rightOut)
{
    if (leftLine == rightLine) {
        *leftOut = leftLine;
        *rightOut = rightLine;
        ++nextLineNumber;
        return;
    }
    const QByteArray a = leftLine.toLatin1();
    const QByteArray b = rightLine.toLatin1();
    QByteArray l, r;
    const QByteArray red = kRed.toLatin1();
    const QByteArray black = kBlack.toLatin1();
    qsizetype i = 0, j = 0;
    for (;;) {
        while (i < a.size() && j < b.size() && a[i] == b[j]) {
            l += a[i++];
            r += b[j++];
        }
        if (i >= a.size() && j >= b.size())
            break;
        l += red;
        r += red;
        while (i < a.size() || j < b.size()) {
            if (i < a.size() && j < b.size() && a[i] == b[j])
                break;
            if (i < a.size())
                l += a[i++];
            if (j < b.size())
                r += b[j++];
        }
        l += black;
        r += black;
    }
    *leftOut = QString::fromLatin1(l);
    *rightOut = QString::fromLatin1(r);
    diffs.append(nextLineNumber++);
}

void SimpleTextDiffWidget::append(const QStringList& leftLines, const QStringList& rightLines)
{
    QStringList l, r;
    const qsizetype n = std::max(leftLines.size(), rightLines.size());
    l.reserve(n);
    r.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        QString a, b;
        compareLines(i < leftLines.size() ? leftLines[i] : QString(), i < rightLines.size() ? rightLines[i] : QString(),
                     &a, &b);
        l << a;
        r << b;
    }
    left->appendLines(l);
    right->appendLines(r);
    current = static_cast<int>(diffs.size());
}

void SimpleTextDiffWidget::locateCurrentDifferentLine()
{
    const int line = current < diffs.size() ? diffs[current] : -1;
    for (TextView* v : {left, right}) {
        // Both panes show it selected: neither clears the other's selection now.
        const QSignalBlocker blocker(v);
        if (line < 0) {
            v->clearSelection();
            continue;
        }
        v->setContentsCenterLine(line);
        v->setSelection(QPoint(line, 0), QPoint(line + 1, 0));
    }
}

void SimpleTextDiffWidget::locateNextDifferentLine()
{
    current = current >= diffs.size() ? 0 : current + 1;
    if (diffs.isEmpty())
        current = 0;
    locateCurrentDifferentLine();
}

void SimpleTextDiffWidget::locatePreviousDifferentLine()
{
    if (current == 0)
        current = static_cast<int>(diffs.size());
    else
        --current;
    locateCurrentDifferentLine();
}

void SimpleTextDiffWidget::setContentsPos(int x, int y)
{
    auto* from = qobject_cast<TextView*>(sender());
    if (from == left || from == right)
        TextLogWidget::scrollTogether(from, from == left ? right : left, x, y);
}

void SimpleTextDiffWidget::selectionChanged()
{
    for (TextView* v : {left, right})
        if (v != sender()) {
            const QSignalBlocker blocker(v);
            v->update();
        }
}

// ---- VerifyDiffDialog

VerifyDiffDialog::VerifyDiffDialog(const QString& leftTitle, const LoadFileSections& leftSections,
                                   const QString& rightTitle, const LoadFileSections& rightSections, int addressDigits,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Verify Differences"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(tr("Text Difference Toolbar"), this);
    bar->setObjectName(QStringLiteral("text-difference-toolbar"));
    bar->setMovable(false);
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    bar->layout()->setSpacing(0);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);
    diff = new SimpleTextDiffWidget(leftTitle, rightTitle, this);
    layout->addWidget(diff, 1);
    struct Row {
        const char* menuText;
        const char* text;
        const char* name;
        const char* tip;
        const char* whatsThis;
        QStyle::StandardPixmap icon;
        void (SimpleTextDiffWidget::*slot)();
    };
    const Row rows[] = {
        {"&Next Difference", "Next Difference", "verify-diff-dialog-next-difference", "Display the next difference.",
         "<b>Next Difference</b><p>Displays the next line containing a difference.", QStyle::SP_ArrowDown,
         &SimpleTextDiffWidget::locateNextDifferentLine},
        {"&Previous Difference", "Previous Difference", "verify-diff-dialog-previous-difference",
         "Display the previous difference.",
         "<b>Previous Difference</b><p>Displays the previous line containing a difference.", QStyle::SP_ArrowUp,
         &SimpleTextDiffWidget::locatePreviousDifferentLine},
    };
    for (const Row& r : rows) {
        auto* a = new VarnelAction(tr(r.text), style()->standardIcon(r.icon), tr(r.menuText), QKeySequence(), this,
                                   r.name);
        a->setStatusTip(tr(r.tip));
        a->setWhatsThis(tr(r.whatsThis));
        connect(a, &VarnelAction::activated, diff, r.slot);
        bar->addAction(a);
    }
    diff->append(verifydiff::formatSections(leftSections, 16, addressDigits),
                 verifydiff::formatSections(rightSections, 16, addressDigits));
    resize(std::min(1100, diff->leftView()->sizeHint().width() * 2 + 40), 560);
}
