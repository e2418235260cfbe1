/*
 * Keeps the lines of a log, each with its starting attribute and display width, and handles their
 * scrolling, selection, searching and caret. Text enters at the last line, where a LineScanner
 * carries on from the previous append; a count of lines per width tells how far the view can
 * scroll sideways. Changes to the text run between beginUpdate and endUpdate: flags gather in
 * `pending`, and the outermost endUpdate has applyPending trim, place the caret, lay out, scroll
 * and redraw in that order. A finished change leaves at least one line, which the code relies on
 * wherever it takes lines.back().
 */
#include "ide/frame/textlogwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "core/qt/regexsearch.h"
#include "ide/actions/actions.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/finddialog.h"

// Positions are QPoint(line, column): the line first, as everywhere in the log's interface.
namespace {

constexpr int kBarExtent = 16;
constexpr int kMargin = 2;
constexpr int kMouseTick = 50;
// In the units of angleDelta(): the usual 120 of one wheel notch moves 120 / 30 = 4 lines.
constexpr int kWheelStep = 30;

int lineOf(const QPoint& p) { return p.x(); }
int columnOf(const QPoint& p) { return p.y(); }
QPoint at(int line, int column) { return QPoint(line, column); }
bool before(const QPoint& a, const QPoint& b)
{
    return lineOf(a) < lineOf(b) || (lineOf(a) == lineOf(b) && columnOf(a) < columnOf(b));
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1 by 16 gives -1, not
// 0. So a point just above the first row belongs to the row before it.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

QColor selectionText(Qt::white);
QColor selectionBackground(0, 0, 128);
// The constructor enters a log and the destructor takes it out, so that setDefaultColors can go
// through the logs that exist. The set is built on first use, however early that comes.
QSet<TextLogWidget*>& everyLog()
{
    static QSet<TextLogWidget*> logs;
    return logs;
}

// Entries 0 to 7 are the normal colours and 8 to 15 the bright ones, the same split setColor uses.
const QColor kDefaultColours[16] = {
    {0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},   {0, 0, 205},   {128, 0, 128},
    {0, 128, 128},   {255, 255, 255}, {0, 0, 0},   {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

}  // namespace

// ---- Construction

TextLogWidget::TextLogWidget(QWidget* parent, const char* name) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), colours);
    // The bars and the corner must exist before setFont below: a font change comes back through
    // changeEvent, whose relayout uses all three.
    vbar = new QScrollBar(Qt::Vertical, this);
    vbar->setMinimum(0);
    vbar->setCursor(Qt::ArrowCursor);
    vbar->hide();
    hbar = new QScrollBar(Qt::Horizontal, this);
    hbar->setRange(0, 1000);
    hbar->setPageStep(50);
    hbar->setCursor(Qt::ArrowCursor);
    hbar->hide();
    corner = new QFrame(this);
    corner->setFrameStyle(QFrame::Plain);
    corner->resize(kBarExtent, kBarExtent);
    corner->setAutoFillBackground(true);
    corner->hide();
    connect(vbar, &QScrollBar::valueChanged, this, &TextLogWidget::vScrollBarValueChanged);
    connect(hbar, &QScrollBar::valueChanged, this, &TextLogWidget::hScrollBarValueChanged);
    connect(&blinkTimer, &QTimer::timeout, this, &TextLogWidget::blinkCursor);
    connect(&mouseTimer, &QTimer::timeout, this, &TextLogWidget::mouseTick);
    setFont(logFont());
    makeMetrics();
    // An empty log is one empty line. restartScanner reads lines.back(), so this has to come
    // first.
    addLine(QString(), textlog::kStartAttribute);
    restartScanner();
    everyLog().insert(this);
}

TextLogWidget::~TextLogWidget() { everyLog().remove(this); }

QFont TextLogWidget::logFont()
{
    // "Courier New" where it exists; the fixed-pitch families of Linux otherwise.
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    return font;
}

