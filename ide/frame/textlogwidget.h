#pragma once
// The IDE's log view for output that grows at its end (the build log's text, the consoles, the
// terminal, the difference panes): it keeps its lines itself, paints them in a fixed-pitch font
// with the ANSI colours, bold and underline of their escape sequences (textlogtext.h), and offers a
// mouse selection, copying, searching through FindInterface, a blinking text cursor, a limit on
// the number of lines and batched updates: changes between beginUpdate() and the outermost
// endUpdate() are trimmed, laid out and painted once. Appending to the last line measures only
// what was appended; the widest line is known without measuring the others.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QHash>
#include <QPoint>
#include <QRawFont>
#include <QSet>
#include <QTimer>

#include <deque>
#include <vector>

#include "core/qt/textlogsink.h"
#include "ide/frame/base/findinterface.h"
#include "ide/frame/textlogtext.h"

class QMenu;
class QScrollBar;

struct TextLogLine {
    QString text;
    int attribute = textlog::kStartAttribute;  // in force at the line's start
    int width = 0;                              // display columns
};

class TextLogWidget : public QFrame, public FindInterface, public TextLogSink {
    Q_OBJECT
    Q_PROPERTY(int maximumLines READ maximumLines WRITE setMaximumLines)
    Q_PROPERTY(bool canPaste READ canPaste WRITE setCanPaste)
public:
    // Update flags, applied in this order by the outermost endUpdate().
    enum UpdateFlag : int {
        Relayout = 0x01,
        EnsureVisible = 0x02,
        ClearSelection = 0x04,
        RecomputeWidth = 0x08,
        Trim = 0x10,
        CaretToEnd = 0x20,
        RepaintNow = 0x40,
    };
    // Internal: the widest line grew (the horizontal bar's range follows).
    static constexpr int WidthGrown = 0x100;

    explicit TextLogWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~TextLogWidget() override;

    // "Courier New" 10 pt, or the fixed-pitch family that stands for it.
    static QFont logFont();

    // Text split at "\n": without one it continues the last line, ending in one leaves an empty
    // last line.
    void appendLine(const QString& text) override;
    // The first string continues the last line, each further one is a new line.
    void append(const QStringList& lines);
    void removeLastLines(int n);
    void removeLastCharacters(int n, bool lineBreaksCount);

    void beginUpdate();
    void endUpdate(int flags = 0);

    int lineCount() const { return int(lines.size()); }
    QString line(int n) const;
    int lineAttribute(int n) const;
    int lineWidth(int n) const;
    // Display width + 1 of the widest line (0 for an empty log).
    int longestWidth() const { return longest; }

    void setCursorPosition(const QPoint& position);  // (line, column)
    QPoint cursorPosition() const { return cursor; }
    void setSelection(const QPoint& anchor, const QPoint& end);
    void clearSelection();
    QPoint selectionAnchor() const { return anchor; }
    QPoint selectionEnd() const { return selEnd; }
    bool hasSelection() const { return anchor != selEnd; }
    QString selectedText() const;
    virtual bool showSelection() const;

    int topLine() const { return top; }
    int leftColumn() const { return left; }
    int visibleLines() const { return shownLines; }
    int visibleColumns() const { return shownColumns; }
    bool isAtEnd() const { return atEnd; }
    QScrollBar* verticalScrollBar() const { return vbar; }
    QScrollBar* horizontalScrollBar() const { return hbar; }

    int maximumLines() const { return maxLines; }
    void setMaximumLines(int n);
    bool canPaste() const { return pasteAllowed; }
    void setCanPaste(bool on) { pasteAllowed = on; }
    void setHScrollBarAlwaysOn(bool on);
    void setVScrollBarAlwaysOn(bool on);
    void setPlainCopy(bool on) { plainCopy = on; }
    bool isPlainCopy() const { return plainCopy; }
    void setFollowOutput(bool on) { followOutput = on; }
    // One colour of the table: index 0-7 of the normal or the bright set.
    void setColor(int index, bool bright, const QColor& color);
    QColor color(int index, bool bright) const { return colours[(bright ? 8 : 0) + (index & 7)]; }
    // 0 none, 1 block, 2 bar, 3 underline.
    void setCursorStyle(int style);
    int cursorStyle() const { return caretStyle; }
    bool isCursorDrawn() const { return caretDrawn; }

