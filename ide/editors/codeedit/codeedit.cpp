// The code editor: construction, options, the state all editors share, the document interface's
// answers.
#include "ide/editors/codeedit/codeedit.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QScrollBar>

#include <algorithm>

#include "ide/editors/codeedit/codeedit_limits.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeedittransaction.h"
#include "ide/editors/text/codeeditparser.h"

// Sets up a new editor and answers the questions other code asks about it: its state, its options
// and its text metrics. The constructor fills in fonts first, then metrics, child widgets and
// connections, and works out the visible area last. Most option setters do nothing when the value
// is unchanged; otherwise they store it, recompute the visible area if the layout moves, and queue
// a repaint. The statics below are one set for all editors.
bool CodeEdit::overwriteMode_ = false;
bool CodeEdit::fenceEnabled_ = false;
int CodeEdit::fenceTop_ = 5;
int CodeEdit::fenceBottom_ = 5;
int CodeEdit::fenceLeft_ = 10;
int CodeEdit::fenceRight_ = 10;
bool CodeEdit::dragDropEditing_ = false;
bool CodeEdit::autoSelect_ = true;
int CodeEdit::undoMode_ = 1;
int CodeEdit::macroState_ = 0;
CodeEditBookmarks* CodeEdit::bookmarks_ = nullptr;
CodeEditClipboardRing* CodeEdit::clipboardRing_ = nullptr;
CodeEditColorScheme CodeEdit::currentColorScheme_;
int CodeEdit::schemeChanges_ = 0;

QFont editorFixedFont(int pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(pointSize);
    return font;
}

CodeEdit::CodeEdit(QWidget* parent, const char*, Qt::WindowFlags flags) : QFrame(parent, flags)
{
    setObjectName(QStringLiteral("$code-edit"));
    // The editor paints its whole surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    // The scheme is shared, so an editor that finds it already named leaves it alone; the built-in
    // list must not be empty.
    if (currentColorScheme_.name.isEmpty())
        currentColorScheme_ = builtInColorSchemes().first();

    textFont_ = editorFixedFont(kTextPointSize);
    // The base class call sets just the widget font. CodeEdit::setFont would also compute the
    // visible area, before the scroll bars exist.
    QWidget::setFont(textFont_);
    printFont_ = textFont_;
    printFont_.setPointSize(kPrintPointSize);
    // Must follow both font assignments: the style fonts derive from textFont_, the cell width
    // from font().
    updateFontMetrics();

    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    marginFont_ = editorFixedFont(kMarginPointSize);
    marginDigitWidth_ = QFontMetrics(marginFont_).horizontalAdvance(QLatin1Char('0'));

    // Tested once, at construction; elsewhere tip_ stays null.
    if (window()->inherits("QMainWindow"))
        tip_ = new CodeEditTip(this);
    (void)codeedit::markers();

    vScrollBar_ = new QScrollBar(Qt::Vertical, this);
    vScrollBar_->setCursor(Qt::ArrowCursor);
    vScrollBar_->setFixedWidth(kScrollBarExtent);
    vScrollBar_->setMinimum(0);
    vScrollBar_->setMaximum(0);
    hScrollBar_ = new QScrollBar(Qt::Horizontal, this);
    hScrollBar_->setCursor(Qt::ArrowCursor);
    hScrollBar_->setFixedHeight(kScrollBarExtent);
    hScrollBar_->setRange(0, kHorizontalRange);
    hScrollBar_->setPageStep(kHorizontalPageStep);
    scrollCorner_ = new QFrame(this);
    scrollCorner_->setCursor(Qt::ArrowCursor);
    scrollCorner_->setFixedSize(kScrollBarExtent, kScrollBarExtent);
    scrollCorner_->setAutoFillBackground(true);

    // Both lambdas call virtual slots, so a subclass's override also handles scroll bar movement.
    connect(vScrollBar_, &QScrollBar::valueChanged, this, [this](int v) { setTopLine(v); });
    connect(hScrollBar_, &QScrollBar::valueChanged, this, [this](int v) { setLeftColumn(v); });
    // Each start gives one timeout, so the timer must be started again for every further blink.
    blinkTimer_.setSingleShot(true);
    connect(&blinkTimer_, &QTimer::timeout, this, &CodeEdit::blinkSlot);
    connect(&mouseTimer_, &QTimer::timeout, this, &CodeEdit::mouseTick);
    connect(this, &CodeEdit::numberOfLinesChanged, this, [this] { linesChanged(); });
    fillKeyMap();
    computeVisibleArea();
}

