// The code editor's caret, selection and scrolling: screen and document positions, where the caret
// may stand, the window's place in the document, the mouse and dragged text entering.
#include <QApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_limits.h"
#include "ide/editors/codeedit/codeedit_p.h"

namespace {

// The run of word characters that holds column `column` of the line (touching it from either side),
// or the empty run at the column when there is none.
std::pair<int, int> wordAround(const QString& s, int column)
{
    auto word = [&s](int i) { return i >= 0 && i < s.size() && CodeEdit::isWordChar(s[i]); };
    if (!word(column) && !word(column - 1))
        return {column, column};
    int a = column, b = column;
    while (word(a - 1))
        --a;
    while (word(b))
        ++b;
    return {a, b};
}

}  // namespace

// ---- positions and characters

QCodeBufferPosition CodeEdit::toVisualColumn(QCodeBufferPosition pos) const
{
    const QCodeLine* l = buffer_.at(pos.line);
    const int tab = std::max(1, options_.tabSize);
    const qsizetype n = l ? l->length() : 0;
    int v = 0;
    for (int i = 0; i < pos.column; ++i)
        v = i < n && l->at(i) == u'\t' ? (v / tab + 1) * tab : v + 1;
    return {pos.line, v};
}

QCodeBufferPosition CodeEdit::fromVisualColumn(QCodeBufferPosition pos) const
{
    const QCodeLine* l = buffer_.at(pos.line);
    if (!l)
        return pos;
    const QString text = l->text();
    if (!text.contains(u'\t'))
        return pos;
    const int tab = std::max(1, options_.tabSize);
    int v = 0, i = 0;
    while (v < pos.column) {
        v = i < text.size() && text[i] == u'\t' ? (v / tab + 1) * tab : v + 1;
        ++i;
    }
    return {pos.line, i};
}

QCodeBufferPosition CodeEdit::positionAt(const QPoint& point) const
{
    const int y = point.y() - contentsRect().top();
    const int line = topLine_ + (y < 0 ? y - 16 : y) / lineHeight_;
    const int x = point.x() - contentsRect().left();
    const int visual = (charWidth_ / 2 + x - textLeft() - 1) / charWidth_ + leftColumn_;
    return fromVisualColumn({line, visual});
}

QCodeBufferPosition CodeEdit::charPositionAt(const QPoint& point) const
{
    const int y = point.y() - contentsRect().top();
    const int line = topLine_ + (y < 0 ? y - 16 : y) / lineHeight_;
    const int x = point.x() - contentsRect().left();
    const int visual = (x - textLeft() - 1) / charWidth_ + leftColumn_;
    return fromVisualColumn({line, visual});
}

QChar CodeEdit::charAt(QCodeBufferPosition pos) const
{
    const QCodeLine* l = buffer_.at(pos.line);
    if (!l || pos.column < 0 || pos.column >= l->length())
        return QChar(0);
    return QChar(l->at(pos.column));
}

QChar CodeEdit::charBeforeCaret() const
{
    return caret_.column == 0 ? QChar(0) : charAt({caret_.line, caret_.column - 1});
}

QString CodeEdit::wordAtCaret() const
{
    const QString s = buffer_.line(caret_.line);
    const int c = caret_.column;
    if (c < 0 || c >= s.size() || s[c].isSpace())
        return QString();
    if (!isWordChar(s[c]))
        return QString(s[c]);
    const auto [a, b] = wordAround(s, c);
    return s.mid(a, b - a);
}

QString CodeEdit::wordBeforeCaret(int* start, int* end) const
{
    const QString s = buffer_.line(caret_.line);
    const int c = caret_.column;
    if (c > s.size() || s.isEmpty())
        return QString();
    const int k = c == 0 ? 0 : c - 1;
    if (k >= s.size() || !isWordChar(s[k]))
        return QString();
    int a = k;
    while (a > 0 && isWordChar(s[a - 1]))
        --a;
    int b = c;
    while (b < s.size() && isWordChar(s[b]))
        ++b;
    b = std::max(b, k + 1);
    if (start)
        *start = a;
    if (end)
        *end = b;
    return s.mid(a, b - a);
}

QString CodeEdit::selectedWord() const
{
    if (hasSelection() && selection_.anchorLine == selection_.endLine && selection_.anchorColumn != selection_.endColumn)
        return selectedText();
    return wordAtCaret();
}