void TextLogWidget::makeMetrics()
{
    const QFontMetrics fm(font());
    // Both cell sizes are kept at 1 or more because relayout and positionAt divide by them.
    lineSpacing = std::max(fm.lineSpacing(), 1);
    charWidth = std::max(fm.horizontalAdvance(QLatin1Char(' ')), 1);
    fontHeight = fm.height();
    ascent = fm.ascent();
    QString latin;
    // One glyph index per character code below 256, looked up once per font; control characters
    // get the glyph of a space. Index 0 of `glyphs` is the normal weight, 1 the bold.
    for (int c = 0; c < 256; ++c)
        latin += QChar(c < 32 ? ' ' : c);
    for (int i = 0; i < 2; ++i) {
        QFont f = font();
        f.setWeight(i ? QFont::Bold : QFont::Normal);
        glyphs[i].raw = QRawFont::fromFont(f);
        // Whatever was gathered here belongs to the old font and must go with it.
        glyphs[i].other.clear();
        const QList<quint32> indexes = glyphs[i].raw.glyphIndexesForString(latin);
        for (int c = 0; c < 256 && c < indexes.size(); ++c)
            glyphs[i].latin[c] = indexes[c];
    }
}

// ---- Lines and their widths

void TextLogWidget::noteWidth(int width)
{
    // widthCounts[w] is the number of lines w cells wide and has to follow every change to the
    // list. With widths 3 and 7, widest is 7 and longest 8, which takes in the caret's column at
    // the end of that line.
    if (width >= int(widthCounts.size()))
        widthCounts.resize(size_t(width) + 1, 0);
    ++widthCounts[size_t(width)];
    widest = std::max(widest, width);
    longest = widest + 1;
}

// To be called once for a width that noteWidth counted, or the counts no longer match the list.
// When the last line goes, widest reaches -1 and longest 0.
void TextLogWidget::forgetWidth(int width)
{
    if (width < 0 || width >= int(widthCounts.size()) || widthCounts[size_t(width)] == 0)
        return;
    --widthCounts[size_t(width)];
    // Only the widest line's going needs a search, down to the next width in use.
    while (widest >= 0 && widthCounts[size_t(widest)] == 0)
        --widest;
    longest = widest >= 0 ? widest + 1 : 0;
}

void TextLogWidget::changeWidth(TextLogLine& line, int width)
{
    if (width == line.width)
        return;
    // The new width first, so that the old one's going searches no further than it.
    noteWidth(width);
    forgetWidth(line.width);
    line.width = width;
}

// Measures the text by itself and leaves the scanner alone, so callers follow it with
// restartScanner before anything is appended to the new line.
void TextLogWidget::addLine(QString text, int attribute)
{
    TextLogLine l;
    l.text = std::move(text);
    l.attribute = attribute;
    l.width = textlog::measure(l.text, attribute).width;
    noteWidth(l.width);
    lines.push_back(std::move(l));
}

void TextLogWidget::popFront()
{
    forgetWidth(lines.front().width);
    lines.pop_front();
}

// Leaves the scanner describing the removed line; both callers restart it before they finish.
void TextLogWidget::popBack()
{
    forgetWidth(lines.back().width);
    lines.pop_back();
}

// The last line read afresh from its start (after it shrank or was replaced).
void TextLogWidget::restartScanner()
{
    const TextLogLine& l = lines.back();
    scanner = textlog::LineScanner(l.attribute);
    scanner.read(l.text, 0);
}

void TextLogWidget::setLastLineText(QString text)
{
    TextLogLine& l = lines.back();
    l.text = std::move(text);
    restartScanner();
    changeWidth(l, scanner.width(l.text.size()));
}

// An index outside the list gives a null string here and -1 from the two getters below.
QString TextLogWidget::line(int n) const { return n >= 0 && n < lineCount() ? lines[n].text : QString(); }
int TextLogWidget::lineAttribute(int n) const { return n >= 0 && n < lineCount() ? lines[n].attribute : -1; }
int TextLogWidget::lineWidth(int n) const { return n >= 0 && n < lineCount() ? lines[n].width : -1; }

// ---- Appending and editing

void TextLogWidget::continueLastLine(QStringView text)
{
    if (text.isEmpty())
        return;
    TextLogLine& l = lines.back();
    const qsizetype from = l.text.size();
    l.text += text;
    // Reads just the new characters, not the whole line again. The width can also shrink: after an
    // unfinished ESC[31, which counts as four cells, an appended m turns all of it into a sequence
    // of no width.
    scanner.read(l.text, from);
    changeWidth(l, scanner.width(l.text.size()));
}

void TextLogWidget::startLine(QString text)
{
    TextLogLine l;
    // The new line starts in the attribute the previous one ended with. An unfinished sequence is
    // not carried over: it stays text in its line, and the fresh scanner starts outside any
    // sequence.
    l.attribute = scanner.attribute();
    l.text = std::move(text);
    scanner = textlog::LineScanner(l.attribute);
    scanner.read(l.text, 0);
    l.width = scanner.width(l.text.size());
    noteWidth(l.width);
    lines.push_back(std::move(l));
}