CodeEdit::~CodeEdit()
{
    // The tip is a plain object without a Qt parent, so it is deleted by hand; the scroll bars and
    // the corner go with their parent widget.
    delete tip_;
    dropTransactions(undoList_);
    dropTransactions(redoList_);
    delete openTransaction_;
}

// ---- the document interface

void CodeEdit::setDocumentState(ModState state, bool force)
{
    // Locked is sticky: only a forced call leaves it.
    if (documentState_ == Locked && !force)
        return;
    documentState_ = state;
}

bool CodeEdit::canEdit() const
{
    // A read-only file counts as editable only when the option allows it; Locked never does.
    return documentState_ == Editable || (documentState_ == ReadOnlyFile && options_.editReadOnly);
}

QString CodeEdit::positionText() const
{
    return QStringLiteral("Ln %1 Col %2").arg(caret_.line + 1).arg(toVisualColumn(caret_).column + 1);
}

bool CodeEdit::isCommandEnabled(int command)
{
    switch (command) {
    case 1:
    case 27:
    case 28:
    case 107:
    case 108:
    case 109:
    case 110:
        return false;
    case 29:
    case 42:
    case 60:
    case 61:
    case 97:
        return canEdit();
    case 38:
    case 40:
        return canUndo();
    case 39:
    case 41:
        return canRedo();
    case 111:
        return isSaved();
    case 112:
        return canCheckSyntax();
    default:
        break;
    }
    // These ranges need an editable document: 10 falls in 6 to 15 and asks canEdit, while 16
    // matches nothing and is enabled, as is any unknown number.
    if ((command >= 6 && command <= 15) || (command >= 63 && command <= 66) || (command >= 78 && command <= 87) ||
        (command >= 100 && command <= 105))
        return canEdit();
    return true;
}

// ---- options and appearance

void CodeEdit::setMarginWidth(int width)
{
    if (width == marginWidth_)
        return;
    marginWidth_ = width;
    computeVisibleArea();
    repaintAllLater();
}

void CodeEdit::setErrorHighlightMode(int mode)
{
    if (mode == errorHighlightMode_)
        return;
    errorHighlightMode_ = mode;
    repaintAllLater();
}

void CodeEdit::setLineNumbering(int mode)
{
    // Fixed numbering, once set, is never replaced.
    if (mode == lineNumberMode_ || lineNumberMode_ == 4)
        return;
    lineNumberMode_ = mode;
    computeVisibleArea();
    repaintAllLater();
}

void CodeEdit::setDragDropEditing(bool on)
{
    if (on == dragDropEditing_)
        return;
    dragDropEditing_ = on;
    repaintAllLater();
}

void CodeEdit::setParser(CodeEditParser* parser)
{
    parser_ = parser;
    // The buffer needs the same parser as the editor, so both are set together. The destructor
    // does not delete it.
    buffer_.setParser(parser);
    repaintAllLater();
}

void CodeEdit::setSyntaxChecker(CodeSyntaxChecker* checker)
{
    syntaxChecker_ = checker;
    repaintAllLater();
}

void CodeEdit::setHighlightedLine(int line)
{
    if (line == highlightedLine_)
        return;
    beginTransaction();
    highlightedLine_ = line;
    // The repaint is requested through the bracket, so inside an outer transaction it waits for
    // the outermost end.
    endTransaction(RepaintAll);
}