QCodeBufferPosition CodeEdit::documentEndPosition() const
{
    const int last = std::max(buffer_.lineCount() - 1, 0);
    return {last, buffer_.lineLength(last)};
}

QCodeBufferPosition CodeEdit::lineEndPosition(int extra) const
{
    return {caret_.line, buffer_.lineLength(caret_.line) + extra};
}

// ---- indentation

int CodeEdit::lineIndentation(int line) const
{
    if (line < 0)
        return 0;
    const QString s = buffer_.line(line);
    const int tab = std::max(1, options_.tabSize);
    int w = 0;
    for (QChar c : s) {
        if (c == u' ')
            ++w;
        else if (c == u'\t')
            w = (w / tab + 1) * tab;
        else
            break;
    }
    return w;
}

int CodeEdit::leadingWhitespaceWidth(const QString& text, int startColumn) const
{
    const int tab = std::max(1, options_.tabSize);
    int w = 0;
    for (QChar c : text) {
        if (c == u'\t')
            w += tab - (startColumn + w) % tab;
        else if (c.isSpace())
            ++w;
        else
            break;
    }
    return w;
}

QString CodeEdit::makeIndentation(bool useTabs, int tabWidth, int width, int startColumn) const
{
    if (!useTabs)
        return fillString(u' ', width);
    const int tab = std::max(1, options_.tabSize);
    tabWidth = std::max(1, tabWidth);
    QString s;
    const int toStop = tab - startColumn % tab;
    if (width >= toStop) {
        s += u'\t';
        width -= toStop;
    }
    return s + fillString(u'\t', width / tabWidth) + fillString(u' ', width % tabWidth);
}

QString CodeEdit::fillString(QChar c, int n) { return n < 1 ? QString() : QString(n, c); }

bool CodeEdit::isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// ---- the caret

void CodeEdit::setCursorPosition(QCodeBufferPosition pos, bool unclamped)
{
    int line = std::max(pos.line, 0);
    line = std::min(line, buffer_.lineCount() + visibleLines_ - 2);
    line = std::max(line, 0);
    int column = std::max(pos.column, 0);
    goalPosition_ = {line, column};
    if (!options_.virtualSpace && !unclamped) {
        line = std::min(line, std::max(buffer_.lineCount() - 1, 0));
        column = std::min(column, buffer_.lineLength(line));
    }
    const QCodeBufferPosition target{line, column};
    if (target != caret_) {
        caret_ = target;
        if (quietCaret_ == 0)
            ensureCaretVisible(false);
    }
}

void CodeEdit::setCursorColumn(int column, bool unclamped) { setCursorPosition({caret_.line, column}, unclamped); }

void CodeEdit::downLine() { setCursorPosition(caret_, false); }

QInputDialog* CodeEdit::makeGotoLineDialog(QWidget* parent)
{
    auto* d = new QInputDialog(parent);
    d->setWindowTitle(QStringLiteral("Go To Line"));
    d->setLabelText(QStringLiteral("Enter Line Number"));
    d->setInputMode(QInputDialog::IntInput);
    d->setIntRange(1, buffer_.lineCount() + 1);
    d->setIntStep(1);
    d->setIntValue(caret_.line + 1);
    return d;
}

void CodeEdit::gotoLine()
{
    codeedit::guarded("gotoLine", [this] {
        QInputDialog* d = makeGotoLineDialog(this);
        const bool accepted = d->exec() == QDialog::Accepted;
        const int line = d->intValue();
        delete d;
        if (accepted)
            gotoLine(line);
    });
}

void CodeEdit::gotoLine(int line)
{
    beginTransaction(ClearSelection, 0);
    setCursorPosition({line - 1, 0});
    endTransaction();
}

void CodeEdit::setOverwrite(bool on)
{
    if (on == overwriteMode_)
        return;
    const bool shown = caretEnabled_;
    setCaretEnabled(false, caret_);
    overwriteMode_ = on;
    if (shown)
        setCaretEnabled(true, caret_);
    emit finished();
}

// ---- the selection

void CodeEdit::clearSelection()
{
    if (!hasSelection())
        return;
    selection_ = CodeEditRange();
    repaintAllLater();
}

void CodeEdit::setSelection(const CodeEditRange& range)
{
    beginTransaction();
    selection_ = range;
    endTransaction(RepaintAll);
}