// `widestBefore` is the value of `longest` before the append. atEnd has to be read here, ahead of
// endUpdate: the layout works it out anew with the added lines, and a view that was at the end
// would no longer count as such. A reader who has scrolled up is left in place.
int TextLogWidget::appendFlags(int widestBefore, bool newLines) const
{
    int flags = CaretToEnd;
    if (newLines)
        flags |= Trim | Relayout;
    if (longest > widestBefore)
        flags |= WidthGrown;  // the horizontal bar follows the widest line
    if (followOutput && atEnd)
        flags |= EnsureVisible;
    return flags;
}

void TextLogWidget::appendLine(const QString& text)
{
    beginUpdate();
    const int before = longest;
    // Piece by piece between the line breaks, without a list of them.
    qsizetype breakAt = text.indexOf(QLatin1Char('\n'));
    // Text goes on with the last line, and a break starts a new one: "a\nb" adds a to the last
    // line and starts a line b, while "a\n" starts an empty line for the next append to fill.
    continueLastLine(breakAt < 0 ? QStringView(text) : QStringView(text).left(breakAt));
    const bool newLines = breakAt >= 0;
    while (breakAt >= 0) {
        const qsizetype start = breakAt + 1;
        breakAt = text.indexOf(QLatin1Char('\n'), start);
        startLine((breakAt < 0 ? QStringView(text).mid(start) : QStringView(text).mid(start, breakAt - start)).toString());
    }
    endUpdate(appendFlags(before, newLines));
}