int CodeEdit::lineAddress(int) { return -1; }
void CodeEdit::setLoadStatus(const QString&, double) {}
void CodeEdit::controlHoverEvent(QMouseEvent*) {}

void CodeEdit::updateFontMetrics()
{
    for (int i = 0; i < 8; ++i)
        styleFonts_[std::size_t(i)] = codeedit::styleVariant(textFont_, i);
    // Height and ascent are maxima over the four fonts, taken separately, so lines keep one height
    // whatever style they use. The height starts at 1 and so is never 0.
    lineHeight_ = 1;
    ascent_ = 0;
    for (const QFont& f : {textFont_, styleFonts_[1], styleFonts_[2], styleFonts_[4]}) {
        const QFontMetrics m(f);
        lineHeight_ = std::max(lineHeight_, m.lineSpacing());
        ascent_ = std::max(ascent_, m.ascent());
    }
    charWidth_ = std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char(' ')));
    for (int i = 0; i < 8; ++i) {
        const QFontMetrics m(styleFonts_[i]);
        // A character qualifies only if it is printable, present in the font and exactly
        // charWidth_ wide; one wider glyph would shift the rest of a run drawn in one call.
        // Control codes such as 0x09 and 0x85 are always false.
        for (int c = 0; c < 256; ++c)
            cellExact_[i][c] = c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0) &&
                               m.horizontalAdvance(QChar(c)) == charWidth_ && m.inFont(QChar(c));
    }
}

int CodeEdit::textLeft() const
{
    // Without a margin there are no line numbers either, whatever the mode.
    if (marginWidth_ <= 0)
        return 0;
    if (lineNumberMode_ == 0)
        return marginWidth_;
    // With a margin of 30 and digits 7 wide, four digits give 4 * 7 + 30 + 5 = 63; the other
    // numbered modes reserve three digits, giving 56. The cast is needed because lineNumberDigits
    // is a non-const virtual.
    if (lineNumberMode_ == 4)
        return const_cast<CodeEdit*>(this)->lineNumberDigits() * marginDigitWidth_ + marginWidth_ + 5;
    return marginWidth_ + 3 * marginDigitWidth_ + 5;
}

void CodeEdit::setFont(const QFont& font)
{
    textFont_ = font;
    QWidget::setFont(font);
    // Metrics come before the visible area, which depends on the new cell size.
    updateFontMetrics();
    computeVisibleArea();
    repaintAllLater();
}

void CodeEdit::increaseTextSize()
{
    QFont f = font();
    if (f.pointSize() < kLargestTextSize) {
        f.setPointSize(f.pointSize() + 1);
        setFont(f);
    }
}

void CodeEdit::decreaseTextSize()
{
    QFont f = font();
    if (f.pointSize() > kSmallestTextSize) {
        f.setPointSize(f.pointSize() - 1);
        setFont(f);
    }
}

void CodeEdit::viewWhitespace()
{
    showWhitespace_ = !showWhitespace_;
    repaintAllLater();
}

// ---- shared state

void CodeEdit::setColorScheme(const CodeEditColorScheme& scheme)
{
    const QString name = currentColorScheme_.name;
    currentColorScheme_ = scheme;
    // Only the colours change: the current name survives, whatever name the argument carries.
    currentColorScheme_.name = name;
    // A static method has no editor to repaint; each one notices the new count when it next
    // paints.
    ++schemeChanges_;
}

QList<CodeEditColorScheme> CodeEdit::colorSchemes() { return builtInColorSchemes(); }

void CodeEdit::pauseMacro()
{
    // Only a running macro (1) can be paused (2), and only a paused one resumes, so a pause and
    // resume around a stopped macro (0) leaves it stopped.
    if (macroState_ == 1)
        macroState_ = 2;
}

void CodeEdit::resumeMacro()
{
    if (macroState_ == 2)
        macroState_ = 1;
}

void CodeEdit::stopMacro() { macroState_ = 0; }