QString CodeEdit::selectedText() const
{
    return hasSelection() ? buffer_.rangeText(selection_.anchor(), selection_.end()) : QString();
}

bool CodeEdit::isInSelection(QCodeBufferPosition pos) const
{
    return hasSelection() && !(pos < selection_.first()) && pos < selection_.second();
}

void CodeEdit::extendSelectionToWholeLines()
{
    if (!hasSelection())
        return;
    QCodeBufferPosition first = selection_.first(), second = selection_.second();
    first.column = 0;
    if (second.column != 0)
        second = {second.line + 1, 0};
    const bool upwards = selection_.end() < selection_.anchor();
    selection_ = upwards ? CodeEditRange(second, first) : CodeEditRange(first, second);
    repaintAllLater();
}

std::pair<int, int> CodeEdit::selectedLineRange() const
{
    if (!hasSelection())
        return {caret_.line, caret_.line + 1};
    const QCodeBufferPosition second = selection_.second();
    return {selection_.first().line, second.column == 0 ? second.line : second.line + 1};
}

// ---- scrolling

void CodeEdit::setLeftColumn(int column)
{
    column = std::max(column, 0);
    if (column == leftColumn_)
        return;
    leftColumn_ = column;
    const QSignalBlocker block(hScrollBar_);
    hScrollBar_->setValue(column);
    repaintAllLater();
}

void CodeEdit::setTopLine(int line)
{
    line = std::clamp(line, 0, std::max(buffer_.lineCount() - 1, 0));
    if (line == topLine_)
        return;
    beginTransaction(NoScroll | (transactionDepth_ == 0 ? NoFinished : 0), 0);
    topLine_ = line;
    {
        const QSignalBlocker block(vScrollBar_);
        vScrollBar_->setValue(line);
    }
    endTransaction(RepaintAll);
}

void CodeEdit::scrollWindow(int lines)
{
    beginTransaction(NoScroll, 0);
    setTopLine(topLine_ + lines);
    endTransaction();
}

void CodeEdit::ensureCaretVisible(bool centre)
{
    if (centre)
        setTopLine(caret_.line - visibleLines_ / 2);
    else if (caret_.line < topLine_)
        setTopLine(caret_.line);
    else if (caret_.line >= topLine_ + visibleLines_)
        setTopLine(caret_.line - visibleLines_ + 1);
    beginTransaction();
    endTransaction();
}

void CodeEdit::linesChanged()
{
    const QSignalBlocker block(vScrollBar_);
    vScrollBar_->setMaximum(std::max(0, buffer_.lineCount() - visibleLines_));
}

void CodeEdit::keepCaretInView()
{
    const int v = toVisualColumn(caret_).column;
    int left = leftColumn_;
    if (visibleColumns_ <= 0)
        ;  // a window without columns has nothing to keep in view
    else if (v < leftColumn_)
        left = v < kHorizontalContext + 1 ? 0 : v - kHorizontalContext;
    else if (v - leftColumn_ >= visibleColumns_)
        left = v - visibleColumns_ + kHorizontalContext;
    if (left != leftColumn_) {
        leftColumn_ = left;
        const QSignalBlocker block(hScrollBar_);
        hScrollBar_->setValue(left);
        transactionFlags_ |= Scrolled | RepaintAll;
    }
    if (!fenceEnabled_ || visibleLines_ < kFenceMinimumLines || caretInTopFence_ || caretInBottomFence_)
        return;
    const int d = caret_.line - topLine_;
    int top = topLine_;
    if (d <= fenceTop_)
        top = std::max(0, caret_.line - fenceTop_ - 1);
    else if (d >= visibleLines_ - fenceBottom_)
        top = std::clamp(caret_.line + fenceBottom_ - visibleLines_ + 1, 0, std::max(buffer_.lineCount() - 1, 0));
    if (top != topLine_) {
        topLine_ = top;
        const QSignalBlocker block(vScrollBar_);
        vScrollBar_->setValue(top);
        transactionFlags_ |= Scrolled | RepaintAll;
    }
}

void CodeEdit::pageUpBy(int flags)
{
    beginTransaction(flags, 0);
    const int v = toVisualColumn({caret_.line, goalPosition_.column}).column;
    setTopLine(topLine_ - visibleLines_);
    const int target = std::max(0, caret_.line - visibleLines_);
    setCursorPosition(fromVisualColumn({target, v}));
    endTransaction(flags | RepaintAll);
}