void TextLogWidget::append(const QStringList& parts)
{
    if (parts.isEmpty())
        return;
    beginUpdate();
    const int before = longest;
    // Works as appendLine does, but the caller has already split the text: a line break inside a
    // part is not looked for and would stay within the line.
    continueLastLine(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        startLine(parts[i]);
    endUpdate(appendFlags(before, parts.size() > 1));
}

// An empty line takes the place of the removed ones, so 5 lines with n = 2 become 4. With n at or
// above the count, a single empty line in the start attribute remains.
void TextLogWidget::removeLastLines(int n)
{
    if (n < 1)
        return;
    beginUpdate();
    for (int i = 0; i < n && !lines.empty(); ++i)
        popBack();
    // The new line starts in what the line now last leaves in force, not in a removed line's.
    const int attribute = lines.empty() ? textlog::kStartAttribute
                                        : textlog::measure(lines.back().text, lines.back().attribute).endAttribute;
    addLine(QString(), attribute);
    restartScanner();
    // The selection may still point into removed lines, and selectedText indexes the list without
    // a check.
    anchor = clamp(anchor);
    selEnd = clamp(selEnd);
    endUpdate(CaretToEnd | Relayout);
}

void TextLogWidget::removeLastCharacters(int n, bool lineBreaksCount)
{
    if (n < 1)
        return;
    beginUpdate();
    // Counts stored characters, those of escape sequences included. With lines "ab" and "cd" and n
    // = 3, counting breaks uses up "cd" and its break and leaves "ab"; not counting them leaves 1
    // to take from "ab", giving "a".
    qint64 left = n;
    while (lines.size() > 1 && lines.back().text.size() < left) {
        left -= lines.back().text.size() + (lineBreaksCount ? 1 : 0);
        popBack();
    }
    if (left > 0) {
        const QString& text = lines.back().text;
        setLastLineText(text.left(text.size() - std::min<qint64>(left, text.size())));
    } else {
        // The line now last stays whole, but the scanner still describes the one removed after it.
        restartScanner();
    }
    anchor = clamp(anchor);
    selEnd = clamp(selEnd);
    endUpdate(CaretToEnd | Relayout);
}

void TextLogWidget::clear()
{
    beginUpdate();
    lines.clear();
    widthCounts.clear();
    // Must come before addLine: noteWidth takes the larger of widest and the new width, so an old
    // value would keep `longest` too large.
    widest = -1;
    cursor = at(0, 0);
    top = left = 0;
    longest = 0;
    atEnd = true;
    addLine(QString(), textlog::kStartAttribute);
    restartScanner();
    endUpdate(Relayout | ClearSelection);
}

// ---- Batching

void TextLogWidget::beginUpdate()
{
    // Batches nest, and the outermost one starts with no flags. Inside a batch the lines change at
    // once; trimming, layout and the redraw wait for its end.
    if (updateDepth++ == 0)
        pending = 0;
}

void TextLogWidget::endUpdate(int flags)
{
    pending |= flags;
    if (--updateDepth > 0)
        return;
    updateDepth = 0;
    applyPending();
}

void TextLogWidget::trim()
{
    const int count = lineCount();
    if (maxLines <= 0 || count <= maxLines)
        return;
    const int d = count - maxLines;
    for (QPoint* p : {&anchor, &selEnd}) {
        *p = at(lineOf(*p) - d, columnOf(*p));
        if (lineOf(*p) < 0)
            *p = at(0, 0);
    }
    // With 105 lines, 20 shown and 5 to drop, the last page will start at 80. A view already there
    // stays and shows the new end; any other moves up by d to keep the same text in sight, or to 0
    // once that text is gone.
    if (top != count - std::max(shownLines, 0) - d) {
        top = std::max(top - d, 0);
        pending |= Relayout;
    }
    for (int i = 0; i < d; ++i)
        popFront();
    // The caret's line number is off by d now, so it is placed anew.
    pending |= CaretToEnd;
}

void TextLogWidget::applyPending()
{
    // While this is set, setTopLine and setLeftColumn skip their own update(), as one redraw
    // follows below.
    applying = true;
    int done = 0;
    // Trimming may ask for more; every step reads what is pending when it comes.
    if (pending & Trim) {
        done |= Trim;
        pending &= ~Trim;
        trim();
    }
    // The order from here on matters: the caret is placed on the trimmed list, the layout settles
    // how many rows and columns show, and ensureVisible scrolls by those numbers.
    const int f = pending | done;
    pending = 0;
    if (f & CaretToEnd)
        cursor = at(lineCount() - 1, int(lines.back().text.size()));
    if (f & ClearSelection) {
        anchor = selEnd = at(0, 0);
        // A drag still under way would select again at its next tick, so it ends here; that also
        // lets applyCursorStyle show the caret again.
        if (selecting) {
            mouseTimer.stop();
            selecting = false;
        }
        applyCursorStyle();
    }
    if (f & RecomputeWidth)
        longest = widest >= 0 ? widest + 1 : 0;
    // A full layout covers grown width too. Without one, a new range is enough if the bar is
    // already out or the widest line still fits; a bar about to appear takes rows from the text
    // and needs relayout.
    if (f & Relayout) {
        relayout();
    } else if (f & WidthGrown) {
        // Only the horizontal bar's range, unless the bar must come (then the view changes).
        if (!hbar->isHidden() || std::max(shownColumns, 0) >= longest) {
            const QSignalBlocker quiet(hbar);
            hbar->setMaximum(std::max(longest - std::max(shownColumns, 0), 0));
        } else {
            relayout();
        }
    }
    if (f & EnsureVisible)
        ensureVisible(cursor);
    applying = false;
    if (f & RepaintNow)
        repaint();
    else
        update();
}

// ---- Cursor and selection

void TextLogWidget::setCursorPosition(const QPoint& position)
{
    // The position is taken as given, without clamp(). The next append puts the caret back at the
    // end of the text.
    if (position == cursor)
        return;
    beginUpdate();
    cursor = position;
    endUpdate();
}

// Turns any position into one that can index `lines`: a negative line becomes the very start, a
// line past the last the end of the text.
QPoint TextLogWidget::clamp(const QPoint& p) const
{
    if (lineOf(p) < 0)
        return at(0, 0);
    if (lineOf(p) >= lineCount())
        return at(lineCount() - 1, int(lines.back().text.size()));
    return at(lineOf(p), std::clamp(columnOf(p), 0, int(lines[lineOf(p)].text.size())));
}

// `a` may lie after `e`, as when dragging upwards; selectedText and find sort the two ends with
// before().
void TextLogWidget::setSelection(const QPoint& a, const QPoint& e)
{
    beginUpdate();
    anchor = clamp(a);
    selEnd = clamp(e);
    endUpdate();
}

void TextLogWidget::clearSelection()
{
    beginUpdate();
    anchor = selEnd = at(0, 0);
    endUpdate();
}

QString TextLogWidget::selectedText() const
{
    if (anchor == selEnd)
        return QString();
    // The later end is exclusive. From (0, 1) to (2, 1) in the lines "ab", "cd", "ef" the result
    // is "b\ncd\ne", with no break after the last line.
    const QPoint a = before(anchor, selEnd) ? anchor : selEnd;
    const QPoint b = before(anchor, selEnd) ? selEnd : anchor;
    if (lineOf(a) == lineOf(b))
        return lines[lineOf(a)].text.mid(columnOf(a), columnOf(b) - columnOf(a));
    QString out = lines[lineOf(a)].text.mid(columnOf(a));
    for (int i = lineOf(a) + 1; i < lineOf(b); ++i)
        out += QLatin1Char('\n') + lines[i].text;
    out += QLatin1Char('\n') + lines[lineOf(b)].text.left(columnOf(b));
    return out;
}

// Focus in a child widget, such as a scroll bar, counts as focus in the log.
bool TextLogWidget::showSelection() const
{
    if (hasFocus())
        return true;
    const QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void TextLogWidget::copy()
{
    if (!hasSelection())
        return;
    QString text = selectedText();
    // With plainCopy set the stored characters go out as they are, escape sequences included.
    if (!plainCopy) {
        // Line by line: a line break is no sequence's final character.
        QStringList parts = text.split(QLatin1Char('\n'));
        for (QString& part : parts)
            part = textlog::withoutEscapes(part);
        text = parts.join(QLatin1Char('\n'));
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void TextLogWidget::selectAll() { setSelection(at(0, 0), at(lineCount() - 1, int(lines.back().text.size()))); }

void TextLogWidget::paste()
{
    if (pasteAllowed)
        pasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void TextLogWidget::pasteText(const QString&) {}

// ---- Options

void TextLogWidget::setMaximumLines(int n)
{
    // A limit of 0 or below means none. A positive one drops the surplus lines at once, or at the
    // end of a batch already open.
    maxLines = n;
    if (n != 0) {
        beginUpdate();
        endUpdate(Trim);
    }
}

void TextLogWidget::setHScrollBarAlwaysOn(bool on)
{
    hbarAlwaysOn = on;
    relayout();
}

void TextLogWidget::setVScrollBarAlwaysOn(bool on)
{
    vbarAlwaysOn = on;
    relayout();
}

void TextLogWidget::setColor(int index, bool bright, const QColor& c)
{
    if (index < 0 || index > 7)
        return;
    // Bright colour 1 lands in entry 8 + 1 = 9.
    colours[(bright ? 8 : 0) + index] = c;
    update();
}

void TextLogWidget::setDefaultColors(const QColor& text, const QColor& background)
{
    selectionText = text;
    selectionBackground = background;
    // Every log draws its selection anew in the new colours.
    for (TextLogWidget* log : everyLog())
        log->update();
}

const QColor& TextLogWidget::selectionTextColor() const { return selectionText; }
const QColor& TextLogWidget::selectionBackgroundColor() const { return selectionBackground; }

void TextLogWidget::setCursorStyle(int style)
{
    caretStyle = style;
    applyCursorStyle();
}

// To be called after a change of caretStyle, `selecting` or `focused`. The caret is taken down
// first and then put up again if all three allow it, so it starts visible and with a full blink
// period.
void TextLogWidget::applyCursorStyle()
{
    blinkTimer.stop();
    if (caretDrawn) {
        caretDrawn = false;
        update(cursorRect());
    }
    if (caretStyle != 0 && !selecting && focused) {
        caretDrawn = true;
        update(cursorRect());
        // The flash time covers one on and one off phase, so 1000 ms toggles every 500. At 0 or
        // below the caret stands still.
        const int flash = QApplication::cursorFlashTime();
        if (flash > 0)
            blinkTimer.start(flash / 2);
    }
}

void TextLogWidget::blinkCursor()
{
    if (!focused || selecting)
        return;
    caretDrawn = !caretDrawn;
    update(cursorRect());
}

// ---- Geometry and view

QSize TextLogWidget::cellsSize(int columns, int rows) const
{
    const int fw = frameWidth();
    // Matches the sums in relayout: 40 columns of 8 pixels ask for 322 inside the frame, and (322
    // - 1) / 8 gives 40 again.
    int w = columns * charWidth + 2 * fw + 2;
    int h = rows * lineSpacing + 2 * fw + 2;
    if (!vbar->isHidden())
        w += kBarExtent;
    if (!hbar->isHidden())
        h += kBarExtent;
    return {w, h};
}

QSize TextLogWidget::contentsSize() const { return cellsSize(longest, lineCount()); }
QSize TextLogWidget::sizeHint() const { return cellsSize(40, 25); }
QSize TextLogWidget::minimumSizeHint() const { return {40, 30}; }

QRect TextLogWidget::contentsArea() const
{
    QRect r = contentsRect();
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false while
    // the log is not on screen.
    if (!vbar->isHidden())
        r.setRight(r.right() - kBarExtent);
    if (!hbar->isHidden())
        r.setBottom(r.bottom() - kBarExtent);
    return r;
}

void TextLogWidget::relayout()
{
    const QRect cr = contentsRect();
    const int w = cr.width(), h = cr.height();
    shownLines = std::max((h - 1) / lineSpacing, 0);
    shownColumns = std::max((w - 1) / charWidth, 0);
    // Each bar takes room that may call for the other. With cells of 8 by 16 and an area of 401 by
    // 321, 50 columns and 20 rows fit. If `longest` is 49 and there are 21 lines, the vertical bar
    // comes, leaving 48 columns; so the horizontal one comes too, leaving 19 rows.
    bool needH = hbarAlwaysOn || shownColumns < longest;
    if (needH)
        shownLines = std::max((h - kBarExtent - 1) / lineSpacing, 0);
    const bool needV = vbarAlwaysOn || shownLines < lineCount();
    if (needV) {
        shownColumns = std::max((w - kBarExtent - 1) / charWidth, 0);
        if (!needH && (hbarAlwaysOn || shownColumns < longest)) {
            needH = true;
            shownLines = std::max((h - kBarExtent - 1) / lineSpacing, 0);
        }
    }
    const int both = needH && needV ? kBarExtent : 0;
    hbar->setVisible(needH);
    vbar->setVisible(needV);
    corner->setVisible(needH && needV);
    if (needH)
        hbar->setGeometry(cr.x(), cr.bottom() - kBarExtent + 1, w - both, kBarExtent);
    if (needV)
        vbar->setGeometry(cr.right() - kBarExtent + 1, cr.y(), kBarExtent, h - both);
    if (needH && needV)
        corner->move(cr.right() - kBarExtent + 1, cr.bottom() - kBarExtent + 1);
    {
        // Setting ranges and values could emit valueChanged and scroll the view from a bar that is
        // half set up. The bars are therefore filled silently, and the two calls at the end do any
        // scrolling.
        const QSignalBlocker quietH(hbar);
        const QSignalBlocker quietV(vbar);
        hbar->setRange(0, std::max(longest - shownColumns, 0));
        hbar->setPageStep(std::max(shownColumns, 1));
        vbar->setRange(0, std::max(lineCount() - shownLines, 0));
        vbar->setPageStep(std::max(shownLines, 1));
        hbar->setValue(left);
        vbar->setValue(top);
    }
    // The view stays inside the text.
    setTopLine(top);
    setLeftColumn(left);
}

void TextLogWidget::setTopLine(int line)
{
    const int last = std::max(lineCount() - std::max(shownLines, 0), 0);
    line = std::clamp(line, 0, last);
    if (line != top) {
        // Emitted while `top` still holds the old line, so a slot can compare the old position
        // with the new one it is given.
        Q_EMIT contentsMoving(left, line);
        top = line;
        const QSignalBlocker quiet(vbar);
        vbar->setValue(line);
        if (!applying)
            update();
    }
    // Worked out even when `top` stays the same, because the line count or the rows shown may have
    // changed.
    atEnd = top >= last;
}

void TextLogWidget::setLeftColumn(int column)
{
    const int last = std::max(longest - std::max(shownColumns, 0) + 1, 0);
    column = std::clamp(column, 0, last);
    if (column == left)
        return;
    Q_EMIT contentsMoving(column, top);
    left = column;
    const QSignalBlocker quiet(hbar);
    hbar->setValue(column);
    if (!applying)
        update();  // otherwise the batch's end repaints
}

// The column comes first here, unlike the QPoint positions, which hold the line first.
void TextLogWidget::setContentsPos(int column, int line)
{
    setLeftColumn(column);
    setTopLine(line);
}

void TextLogWidget::scrollTogether(TextLogWidget* from, TextLogWidget* other, int column, int line)
{
    if (!from || !other)
        return;
    from->beginUpdate();
    other->beginUpdate();
    {
        // Keeps `other` from emitting contentsMoving, which would bounce back and forth between
        // two logs that follow each other.
        const QSignalBlocker block(other);
        other->setContentsPos(column, line);
    }
    other->endUpdate();
    from->endUpdate();
}

void TextLogWidget::setContentsCenterLine(int line) { setTopLine(line - std::max(shownLines, 0) / 2); }
void TextLogWidget::pageUp() { setTopLine(top - std::max(shownLines, 1)); }
void TextLogWidget::pageDown() { setTopLine(top + std::max(shownLines, 1)); }
// The code here blocks a bar's signals whenever it moves it, so these two slots hear of moves made
// on the bar itself.
void TextLogWidget::vScrollBarValueChanged(int value) { setTopLine(value); }
void TextLogWidget::hScrollBarValueChanged(int value) { setLeftColumn(value); }

void TextLogWidget::ensureVisible(const QPoint& p)
{
    // Before the first show the sizes are not settled, so nothing scrolls; showEvent makes up for
    // it.
    if (!shownOnce || lineOf(p) < 0 || lineOf(p) >= lineCount())
        return;
    const TextLogLine& l = lines[lineOf(p)];
    // At the end of its line (where appends leave the cursor) the column is the line's width.
    const int display = columnOf(p) >= l.text.size() ? l.width : textlog::displayColumn(l.text, columnOf(p));
    // Scrolls no further than needed: with 80 columns from 0 in view, column 100 moves `left` to
    // 21 and becomes the last one shown.
    if (display < left)
        setLeftColumn(display);
    else if (display >= left + shownColumns)
        setLeftColumn(display - shownColumns + 1);
    if (lineOf(p) < top)
        setTopLine(lineOf(p));
    else if (lineOf(p) >= top + shownLines)
        setTopLine(lineOf(p) - shownLines + 1);
}

QPoint TextLogWidget::positionAt(const QPoint& point) const
{
    const int fw = frameWidth();
    const int lineIndex = floorDiv(point.y() - fw - kMargin, lineSpacing) + top;
    // Half a cell is added to pick the nearest gap between characters: with cells of 8 pixels, 11
    // pixels in gives column 1 and 13 gives column 2.
    const int display = floorDiv(point.x() - fw - kMargin + charWidth / 2, charWidth) + left;
    // A point outside the text keeps its line number, even a negative one, so a caller that wants
    // to index `lines` has to clamp the result.
    if (lineIndex < 0 || lineIndex >= lineCount())
        return at(lineIndex, std::max(display, 0));
    return at(lineIndex, int(textlog::characterColumn(lines[lineIndex].text, std::max(display, 0))));
}

QRect TextLogWidget::cursorRect() const
{
    const int fw = frameWidth();
    if (lineOf(cursor) < 0 || lineOf(cursor) >= lineCount())
        return {};
    const TextLogLine& l = lines[lineOf(cursor)];
    const int display = columnOf(cursor) >= l.text.size() ? l.width : textlog::displayColumn(l.text, columnOf(cursor));
    const int x = fw + kMargin + (display - left) * charWidth;
    const int y = fw + kMargin + (lineOf(cursor) - top) * lineSpacing;
    // 1 is a full cell, 2 an upright bar two pixels wide, 3 a line two pixels high along the
    // bottom. Other styles give an empty rectangle.
    switch (caretStyle) {
    case 1: return {x, y, charWidth, lineSpacing};
    case 2: return {x, y, 2, lineSpacing};
    case 3: return {x, y + lineSpacing - 2, charWidth, 2};
    default: return {};
    }
}

// ---- Events

void TextLogWidget::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    image = QImage();
    // The layout comes first, as ensureVisible goes by the rows and columns that fit the new size.
    relayout();
    if (followOutput)
        ensureVisible(cursor);
}

void TextLogWidget::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    // Just the first show lays out and scrolls; a log hidden and shown again keeps its place.
    if (!shownOnce) {
        shownOnce = true;
        relayout();
        if (followOutput)
            ensureVisible(cursor);
    }
}

void TextLogWidget::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // relayout divides by the cell sizes, so the new font is measured first.
        makeMetrics();
        relayout();
    }
}

void TextLogWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    mouseMoved = false;
    // Set before applyCursorStyle, which hides the caret for as long as a drag lasts.
    selecting = true;
    applyCursorStyle();
    mouseTimer.start(kMouseTick);
    lastMouse = e->position().toPoint();
    beginUpdate();
    anchor = selEnd = clamp(positionAt(lastMouse));
    endUpdate();
    Q_EMIT selectionChanged();
}

