#pragma once
// The IDE's editor of binary files and memory images: a frame that paints a hex dump (an address
// column, sixteen bytes a line as hex digits and as characters) over a BinaryEditModel, and the
// Edit interface through which the main window opens, saves, closes and tracks it.
//
// Keys go through the editor's key map (Qt 6 key codes with Shift, Ctrl and Alt added); other keys
// type a hex digit in the hex pane or a character in the character pane. Its three commands with
// keys (Toggle Extend File Ctrl+E, Toggle Text Hex Ctrl+T, Go to Line Ctrl+G) are actions of the
// editor that reach only the editor holding the focus, so that several editors never make their
// keys ambiguous. The caret is painted in paintEvent (in the exclusive-or of the button and text
// colours) and blinks at half the cursor flash time; no blinking when that time is 0.
//
// Failures reach the user in message boxes: a file that cannot be read ("Can't open <file> for
// reading" with the reader's reason; the editor keeps its path and bytes) and a save that did not
// write ("Can not save file!\nTry Save As.", object name "Save Warning").
#include <QByteArray>
#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/qt/path.h"
#include "ide/editors/binary/binaryeditmodel.h"
#include "ide/editors/codeedit/edit.h"

class QAction;
class QScrollBar;

class BinaryEdit : public QFrame, public Edit {
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
    Q_PROPERTY(bool canEdit READ canEdit)
public:
    // The object name is always "$ide_binary_edit" (the name is not used). An empty path gives an
    // empty, unnamed buffer.
    BinaryEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, const Path& path);
    ~BinaryEdit() override;

    // ---- Edit
    Path fileName() const override;
    void setDocumentState(ModState, bool) override {}
    bool load(const Path& file) override;
    bool isModified() const override;
    bool isReadOnly() const override;
    bool canEdit() const override { return true; }
    // "At %04X" with the caret's address.
    QString positionText() const override;
    bool close(bool alsoDelete) override;
    void setCaption(const QString& caption) override;
    bool isCommandEnabled(int command) override;

    // From the history: the Edit menu and the Undo and Redo buttons follow them.
    bool canUndo() const { return state.canUndo(); }
    bool canRedo() const { return state.canRedo(); }

    // Names the buffer (the main window names a new one "Binary<n>.bin"); the caption follows.
    void setPath(const Path& path);

    // What the main window's Open As Binary does: an editor over the file, or null (the editor made
    // for it deleted again, the reason shown by load) when the file cannot be read.
    static BinaryEdit* openFile(QWidget* parent, const Path& path, ModState state);
    // What its New Binary File does (the memory window then hands it its bytes through setData): an
    // empty editor named "Binary<number>.bin", its caption that name.
    static BinaryEdit* newFile(QWidget* parent, int number);

    BinaryEditModel& model() { return state; }
    const BinaryEditModel& model() const { return state; }
    QAction* toggleExtendFileAction() const { return extendAction; }
    QAction* toggleTextHexAction() const { return textHexAction; }
    QAction* goToLineAction() const { return goToAction; }
    QScrollBar* scrollBar() const { return bar; }
    bool isCaretDrawn() const { return caretDrawn; }

    QSize sizeHint() const override;

    // The cell geometry of the widget font.
    struct Geometry {
        int charWidth = 0;
        int lineHeight = 0;
        int ascent = 0;
        int addressDigits = 4;
        int addressWidth = 0;  // A: digits·cw + 15
        // What the character pane shows for each byte value: the character, or '?' for control
        // codes and for characters the font does not draw one cell wide.
        QString shown;
        int hexX(int column) const { return addressWidth + 20 + 3 * column * charWidth; }
        int charPaneX() const { return addressWidth + 35 + 48 * charWidth; }
        int charX(int column) const { return charPaneX() + column * charWidth; }
    };
    const Geometry& geometry() const { return cells; }
    // The address under a point of the widget, and the pane it lies in; false for no hit.
    bool hitTest(const QPoint& point, uint32_t* address, bool* textPane, bool* lowDigit) const;

public Q_SLOTS:
    void setData(QByteArray* data);
    void del();
    void undo();
    void redo();
    void paste();
    void selectAll();
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll();
    void deleteBack();
    void deleteForward();
    void charLeft();
    void charLeftExtend();
    void charRight();
    void charRightExtend();
    void wordLeft();
    void wordLeftExtend();
    void wordRight();
    void wordRightExtend();
    void lineStart();
    void lineStartExtend();
    void lineEnd();
    void lineEndExtend();
    void lineUp();
    void lineUpExtend();
    void lineDown();
    void lineDownExtend();
    void sectorUp();
    void sectorUpExtend() {}
    void sectorDown();
    void sectorDownExtend() {}
    void pageUp();
    void pageUpExtend() {}
    void pageDown();
    void pageDownExtend() {}
    void documentEnd();
    void documentEndExtend();
    void documentStart();
    void documentStartExtend();
    void scrollUp();
    void scrollDown();
    void scrollWindow(int lines);
    void setTopLine(int line);
    void toggleTextHex();
    void find();
    void findAddress(unsigned int address);
    void findNextValue(unsigned int value);
    void findNextValue(const QString& text);
    bool save() override;
    bool saveAs();
    bool saveAs(const Path& path);
    bool saveAndClose();
    void blinkSlot();
    void toggleReadOnly();
    void toggleOverwrite();
    void toggleExtendFile();
    void gotoLine();
    void findNext();

Q_SIGNALS:
    void renamed(Edit* editor);
    void saved(Edit* editor);
    // The editor's state may have changed (caret, size, modified).
    void finished();
    void editorFocused();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    using Slot = void (BinaryEdit::*)();
    // Runs a model operation, then brings the view up to date (scroll bar, repaint) and, when asked,
    // emits finished().
    void apply(const std::function<void()>& work, bool announce = true);
    void sync();
    void updateGeometryCells();
    void drawContents(QPainter& p);
    void drawCaret(QPainter& p);
    QRect caretRect() const;
    void restartBlink();
    void mouseAt(const QPoint& point, bool keepAnchor, bool onlyWhenMoved);
    void showSaveWarning(const QString& text);
    void showLoadWarning(const Path& file, const QString& reason);
    bool saveToFile(const Path& path);
    void fillKeyMap();

    BinaryEditModel state;
    Geometry cells;
    QScrollBar* bar = nullptr;
    QPixmap offscreen;
    bool dirty = true;
    bool caretDrawn = false;
    int focusCount = 0;
    int wheelRest = 0;
    QTimer blink;
    QHash<int, Slot> keyMap;
    QAction* extendAction = nullptr;
    QAction* textHexAction = nullptr;
    QAction* goToAction = nullptr;
    bool menuOpen = false;
};
