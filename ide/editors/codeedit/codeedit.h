#pragma once
// The IDE's code editor widget. It draws the whole document itself: an icon gutter and a line-number
// column, each line coloured by a pluggable colouriser in the shared colour scheme, the selection, the
// marks under a matched pair of delimiters and a caret that blinks. Every change and every caret
// move runs inside a transaction bracket; the outermost one decides what is repainted, keeps the
// caret in view and turns the changes into one named undo step. It loads, saves (with backups) and
// prints its document, and checks its syntax through the language's checker.
//
// What it promises:
//  - Every change of the document goes through the primitives (insertText, deleteText, replaceText,
//    fillToPosition), which ask checkEditable first and keep the caret, the undo record and the
//    line-count signal consistent; a document that may not be changed is left untouched.
//  - A file's bytes come back as they were read: a valid UTF-8 file is saved as UTF-8, any other as
//    Latin-1 (as UTF-8 only if characters beyond Latin-1 were typed into it), lines separated by line
//    feeds.
//  - A save succeeds only when every byte reached the file; otherwise the old file, its backups and
//    the modified state stay as they were, and the user is told why.
//  - Painting draws only what the window shows: the colouriser sees as much of a long line as the
//    window needs, and segments outside the window are not drawn.
//  - Every command is a slot: the key map, the main window's actions and macro playback reach the
//    same slots by name, so a subclass's slot of the same name is the one that runs. A command
//    records its macro number while a macro is recorded; a command run by another records nothing,
//    so a played macro does what the recorded keys did.
//  - No exception leaves an event handler or a slot.
#include <QElapsedTimer>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

#include "ide/editors/base/colorscheme.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/print/printinterface.h"
#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/textfile.h"

class CodeEditBookmarks;
class CodeEditClipboardRing;
class CodeEditFindDialog;
class CodeEditParser;
class CodeEditTip;
class CodeEditTransaction;
class CodeSyntaxChecker;
class QInputDialog;
class QIODevice;
class QKeyEvent;
class QScrollBar;

// A selection: anchor and end, all four -1 for none. Valid when all four are 0 or more.
struct CodeEditRange {
    int anchorLine = -1, anchorColumn = -1, endLine = -1, endColumn = -1;

    CodeEditRange() = default;
    CodeEditRange(int anchorLine, int anchorColumn, int endLine, int endColumn)
        : anchorLine(anchorLine), anchorColumn(anchorColumn), endLine(endLine), endColumn(endColumn)
    {
    }
    CodeEditRange(QCodeBufferPosition anchor, QCodeBufferPosition end)
        : CodeEditRange(anchor.line, anchor.column, end.line, end.column)
    {
    }
    bool isValid() const { return anchorLine >= 0 && anchorColumn >= 0 && endLine >= 0 && endColumn >= 0; }
    QCodeBufferPosition anchor() const { return {anchorLine, anchorColumn}; }
    QCodeBufferPosition end() const { return {endLine, endColumn}; }
    QCodeBufferPosition first() const { return std::min(anchor(), end()); }
    QCodeBufferPosition second() const { return std::max(anchor(), end()); }
    friend bool operator==(const CodeEditRange&, const CodeEditRange&) = default;
};

// The editor's options, filled from the settings by the source-file editor.
struct CodeEditOptions {
    int mateMatchingMode = 2;
    int overwriteCaretStyle = 5;
    int insertCaretStyle = 6;
    int undoMode = 1;
    int lineNumberMode = 0;
    int errorHighlightMode = 3;
    bool useTabs = true;
    int tabSize = 2;
    int indentMode = 1;
    int indentSize = 2;
    bool indentOpenBrace = true;
    bool indentCloseBrace = true;
    int indentContextLines = 40;
    bool ibeamCursor = true;
    bool hideCursorWhenTyping = false;
    bool hScrollBarShown = true;
    bool vScrollBarShown = true;
    bool autoExpandTemplates = true;
    bool virtualSpace = false;
    bool editReadOnly = false;
    QStringList keywords;
    QList<int> columnGuides;
};