void TextLogWidget::mouseMoveEvent(QMouseEvent* e)
{
    // Only noted here; mouseTick does the selecting, however many moves arrive between two ticks.
    lastMouse = e->position().toPoint();
    mouseMoved = true;
}

void TextLogWidget::mouseTick()
{
    // mouseMoved stays set until the next press, so ticks go on while the mouse rests. That is
    // what scrolls during a drag: held above the view, the mouse gives a line before `top`,
    // ensureVisible scrolls to it, and the next tick finds the one before that.
    if (!selecting || !mouseMoved)
        return;
    beginUpdate();
    selEnd = clamp(positionAt(lastMouse));
    endUpdate();
    Q_EMIT selectionChanged();
    ensureVisible(selEnd);
}

void TextLogWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !selecting)
        return;
    // A drag shorter than a tick still ends where the mouse let go.
    lastMouse = e->position().toPoint();
    // `selecting` must still be set for this call, or mouseTick returns at once.
    mouseTick();
    mouseTimer.stop();
    selecting = false;
    applyCursorStyle();
}

void TextLogWidget::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    // With a button or modifier key held the wheel turns whole pages, whatever the size of the
    // step.
    if (e->buttons() != Qt::NoButton || e->modifiers() != Qt::NoModifier) {
        if (delta > 0)
            pageUp();
        else if (delta < 0)
            pageDown();
    } else {
        setTopLine(top - delta / kWheelStep);
    }
    e->accept();
}