void CodeEdit::pageDownBy(int flags)
{
    beginTransaction(flags, 0);
    const int v = toVisualColumn({caret_.line, goalPosition_.column}).column;
    const int target = std::min(caret_.line + visibleLines_, buffer_.lineCount() + visibleLines_ - 2);
    setTopLine(topLine_ + visibleLines_);
    setCursorPosition(fromVisualColumn({target, v}));
    endTransaction(flags | RepaintAll);
}

void CodeEdit::wheelEvent(QWheelEvent* event)
{
    codeedit::guarded("wheelEvent", [&] {
        const int delta = event->angleDelta().y();
        if (event->modifiers() == Qt::ControlModifier) {
            if (delta < 0)
                pageDownBy(ClearSelection);
            else
                pageUpBy(ClearSelection);
        } else if (event->modifiers() == Qt::NoModifier) {
            setTopLine(topLine_ - delta / kWheelDeltaPerLine);
        } else {
            event->ignore();
            return;
        }
        event->accept();
    });
}

// ---- geometry

void CodeEdit::computeVisibleArea()
{
    const QRect r = contentsRect();
    visibleLines_ = std::max(1, (r.height() - kScrollBarExtent) / lineHeight_);
    visibleColumns_ = std::max(0, (r.width() - kScrollBarExtent - textLeft()) / charWidth_);
    layoutScrollBars();
}

void CodeEdit::layoutScrollBars()
{
    const QRect r = contentsRect();
    const bool h = options_.hScrollBarShown, v = options_.vScrollBarShown;
    if (h)
        hScrollBar_->setGeometry(r.left(), r.bottom() + 1 - kScrollBarExtent, r.width() - (v ? kScrollBarExtent : 0),
                                 kScrollBarExtent);
    if (v) {
        vScrollBar_->setGeometry(r.right() + 1 - kScrollBarExtent, r.top(), kScrollBarExtent,
                                 r.height() - (h ? kScrollBarExtent : 0));
        const QSignalBlocker block(vScrollBar_);
        vScrollBar_->setMaximum(std::max(0, buffer_.lineCount() - visibleLines_));
        vScrollBar_->setPageStep(visibleLines_);
    }
    scrollCorner_->move(r.right() + 1 - kScrollBarExtent, r.bottom() + 1 - kScrollBarExtent);
    scrollCorner_->setVisible(h && v);
    hScrollBar_->setVisible(h);
    vScrollBar_->setVisible(v);
}

void CodeEdit::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    computeVisibleArea();
    paintBuffer_ = QImage();
    repaintAll_ = true;
}

// ---- the mouse

void CodeEdit::mouseMoveEvent(QMouseEvent* event)
{
    codeedit::guarded("mouseMoveEvent", [&] {
        const QPoint p = event->position().toPoint();
        lastMousePos_ = p;
        mouseMoved_ = true;
        const QRect r = contentsRect();
        if (p.x() < r.left() + textLeft() || p.x() > r.right() || p.y() > r.bottom())
            setCursor(Qt::ArrowCursor);
        else if (dragDropEditing_ && mouseSelectionMode_ == 0 && isInSelection(positionAt(p)))
            setCursor(Qt::ArrowCursor);
        else
            setCursor(options_.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
        if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::ControlModifier)
            controlHoverEvent(event);
    });
}

void CodeEdit::mouseTick()
{
    codeedit::guarded("mouseTick", [this] {
        if (!mouseMoved_ || mouseSelectionMode_ < 1 || mouseSelectionMode_ > 3)
            return;
        QCodeBufferPosition pos = positionAt(lastMousePos_);
        pos.line = std::max(pos.line, 0);
        pos.column = std::max(pos.column, 0);
        const CodeEditRange before = selection_;
        beginTransaction();
        switch (mouseSelectionMode_) {
        case 1:
            setCursorPosition(pos);
            // Back on the anchor the selection is empty: none, so that keys act on the caret.
            selection_.endLine = caret_ == selection_.anchor() ? -1 : caret_.line;
            selection_.endColumn = caret_ == selection_.anchor() ? -1 : caret_.column;
            break;
        case 2: {
            const QCodeBufferPosition first = selectionOrigin_.first(), second = selectionOrigin_.second();
            const auto [a, b] = wordAround(buffer_.line(pos.line), pos.column);
            if (pos < first) {
                setCursorPosition({pos.line, a});
                selection_ = CodeEditRange(caret_, second);
            } else if (second < pos) {
                setCursorPosition({pos.line, b});
                selection_ = CodeEditRange(first, caret_);
            } else {
                setCursorPosition(second);
                selection_ = selectionOrigin_;
            }
            break;
        }
        case 3:
            setCursorPosition(pos);
            if (pos < selection_.anchor()) {
                selection_.anchorColumn = buffer_.lineLength(selection_.anchorLine);
                selection_.endLine = caret_.line;
                selection_.endColumn = 0;
            } else {
                selection_.anchorColumn = 0;
                selection_.endLine = caret_.line + 1;
                selection_.endColumn = 0;
            }
            break;
        }
        endTransaction(selection_ != before ? RepaintAll : 0);
    });
}