    // The selection colours of every text log; an invalid text colour keeps the text's own, an
    // invalid background draws selected text inverted.
    static void setDefaultColors(const QColor& text, const QColor& background);
    virtual const QColor& selectionTextColor() const;
    virtual const QColor& selectionBackgroundColor() const;

    // The size of `columns` by `lines` cells with the frame and the bars shown.
    QSize cellsSize(int columns, int lines) const;
    virtual QSize contentsSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The (line, column) position under a point of the widget.
    QPoint positionAt(const QPoint& point) const;

    virtual void populateContextMenu(QMenu* menu);
    bool find(const QRegularExpression& expression, bool searchUp, bool wholeWord) override;

public Q_SLOTS:
    virtual void copy();
    virtual void selectAll();
    virtual void paste();
    virtual void clear();
    // Searches with the IDE's find dialog.
    virtual void find();
    void setContentsPos(int column, int line);
    void setContentsCenterLine(int line);

public:
    // For panes that scroll together: `other` goes to the position `from` moves to, within one
    // update of both and without signals of its own, so that nothing echoes back.
    static void scrollTogether(TextLogWidget* from, TextLogWidget* other, int column, int line);

Q_SIGNALS:
    void contentsMoving(int leftColumn, int topLine);
    void selectionChanged();

protected Q_SLOTS:
    void setTopLine(int line);
    void setLeftColumn(int column);
    void blinkCursor();
    void mouseTick();
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void pageUp();
    void pageDown();

protected:
    virtual void pasteText(const QString& text);
    virtual void drawContents(QPainter* painter);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void addLine(QString text, int attribute);
    void popFront();
    void popBack();
    void noteWidth(int width);
    void forgetWidth(int width);
    void changeWidth(TextLogLine& line, int width);
    void continueLastLine(QStringView text);
    void startLine(QString text);
    int appendFlags(int widestBefore, bool newLines) const;
    void setLastLineText(QString text);
    void restartScanner();
    QPoint clamp(const QPoint& position) const;
    void applyPending();
    void trim();
    void relayout();
    void ensureVisible(const QPoint& position);
    void applyCursorStyle();
    void makeMetrics();
    QRect contentsArea() const;
    QRect cursorRect() const;
    void drawLine(QPainter* p, int y, const TextLogLine& line, int lineIndex) const;
    // The glyphs of the plain and the bold font (underlining is the glyph run's), drawn at fixed
    // cells without laying text out: Latin-1 looked up in a table, the rest in a map filled on
    // first use.
    struct Glyphs {
        QRawFont raw;
        quint32 latin[256] = {};
        mutable QHash<char16_t, quint32> other;
        quint32 of(QChar c) const;
    };
    const Glyphs& glyphsFor(int attribute) const;
    Glyphs glyphs[2];

    std::deque<TextLogLine> lines;
    // How many lines have each width, so that the widest is always known.
    std::vector<int> widthCounts;
    int widest = -1;
    int longest = 0;
    // The last line read so far, for appends.
    textlog::LineScanner scanner;
    QPoint cursor;
    int top = 0;
    int left = 0;
    QPoint anchor;
    QPoint selEnd;
    QScrollBar* vbar;
    QScrollBar* hbar;
    QFrame* corner;
    QImage image;
    QTimer blinkTimer;
    QTimer mouseTimer;
    QPoint lastMouse;
    bool mouseMoved = false;
    bool selecting = false;
    bool caretDrawn = false;
    bool focused = false;
    bool shownOnce = false;
    int shownLines = -1;
    int shownColumns = -1;
    int lineSpacing = 0;
    int charWidth = 0;
    int fontHeight = 0;
    int ascent = 0;
    int updateDepth = 0;
    int pending = 0;
    bool applying = false;
    int caretStyle = 3;
    int maxLines = 0;
    bool pasteAllowed = false;
    bool hbarAlwaysOn = false;
    bool vbarAlwaysOn = false;
    bool plainCopy = true;
    bool followOutput = true;
    bool atEnd = true;
    QColor colours[16];
};

// The build log's text: a text log whose append slots take the line's colour and leave it unused.
class OutputLog : public TextLogWidget {
    Q_OBJECT
public:
    explicit OutputLog(QWidget* parent = nullptr, const char* name = nullptr);

    using TextLogWidget::append;

public Q_SLOTS:
    void append(const QString& text);
    void append(const QString& text, QColor color);
};