void TextLogWidget::keyPressEvent(QKeyEvent* e)
{
    // The base class ignores keys it has no use for, which would pass them on to the parent;
    // accept() after it keeps the two page keys here.
    QFrame::keyPressEvent(e);
    if (e->key() == Qt::Key_PageUp) {
        pageUp();
        e->accept();
    } else if (e->key() == Qt::Key_PageDown) {
        pageDown();
        e->accept();
    }
}

void TextLogWidget::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    // Set before applyCursorStyle, which reads it. The whole log is redrawn because the answer of
    // showSelection changes with the focus.
    focused = true;
    applyCursorStyle();
    update();
}

void TextLogWidget::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    focused = false;
    applyCursorStyle();
    update();
}

void TextLogWidget::contextMenuEvent(QContextMenuEvent* e)
{
    VarnelPopupMenu menu(this);
    populateContextMenu(&menu);
    menu.exec(e->globalPos());
}

void TextLogWidget::populateContextMenu(QMenu* menu)
{
    Actions* table = Actions::instance();
    // Without an Actions table the menu still offers Clear.
    if (table) {
        menu->addAction(table->EditCopy);
        menu->addAction(table->EditPaste);
    }
    menu->addAction(tr("Clea&r"), this, &TextLogWidget::clear);
    menu->addSeparator();
    if (table)
        menu->addAction(table->EditSelectAll);
}