void CodeEdit::stopMouseSelection()
{
    if (mouseSelectionMode_ >= 1 && mouseSelectionMode_ <= 3) {
        mouseTimer_.stop();
        mouseSelectionMode_ = 0;
    }
}

void CodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    codeedit::guarded("mouseReleaseEvent", [&] {
        const QPoint p = event->position().toPoint();
        lastMousePos_ = p;
        if (event->button() != Qt::LeftButton)
            return;
        if (pressedInMargin_ && p == pressPos_) {
            const int line = positionAt(p).line;
            const int s = breakpointState(line, nullptr);
            int action;
            if (event->modifiers() & Qt::ControlModifier)
                action = (s == 0 || s == 1 || s == 3) ? 2 : s == 2 ? 3 : s;
            else
                action = (s != 0 && s != 1) ? 1 : 2;
            setBreakpoint(line, action);
            repaintAllLater();
        }
        stopMouseSelection();
    });
}

void CodeEdit::enterEvent(QEnterEvent* event)
{
    mouseInside_ = true;
    QFrame::enterEvent(event);
}

void CodeEdit::leaveEvent(QEvent* event)
{
    mouseInside_ = false;
    QFrame::leaveEvent(event);
}

void CodeEdit::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    codeedit::guarded("focusInEvent", [this] {
        setCaretEnabled(true, caret_);
        repaintAllLater();
        emit editorFocused();
    });
}

void CodeEdit::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    if (QApplication::activePopupWidget())
        return;
    codeedit::guarded("focusOutEvent", [this] {
        stopMouseSelection();
        setCaretEnabled(false, caret_);
        repaintAllLater();
    });
}

void CodeEdit::dragEnterEvent(QDragEnterEvent* event)
{
    codeedit::guarded("dragEnterEvent", [&] {
        // A document that may not be changed takes no drop: a move would lose its text at the source.
        const bool text = event->mimeData()->hasText() && canEdit();
        if (!text) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (dragDropEditing_ && !dragCaretShown_) {
            dragOrigin_ = caret_;
            setCaretEnabled(false, caret_);
            dragCaretShown_ = true;
            setCaretEnabled(true, caret_);
            mouseTimer_.start(kMouseTickMs);
        }
    });
}

void CodeEdit::dragLeaveEvent(QDragLeaveEvent*)
{
    codeedit::guarded("dragLeaveEvent", [this] {
        if (!dragCaretShown_)
            return;
        mouseTimer_.stop();
        setCaretEnabled(false, caret_);
        dragCaretShown_ = false;
        setCaretEnabled(true, caret_);
    });
}

// ---- breakpoints

int CodeEdit::breakpointState(int, QCodeLine*) { return 1; }
void CodeEdit::setBreakpoint(int, int) {}

void CodeEdit::deleteBreakpoint()
{
    setBreakpoint(caret_.line, 1);
    repaintAllLater();
}

void CodeEdit::toggleBreakpoint()
{
    const int s = breakpointState(caret_.line, buffer_.at(caret_.line));
    setBreakpoint(caret_.line, s != 0 && s != 1 ? 1 : 2);
    repaintAllLater();
}

void CodeEdit::toggleBreakpointEnable()
{
    const int s = breakpointState(caret_.line, buffer_.at(caret_.line));
    setBreakpoint(caret_.line, s == 2 ? 3 : 2);
    repaintAllLater();
}

bool CodeEdit::canToggleBreakpointEnable()
{
    const int s = breakpointState(caret_.line, buffer_.at(caret_.line));
    return s != 0 && s != 1;
}