// The find and replace texts and options, read afresh for every search.
struct FindSettings {
    QString findText, replaceText;
    bool matchWholeWord = false, matchCase = false, useRegExp = false, searchUp = false;

    // From the program's settings (all empty and off without a settings object).
    static FindSettings read();
};

// One step of the keyboard macro: a command number, and the text of typed text (113).
struct CodeEditMacroStep {
    int command = 0;
    QString text;
    friend bool operator==(const CodeEditMacroStep&, const CodeEditMacroStep&) = default;
};

class CodeEdit : public QFrame, public Edit, public PrintInterface {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly)
    Q_PROPERTY(bool modified READ isModified)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
    Q_PROPERTY(bool canEdit READ canEdit)
    Q_PROPERTY(bool canCheckSyntax READ canCheckSyntax)
    Q_PROPERTY(bool isSaved READ isSaved)
    Q_PROPERTY(bool canToggleBreakpointEnable READ canToggleBreakpointEnable)
    Q_PROPERTY(int topLine READ topLine WRITE setTopLine)
    Q_PROPERTY(int leftColumn READ leftColumn WRITE setLeftColumn)
    Q_PROPERTY(bool selecting READ hasSelection)

public:
    // Transaction flags.
    enum : int {
        RepaintAll = 0x02,
        ExtendSelection = 0x08,
        ClearSelection = 0x10,
        NoScroll = 0x20,
        NoFinished = 0x40,
        Scrolled = 0x80,
    };
    // Line flags of QCodeLine.
    enum : int { BookmarkFlag = 0x01, DiagnosticFlag = 0x02 };

    // The object is always named "$code-edit", whatever `name` says.
    explicit CodeEdit(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CodeEdit() override;

    // ---- Edit
    int fileSize() const override { return loadedFileSize_; }
    int fileLineCount() const override { return loadedLineCount_; }
    Path fileName() const override { return filePath_; }
    void setDocumentState(ModState state, bool force) override;
    bool load(const Path& file) override;
    bool isModified() const override;
    bool isReadOnly() const override { return documentState_ != Editable; }
    bool canEdit() const override;
    QString positionText() const override;
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    bool isCommandEnabled(int command) override;

    // ---- PrintInterface
    void beginPrinting(PrintLayout* layout) override;
    void layoutPages(PrintLayout* layout) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrinting() override {}

    // ---- document and file
    virtual void setFileName(const Path& path, bool isFile);
    bool hasFile() const { return hasFile_; }
    bool isSaved() const;
    virtual bool saveTo(const Path& path);
    // Writes the document to the device (line feeds between lines), closes it and takes its size.
    void writeTo(QIODevice* device);
    virtual bool checkEditable();
    TextEncoding encoding() const { return encoding_; }
    QString text() const;
    QString textBetween(QCodeBufferPosition from, QCodeBufferPosition to) const;
    void setLines(const QStringList& lines);
    int lineCount() const { return buffer_.lineCount(); }
    QString lineText(int line) const { return buffer_.line(line); }
    const QCodeBuffer& document() const { return buffer_; }

    // ---- clipboard, conversions, messages
    void setClipboardText(const QString& text, bool append);
    void copyMarkedLines(bool append);
    void showMessage(const QString& text);
    void showWarning(const QString& text);
    static QChar switchCase(QChar c);

    // ---- bookmarks
    void setBookmark(int line);
    void clearBookmark(int line);
    int findFlaggedLine(int from, int step) const;

    // ---- transactions and undo
    void beginTransaction(int flags, int kind);
    void beginTransaction() { beginTransaction(0, 0); }
    void beginTransaction(int kind) { beginTransaction(0, kind); }
    void endTransaction(int flags = 0);
    const QList<CodeEditTransaction*>& undoList() const { return undoList_; }
    const QList<CodeEditTransaction*>& redoList() const { return redoList_; }
    bool canUndo() const { return !undoList_.isEmpty(); }
    bool canRedo() const { return !redoList_.isEmpty(); }
    // Typing: before a typed text's own step (kind 9), the step it may join, or null; after the step
    // ended, joinTypingStep merges it into that one.
    CodeEditTransaction* typingStepToJoin(const QString& typed, bool replacesText) const;
    void joinTypingStep(CodeEditTransaction* previous);

    // ---- editing primitives
    void insertText(QCodeBufferPosition position, const QString& text, bool record);
    void deleteText(QCodeBufferPosition from, QCodeBufferPosition to, bool record);
    void replaceText(QCodeBufferPosition position, const QString& oldText, const QString& newText, bool record);
    void fillToPosition(QCodeBufferPosition position);
    // Puts back text as the buffer held it, carriage returns at the ends of its lines included (an
    // insertion drops them): what the replays of deletions use. Records nothing.
    void restoreText(QCodeBufferPosition position, const QString& text);
    void insertAtCaret(const QString& text);
    void insertAsPaste(const QString& text);
    void replaceCharAtCaret(QChar c);

    // ---- caret and selection
    QCodeBufferPosition caretPosition() const { return caret_; }
    QCodeBufferPosition goalPosition() const { return goalPosition_; }
    void setCursorPosition(QCodeBufferPosition position, bool unclamped = false);
    void setCursorColumn(int column, bool unclamped = false);
    static bool isOverwrite() { return overwriteMode_; }
    bool hasSelection() const { return selection_.isValid(); }
    void clearSelection();
    CodeEditRange selectionRange() const { return selection_; }
    void setSelection(const CodeEditRange& range);
    QString selectedText() const;
    bool isInSelection(QCodeBufferPosition position) const;
    void extendSelectionToWholeLines();
    // The first line the selection touches and the line after the last one (a selection that ends
    // at column 0 does not touch its end line).
    std::pair<int, int> selectedLineRange() const;

    // ---- positions, characters, words
    QCodeBufferPosition toVisualColumn(QCodeBufferPosition position) const;
    QCodeBufferPosition fromVisualColumn(QCodeBufferPosition position) const;
    QCodeBufferPosition positionAt(const QPoint& point) const;
    QCodeBufferPosition charPositionAt(const QPoint& point) const;
    QChar charAt(QCodeBufferPosition position) const;
    QChar charAtCaret() const { return charAt(caret_); }
    QChar charBeforeCaret() const;
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    QString wordAtCaret() const;
    QString wordBeforeCaret(int* start = nullptr, int* end = nullptr) const;
    QString selectedWord() const;
    QCodeBufferPosition documentStartPosition() const { return {0, 0}; }
    QCodeBufferPosition documentEndPosition() const;
    QCodeBufferPosition lineEndPosition(int extra = 0) const;

    // ---- indentation helpers
    int lineIndentation(int line) const;
    int leadingWhitespaceWidth(const QString& text, int startColumn) const;
    QString makeIndentation(bool useTabs, int tabWidth, int width, int startColumn) const;
    static QString fillString(QChar c, int n);
    static bool isBlank(const QString& text);

    // ---- scrolling and geometry
    int topLine() const { return topLine_; }
    int leftColumn() const { return leftColumn_; }
    bool isAtTop() const { return topLine_ == 0; }
    bool isAtBottom() const { return topLine_ >= buffer_.lineCount() - visibleLines_ - 1; }
    int visibleLines() const { return visibleLines_; }
    int visibleColumns() const { return visibleColumns_; }
    int lineHeight() const { return lineHeight_; }
    int charWidth() const { return charWidth_; }
    // The x where the text area begins.
    int textLeft() const;

    // ---- breakpoints
    // 0 a code line without breakpoint, 1 no breakpoint, 2 enabled, 3 disabled, 4 a further state,
    // -1 no state.
    virtual int breakpointState(int line, QCodeLine* record);
    // Action 1 delete, 2 set enabled, 3 set disabled.
    virtual void setBreakpoint(int line, int action);
    bool canToggleBreakpointEnable();

    // ---- options and appearance
    CodeEditOptions& editOptions() { return options_; }
    const CodeEditOptions& editOptions() const { return options_; }
    void setFont(const QFont& font);
    const QFont& textFont() const { return textFont_; }
    void setMarginWidth(int width);
    int marginWidth() const { return marginWidth_; }
    void setHighlightLines(bool on) { highlightLines_ = on; }
    void setErrorHighlightMode(int mode);
    void setLineNumbering(int mode);
    int lineNumbering() const { return lineNumberMode_; }
    void setParser(CodeEditParser* parser);
    CodeEditParser* parser() const { return parser_; }
    void setSyntaxChecker(CodeSyntaxChecker* checker);
    bool canCheckSyntax() const { return syntaxChecker_ != nullptr; }
    void setHighlightedLine(int line);
    int highlightedLine() const { return highlightedLine_; }
    bool isCaretEnabled() const { return caretEnabled_; }
    bool isWhitespaceShown() const { return showWhitespace_; }
    // Digits of fixed line numbers; the number shown by fixed numbering (-1 for none).
    virtual int lineNumberDigits() { return 4; }
    virtual int lineAddress(int line);
    // Painting reached past the last line.
    virtual void linesNeeded() {}
    // After a load, with a null text and -1.
    virtual void setLoadStatus(const QString& text, double fraction);
    // The mouse moved with only the Control key held.
    virtual void controlHoverEvent(QMouseEvent* event);

    // ---- state shared by every editor
    void setDragDropEditing(bool on);
    static bool dragDropEditing() { return dragDropEditing_; }
    static void setAutoSelect(bool on) { autoSelect_ = on; }
    static bool autoSelect() { return autoSelect_; }
    static void setUndoMode(int mode) { undoMode_ = mode; }
    static int undoMode() { return undoMode_; }
    static void setColorScheme(const CodeEditColorScheme& scheme);
    static const CodeEditColorScheme& colorScheme() { return currentColorScheme_; }
    static QList<CodeEditColorScheme> colorSchemes();
    static int macroState() { return macroState_; }
    static void pauseMacro();
    static void resumeMacro();
    static void stopMacro();

    // ---- delimiters, tips, syntax check
    // The delimiter nearest the caret and its partner: `first` at the opening one (after the closing
    // one when searching backwards), `second` after the partner (at it, backwards).
    void findMate(QCodeBufferPosition& first, QCodeBufferPosition& second, QChar& openChar, QChar& closeChar,
                  bool limited, bool& found);
    void updateMateMatch(QChar c);
    bool isMateShown() const { return mateShown_; }
    QCodeBufferPosition mateOpen() const { return mateOpen_; }
    QCodeBufferPosition mateClose() const { return mateClose_; }
    virtual void showTip(const QPoint& point);
    void addTipText(const QString& text);
    const QString& pendingTipText() const { return tipText_; }
    CodeEditTip* tip() const { return tip_; }

    // The "Go To Line" question as gotoLine() asks it, not yet shown.
    QInputDialog* makeGotoLineDialog(QWidget* parent);

    // ---- keys and macros
    // Key code (the key with its Shift, Ctrl and Alt bits) to the slot it runs, as SLOT() writes it.
    const QMap<int, const char*>& keyMap() const { return keyMap_; }
    void bindKey(int code, const char* slot) { keyMap_.insert(code, slot); }
    // A key press's code: its key with the Shift, Ctrl and Alt bits (no keypad or Meta bit).
    static int keyCodeOf(const QKeyEvent* event);
    // The slot a macro command number runs ("" for none).
    static const char* commandSlot(int command);
    void recordMacroStep(int command);
    void recordMacroStep(int command, const QString& text);
    static void startMacro();
    static void cancelMacro();
    static const QList<CodeEditMacroStep>& macroSteps() { return macro_; }
    // The template hook: the word before the caret and its columns; true when it expanded one.
    virtual bool expandTemplateAt(const QString& word, int start, int end);

    // ---- the commands' helpers
    void deleteSelection();
    void smartIndent(bool force);
    void indentLine(int line);
    void outdentLine(int line);
    void insertWhitespace(QCodeBufferPosition position, int width, bool record);
    void widenWhitespaceAt(bool useTabs, QCodeBufferPosition position, int width, bool record);
    void cutMarkedLines(bool append);
    virtual void uppercaseSelection();
    virtual void lowercaseSelection();
    virtual void switchcaseSelection();
    virtual void uppercaseChar();
    virtual void lowercaseChar();
    virtual void switchcaseChar();
    void gotoPosition(int column, int line);

    // ---- what the editors reach outside themselves
    // The bookmarks pane (Mark All adds its bookmarks there) and the clipboard ring, one of each
    // for every editor; without a pane Mark All sets the lines' bookmarks itself.
    static void setBookmarks(CodeEditBookmarks* pane) { bookmarks_ = pane; }
    static void setClipboardRing(CodeEditClipboardRing* ring) { clipboardRing_ = ring; }
    // The find dialog open over this editor, null when none is.
    void setFindDialog(CodeEditFindDialog* dialog) { findDialog_ = dialog; }
    CodeEditFindDialog* findDialog() const { return findDialog_; }
    const QRegularExpression& lastSearch() const { return searchRegExp_; }

public Q_SLOTS:
    virtual void setText(const QString& text);
    virtual bool saveAs();
    bool save() override;
    bool close(bool alsoDelete) override;
    bool saveAndClose();
    virtual void clear();
    virtual void toggleReadOnly();
    virtual void print() {}
    virtual void help();
    virtual void checkSyntax();
    virtual void increaseTextSize();
    virtual void decreaseTextSize();
    virtual void viewWhitespace();
    virtual void ensureCaretVisible(bool centre);
    void ensureCaretVisible() { ensureCaretVisible(false); }
    virtual void setTopLine(int line);
    virtual void setLeftColumn(int column);
    virtual void gotoLine();
    virtual void gotoLine(int line);
    virtual void scrollWindow(int lines);
    virtual void downLine();
    virtual void scrollUp() { scrollWindow(1); }
    virtual void scrollDown() { scrollWindow(-1); }
    virtual void scrollTop() { setTopLine(caret_.line); }
    virtual void scrollMiddle() { setTopLine(caret_.line - visibleLines_ / 2); }
    virtual void scrollBottom() { setTopLine(caret_.line - visibleLines_ + 1); }
    virtual void undo();
    virtual void redo();
    virtual void undoAll();
    virtual void redoAll();
    virtual void bookmarkFirst();
    virtual void bookmarkLast();
    virtual void deleteBreakpoint();
    virtual void toggleBreakpoint();
    virtual void toggleBreakpointEnable();
    virtual void setOverwrite(bool on);
    virtual void overwriteToggle() { setOverwrite(!overwriteMode_); }
    virtual void setMarginsEnabled(bool on) { fenceEnabled_ = on; }
    virtual void setTopMargin(int lines) { fenceTop_ = lines; }
    virtual void setBottomMargin(int lines) { fenceBottom_ = lines; }
    virtual void setLeftMargin(int columns) { fenceLeft_ = columns; }
    virtual void setRightMargin(int columns) { fenceRight_ = columns; }
    virtual void linesChanged();
    virtual void selectWord() { selectWordAt(true); }
    QString makeString(const QString& text);
    QString makeComment(const QString& text);
    QString makeHTML(const QString& text);
    void blinkSlot();
    void mouseTick();

    // ---- movement and selection
    virtual void charLeft();
    virtual void charLeftExtend();
    virtual void charRight();
    virtual void charRightExtend();
    virtual void wordLeft();
    virtual void wordLeftExtend();
    virtual void wordRight();
    virtual void wordRightExtend();
    virtual void lineUp();
    virtual void lineUpExtend();
    virtual void lineDown();
    virtual void lineDownExtend();
    virtual void lineStart();
    virtual void lineStartExtend();
    virtual void lineEnd();
    virtual void lineEndExtend();
    virtual void lineIndent();
    virtual void lineOutdent();
    virtual void lineNextEnd();
    virtual void pageUp();
    virtual void pageUpExtend();
    virtual void pageDown();
    virtual void pageDownExtend();
    virtual void documentStart();
    virtual void documentStartExtend();
    virtual void documentEndExtend();
    virtual void documentEnd();
    virtual void topOfWindow();
    virtual void topOfWindowExtend();
    virtual void bottomOfWindow();
    virtual void bottomOfWindowExtend();
    virtual void selectAll();
    virtual void selectLine();
    virtual void selectWordAt(bool nearest);
    virtual void matchDelimiter();
    virtual void matchDelimiterExtend();
    virtual void limitCursor();
    virtual void textStart();

    // ---- keys, macros, templates
    virtual void playMacro();
    void expandTemplate();

    // ---- deletion, line breaks, indentation
    virtual void deleteBack();
    virtual void deleteForward();
    virtual void deleteWordLeft();
    virtual void deleteWordRight();
    virtual void del();
    virtual void enter();
    virtual void tab();
    virtual void backtab();

    // ---- clipboard, undo, case, comments, bookmarks
    virtual void cutSelection(bool append);
    virtual void cut();
    virtual void cutAppend();
    virtual void cutLine(bool append);
    virtual void cutLines();
    virtual void cutLinesAppend();
    virtual void cutMarked();
    virtual void cutMarkedAppend();
    virtual void copy(bool append);
    virtual void copy();
    virtual void copyAppend();
    virtual void copyLine(bool append);
    virtual void copyLines();
    virtual void copyLinesAppend();
    virtual void copyMarked();
    virtual void copyMarkedAppend();
    virtual void paste();
    virtual void pasteAsString();
    virtual void pasteAsComment();
    virtual void pasteAsHTML();
    virtual void pasteAll();
    virtual void cycleClipboardRing();
    virtual void insertFile();
    virtual void cast(const QString& type);
    virtual void commentSelection();
    virtual void uncommentSelection();
    virtual void uppercase();
    virtual void lowercase();
    virtual void switchcase();
    virtual void bookmarkToggle();
    virtual void bookmarkNext();
    virtual void bookmarkPrev();
    virtual void bookmarkClearAll();

    // ---- line and block commands
    virtual void sortAscending();
    virtual void sortDescending();
    virtual void alignLeft();
    virtual void alignRight();
    virtual void center();
    virtual void columnize();
    virtual void tabify();
    virtual void untabify();
    virtual void deleteLine();
    virtual void deleteWord();
    virtual void deleteStartOfLine();
    virtual void deleteEndOfLine();
    virtual void deleteSentence();
    virtual void joinLine();
    virtual void transposeLines();
    virtual void transposeWords();
    virtual void findNextFunction() {}
    virtual void findPrevFunction() {}
    virtual void gotoFunction() {}

    // ---- find and replace
    // Searches from the caret (the position is not read) and selects the match.
    virtual bool find(QCodeBufferPosition from, const QString& text, bool regularExpression, bool wholeWord,
                      bool matchCase, bool searchUp, bool interactive, bool wrap);
    virtual void findAgain();
    virtual void replaceNext();
    virtual void replaceAll();
    virtual void markAll();
    virtual void findNext();
    virtual void findPrev();
    virtual void findNextSelected();
    virtual void findPrevSelected();

Q_SIGNALS:
    void finished();
    void editorFocused();
    void message(const QString& text);
    void note(const QString& text);
    void dataTipRequested(CodeEdit* editor, int line, const QString& word);
    void marginTipRequested(CodeEdit* editor, int line);
    void renamed(Edit* editor);
    void saved(Edit* editor);
    void numberOfLinesChanged(int line, int count);
    void readOnlyFileEdit();
    void help(const QString& word);
    void textCut(const QString& text);
    void textCopied(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A press with Ctrl alone; the editor selects the word there as a double click does.
    virtual void pressAgainEvent(QMouseEvent* event);

    // ---- painting
    void drawContents(QPainter* painter);
    void drawLine(QPainter* painter, int line, QCodeLine* record);
    void drawSelection(QPainter* painter, int line, const QColor& colour);
    void drawMateMarkers(QPainter* painter);
    void drawMateMarker(QPainter* painter, QCodeBufferPosition position);
    void drawMarginIcon(QPainter* painter, int line, const QImage& image);
    void drawCaret(QPainter* painter, QCodeBufferPosition position);
    void toggleCaret(QCodeBufferPosition position);
    void setCaretEnabled(bool on, QCodeBufferPosition position);
    QRect caretRect(QCodeBufferPosition position) const;
    void repaintAllLater();
    void updateFontMetrics();
    void computeVisibleArea();
    void layoutScrollBars();
    void keepCaretInView();
    void pageUpBy(int flags);
    void pageDownBy(int flags);
    bool searchLines(const class QRegularExpression& expression, int& line, int& column, bool forward, int& budget);
    int mateMatchingSetting() const;

    // ---- the commands' steps
    void moveCharLeft(int flags);
    void moveCharRight(int flags);
    void moveWordLeft(int flags);
    void moveWordRight(int flags);
    void moveLineUp(int flags);
    void moveLineDown(int flags);
    void smartLineStart(int flags);
    void moveTo(QCodeBufferPosition position, int flags);
    void gotoMate(bool extend);
    void pasteText(int command, const QString& text, const QString& note);
    // Lines from `from` on take the texts, each changed line one replacement; `olds`, when given,
    // are the lines' present texts.
    void rewriteLines(int from, const QStringList& texts, const QStringList* olds = nullptr);
    void sortLines(bool descending);
    void alignLines(int mode);
    void retabLines(bool tabs);
    void convertCase(int kind, QChar (*convert)(QChar));
    void convertCharAtCaret(int kind, QChar (*convert)(QChar));
    void replaceOrMark(bool replacing);
    bool keyCommand(QKeyEvent* event);
    void typeText(QKeyEvent* event, const QString& text);
    bool expandTemplateOnSpace();

    // Commands that move the caret over many lines hold one of these: the window follows the caret
    // once, where it ends, rather than at every step.
    class QuietCaret {
    public:
        explicit QuietCaret(CodeEdit* editor) : editor(editor) { ++editor->quietCaret_; }
        ~QuietCaret()
        {
            if (--editor->quietCaret_ == 0)
                editor->ensureCaretVisible(false);
        }
        QuietCaret(const QuietCaret&) = delete;
        QuietCaret& operator=(const QuietCaret&) = delete;

    private:
        CodeEdit* editor;
    };

    // While a command runs it holds one of these: its number is recorded only when no other command
    // is running, and the commands it runs record nothing.
    class Command {
    public:
        Command(CodeEdit* editor, int number);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;
    };

    // ---- members
    CodeEditParser* parser_ = nullptr;
    CodeSyntaxChecker* syntaxChecker_ = nullptr;
    int documentState_ = Editable;
    CodeEditOptions options_;
    int transactionFlags_ = 0;
    int transactionDepth_ = 0;
    QCodeBufferPosition transactionStartCaret_;
    CodeEditTransaction* openTransaction_ = nullptr;
    int loadedFileSize_ = -1;
    int loadedLineCount_ = -1;
    bool mateShown_ = false;
    QCodeBufferPosition mateOpen_, mateClose_;
    QChar mateOpenChar_, mateCloseChar_;
    QCodeBuffer buffer_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    QScrollBar* hScrollBar_ = nullptr;
    QScrollBar* vScrollBar_ = nullptr;
    QFrame* scrollCorner_ = nullptr;
    int ascent_ = 0;
    int topLine_ = 0;
    int lineHeight_ = 1;
    int leftColumn_ = 0;
    int charWidth_ = 1;
    Path filePath_;
    CodeEditTip* tip_ = nullptr;
    QList<CodeEditTransaction*> undoList_, redoList_;
    CodeEditTransaction* savePoint_ = nullptr;
    bool mouseInside_ = false;
    QPoint lastMousePos_;
    bool mouseMoved_ = false;
    QTimer mouseTimer_;
    bool showWhitespace_ = false;
    int visibleLines_ = 1;
    int visibleColumns_ = 0;
    QCodeBufferPosition caret_;
    CodeEditRange selection_;
    CodeEditRange selectionOrigin_{0, 0, 0, 0};
    QCodeBufferPosition goalPosition_;
    QFont textFont_;
    std::array<QFont, 8> styleFonts_;
    std::array<QFont, 8> printStyleFonts_;
    QFont marginFont_;
    int marginDigitWidth_ = 0;
    bool hasFile_ = false;
    QTimer blinkTimer_;
    bool caretDrawn_ = false;
    bool caretEnabled_ = false;
    int mouseSelectionMode_ = 0;
    QCodeBufferPosition dragOrigin_;
    bool dragCaretShown_ = false;
    bool pressedInMargin_ = false;
    QPoint pressPos_;
    int highlightedLine_ = -1;
    int marginWidth_ = kDefaultMarginWidth;
    bool highlightLines_ = false;
    int lineNumberMode_ = 0;
    int errorHighlightMode_ = 3;
    QImage paintBuffer_;
    bool repaintAll_ = true;
    QString tipText_;
    bool caretInTopFence_ = false, caretInBottomFence_ = false;
    PrintLayout printLayout_;
    int linesPerPage_ = 0;
    QFont printFont_;
    int printLineHeight_ = 0, printAscent_ = 0;
    bool replaying_ = false;  // undo and redo replay with recording off
    int quietCaret_ = 0;      // QuietCaret objects alive
    QMap<int, const char*> keyMap_;
    QRegularExpression searchRegExp_;    // the expression of the last find
    QRegularExpressionMatch searchMatch_;  // and its match, for the captures of a replacement
    CodeEditFindDialog* findDialog_ = nullptr;
    QElapsedTimer dragScrollTime_;  // invalid until the first paced scroll: the first comes at once
    // Per style font: whether each Latin-1 character is exactly one cell wide, so that a run of them
    // can be drawn with one call.
    std::array<std::array<bool, 256>, 8> cellExact_{};

    static constexpr int kDefaultMarginWidth = 30;

    static bool overwriteMode_;
    static bool fenceEnabled_;
    static int fenceTop_, fenceBottom_, fenceLeft_, fenceRight_;
    static bool dragDropEditing_;
    static bool autoSelect_;
    static int undoMode_;
    static int macroState_;
    static CodeEditColorScheme currentColorScheme_;
    static QList<CodeEditMacroStep> macro_;
    static int commandDepth_;
    static CodeEditBookmarks* bookmarks_;
    static CodeEditClipboardRing* clipboardRing_;
    static int schemeChanges_;  // counts setColorScheme calls: each editor repaints on its next paint
    int paintedSchemeChanges_ = -1;

private:
    void fillKeyMap();
    void dropTransactions(QList<CodeEditTransaction*>& list);
    void replayStep(bool forward);
    void replayAll(bool forward);
    void discardRedo();
    void doInsert(QCodeBufferPosition position, const QString& text, bool record);
    void doDelete(QCodeBufferPosition from, QCodeBufferPosition to, bool record);
    void doFill(QCodeBufferPosition position);
    void record(CodeEditTransaction* into, class CodeEditAction* action);
    bool writeDocument(const Path& path);
    void stopMouseSelection();
    QString displayCells(const QCodeLine* record, int needed, bool markSpaces, bool* complete) const;
};

// The tool tip of an editor inside a main window: asks the editor whether a tip is due at a point.
class CodeEditTip {
public:
    explicit CodeEditTip(CodeEdit* editor) : editor(editor) {}
    void maybeTip(const QPoint& point) { editor->showTip(point); }

private:
    CodeEdit* editor;
};

// The editors' fixed-pitch font: "Courier New", "courier", then the fixed-pitch families a Linux
// desktop has (Liberation Mono, DejaVu Sans Mono) and the Monospace hint.
QFont editorFixedFont(int pointSize);