// ---- Searching

bool TextLogWidget::find(const QRegularExpression& re, bool searchUp, bool wholeWord)
{
    const bool forwards = !searchUp;
    QPoint start = cursor;
    if (hasSelection()) {
        start = before(anchor, selEnd) ? anchor : selEnd;
        // One step past the selection's start, so that a repeated search does not find the same
        // match: from column 4, forwards begins at 5 and backwards at 3.
        start = at(lineOf(start), columnOf(start) + (forwards ? 1 : -1));
    }
    const int count = lineCount();
    int lineIndex = std::clamp(lineOf(start), 0, count - 1);
    int from = columnOf(start);
    // Every line once, the start line a second time after the wrap.
    for (int visited = 0; visited <= count; ++visited) {
        QString matched;
        // `from` is -1 when searching backwards from a selection at column 0; nothing lies before
        // it in that line, so the search goes on to the previous one.
        const int pos = from < 0 ? -1 : searchRegExp(re, lines[lineIndex].text, from, forwards, wholeWord, matched);
        if (pos >= 0) {
            const QPoint found = at(lineIndex, pos);
            ensureVisible(found);
            setSelection(found, at(lineIndex, pos + int(matched.size())));
            return true;
        }
        if (forwards) {
            lineIndex = (lineIndex + 1) % count;
            from = 0;
        } else {
            lineIndex = (lineIndex - 1 + count) % count;
            from = int(lines[lineIndex].text.size());
        }
    }
    return false;
}

void TextLogWidget::find()
{
    FindDialog dialog(this, this, "find-dialog");
    dialog.exec();
}

// ---- OutputLog

OutputLog::OutputLog(QWidget* parent, const char* name) : TextLogWidget(parent, name) { setFont(logFont()); }

void OutputLog::append(const QString& text) { appendLine(text); }

// The colour is not used; what the text's own sequences set is what counts.
void OutputLog::append(const QString& text, QColor) { appendLine(text); }
