#include "ide/editors/binary/binaryedit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <array>

#include "core/widgets/slotguard.h"
#include "ide/actions/actions.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/binary/binaryedit_limits.h"
#include "ide/frame/base/varnelpopupmenu.h"

namespace {

// The main window's command numbers this editor serves: save, save as, 6, 7, find, find next,
// paste, undo, redo, the caret and bookmark commands, toggle read-only. It has no copy (16).
constexpr std::array kEnabledCommands{2, 3, 6, 7, 22, 23, 29, 38, 39, 44, 46, 48, 50, 56, 58, 67, 69, 71, 74, 111};

QString captionOf(const Path& path) { return path.isEmpty() ? QString() : QFileInfo(path.nativePath()).fileName(); }

}  // namespace

BinaryEdit::BinaryEdit(QWidget* parent, const char*, Qt::WindowFlags flags, const Path& path)
    : QFrame(parent, flags), state(std::make_unique<FileBinaryEdit>(path))
{
    setObjectName(QStringLiteral("$ide_binary_edit"));
    setWindowTitle(captionOf(path));
    // The widget paints every pixel itself, through its off-screen picture.
    setAttribute(Qt::WA_OpaquePaintEvent);

    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(kBinaryPointSize);
    font.setKerning(false);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);

    bar = new QScrollBar(Qt::Vertical, this);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, int(state.buffer().size() / kBytesPerLine));
    connect(bar, &QScrollBar::valueChanged, this, &BinaryEdit::setTopLine);

    state.clearHistory();
    state.lastSearch.clear();
    fillKeyMap();

    const auto makeAction = [this](const char* name, const QString& text, const QString& menuText, const char* keys,
                                   const char* icon, bool toggle, void (BinaryEdit::*slot)()) {
        auto* a = new VarnelAction(text, QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(icon))), menuText,
                                   QKeySequence(QString::fromLatin1(keys)), this, name, toggle);
        // The key reaches only the editor that holds the focus: two editors never compete for it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    extendAction = makeAction("edit-toggle-extend-file", QStringLiteral("Toggle Extend File"),
                              QStringLiteral("Toggle Extend File"), "Ctrl+E", "expand", true, &BinaryEdit::toggleExtendFile);
    textHexAction = makeAction("edit-toggle-text-hex", QStringLiteral("Toggle Text Hex"),
                               QStringLiteral("Toggle Text input mode"), "Ctrl+T", "text-size", true,
                               &BinaryEdit::toggleTextHex);
    goToAction = makeAction("edit-go-to-line", QStringLiteral("Go to Line"), QStringLiteral("&Go to Line"), "Ctrl+G",
                            "jump", false, &BinaryEdit::gotoLine);

    // Fixed size follows read-only; a writable buffer starts growable.
    state.buffer().setFixedSize(state.buffer().isReadOnly());
    updateGeometryCells();

    blink.setSingleShot(true);
    connect(&blink, &QTimer::timeout, this, &BinaryEdit::blinkSlot);
    restartBlink();
}

BinaryEdit::~BinaryEdit() = default;

void BinaryEdit::fillKeyMap()
{
    const int shift = int(Qt::ShiftModifier);
    const int ctrl = int(Qt::ControlModifier);
    const std::initializer_list<std::pair<int, Slot>> keys = {
        {Qt::Key_Backspace, &BinaryEdit::deleteBack},
        {Qt::Key_Delete, &BinaryEdit::del},
        {ctrl | Qt::Key_Down, &BinaryEdit::scrollUp},
        {ctrl | Qt::Key_Up, &BinaryEdit::scrollDown},
        {Qt::Key_Home, &BinaryEdit::lineStart},
        {shift | Qt::Key_Home, &BinaryEdit::lineStartExtend},
        {Qt::Key_End, &BinaryEdit::lineEnd},
        {shift | Qt::Key_End, &BinaryEdit::lineEndExtend},
        {ctrl | Qt::Key_Home, &BinaryEdit::documentStart},
        {ctrl | shift | Qt::Key_Home, &BinaryEdit::documentStartExtend},
        {ctrl | Qt::Key_End, &BinaryEdit::documentEnd},
        {ctrl | shift | Qt::Key_End, &BinaryEdit::documentEndExtend},
        {ctrl | Qt::Key_Left, &BinaryEdit::wordLeft},
        {ctrl | shift | Qt::Key_Left, &BinaryEdit::wordLeftExtend},
        {ctrl | Qt::Key_Right, &BinaryEdit::wordRight},
        {ctrl | shift | Qt::Key_Right, &BinaryEdit::wordRightExtend},
        {Qt::Key_Left, &BinaryEdit::charLeft},
        {shift | Qt::Key_Left, &BinaryEdit::charLeftExtend},
        {Qt::Key_Right, &BinaryEdit::charRight},
        {shift | Qt::Key_Right, &BinaryEdit::charRightExtend},
        {Qt::Key_Up, &BinaryEdit::lineUp},
        {shift | Qt::Key_Up, &BinaryEdit::lineUpExtend},
        {Qt::Key_Down, &BinaryEdit::lineDown},
        {shift | Qt::Key_Down, &BinaryEdit::lineDownExtend},
        {Qt::Key_PageUp, &BinaryEdit::pageUp},
        {shift | Qt::Key_PageUp, &BinaryEdit::pageUpExtend},
        {ctrl | Qt::Key_PageUp, &BinaryEdit::sectorUp},
        {ctrl | shift | Qt::Key_PageUp, &BinaryEdit::sectorUpExtend},
        {Qt::Key_PageDown, &BinaryEdit::pageDown},
        {shift | Qt::Key_PageDown, &BinaryEdit::pageDownExtend},
        {ctrl | Qt::Key_PageDown, &BinaryEdit::sectorDown},
        {ctrl | shift | Qt::Key_PageDown, &BinaryEdit::sectorDownExtend},
        {Qt::Key_Insert, &BinaryEdit::toggleOverwrite},
        {shift | Qt::Key_Insert, &BinaryEdit::paste},
        {ctrl | Qt::Key_V, &BinaryEdit::paste},
    };
    for (const auto& [code, slot] : keys)
        keyMap.insert(code, slot);
}

// ---- the Edit interface

Path BinaryEdit::fileName() const { return state.buffer().path(); }
bool BinaryEdit::isModified() const { return state.buffer().isModified(); }
bool BinaryEdit::isReadOnly() const { return state.buffer().isReadOnly(); }

QString BinaryEdit::positionText() const
{
    return QStringLiteral("At ") + QStringLiteral("%1").arg(state.caret, kMinAddressDigits, 16, QLatin1Char('0')).toUpper();
}

bool BinaryEdit::close(bool alsoDelete)
{
    if (querySave() == -1)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QWidget::close();
}

void BinaryEdit::setCaption(const QString& caption) { setWindowTitle(caption); }

bool BinaryEdit::isCommandEnabled(int command)
{
    // Undo and Redo while the history has a step for them.
    if (command == 38)
        return canUndo();
    if (command == 39)
        return canRedo();
    return std::find(kEnabledCommands.begin(), kEnabledCommands.end(), command) != kEnabledCommands.end();
}

void BinaryEdit::setPath(const Path& path)
{
    state.buffer().setPath(path);
    setCaption(captionOf(path));
}

// ---- bringing the view up to date

void BinaryEdit::apply(const std::function<void()>& work, bool announce)
{
    guarded("BinaryEdit", work);
    sync();
    if (announce)
        emit finished();
}

void BinaryEdit::sync()
{
    const QSignalBlocker quiet(bar);
    bar->setRange(0, int(state.buffer().size() / kBytesPerLine));
    bar->setValue(int(state.top / kBytesPerLine));
    if (cells.addressDigits != std::max(kMinAddressDigits, int(QString::number(state.buffer().size(), 16).size())))
        updateGeometryCells();
    if (extendAction) {
        extendAction->setChecked(!state.buffer().isFixedSize());
        textHexAction->setChecked(state.textMode);
    }
    dirty = true;
    update();
}

// ---- slots

void BinaryEdit::setData(QByteArray* data)
{
    apply([&] { state.setData(data ? *data : QByteArray()); });
}

void BinaryEdit::del() { apply([this] { state.del(); }); }
void BinaryEdit::undo() { apply([this] { state.undo(); }, false); }
void BinaryEdit::redo() { apply([this] { state.redo(); }, false); }
void BinaryEdit::selectAll() { apply([this] { state.selectAll(); }); }
void BinaryEdit::bookmarkToggle() { apply([this] { state.bookmarkToggle(); }, false); }
void BinaryEdit::bookmarkNext() { apply([this] { state.bookmarkNext(); }); }
void BinaryEdit::bookmarkPrev() { apply([this] { state.bookmarkPrev(); }); }
void BinaryEdit::bookmarkFirst() { apply([this] { state.bookmarkFirst(); }); }
void BinaryEdit::bookmarkLast() { apply([this] { state.bookmarkLast(); }); }
void BinaryEdit::bookmarkClearAll() { apply([this] { state.bookmarkClearAll(); }, false); }
void BinaryEdit::deleteBack() { apply([this] { state.deleteBack(); }); }

void BinaryEdit::deleteForward()
{
    del();
    emit finished();
}

void BinaryEdit::charLeft() { apply([this] { state.charLeft(); }); }
void BinaryEdit::charLeftExtend() { apply([this] { state.charLeftExtend(); }); }
void BinaryEdit::charRight() { apply([this] { state.charRight(); }); }
void BinaryEdit::charRightExtend() { apply([this] { state.charRightExtend(); }); }
void BinaryEdit::wordLeft() { apply([this] { state.wordLeft(); }); }
void BinaryEdit::wordLeftExtend() { apply([this] { state.wordLeftExtend(); }); }
void BinaryEdit::wordRight() { apply([this] { state.wordRight(); }); }
void BinaryEdit::wordRightExtend() { apply([this] { state.wordRightExtend(); }); }
void BinaryEdit::lineStart() { apply([this] { state.lineStart(); }); }
void BinaryEdit::lineStartExtend() { apply([this] { state.lineStartExtend(); }); }
void BinaryEdit::lineEnd() { apply([this] { state.lineEnd(); }); }
void BinaryEdit::lineEndExtend() { apply([this] { state.lineEndExtend(); }); }
void BinaryEdit::lineUp() { apply([this] { state.lineUp(); }); }
void BinaryEdit::lineUpExtend() { apply([this] { state.lineUpExtend(); }); }
void BinaryEdit::lineDown() { apply([this] { state.lineDown(); }); }
void BinaryEdit::lineDownExtend() { apply([this] { state.lineDownExtend(); }); }
// Sector moves do not announce themselves.
void BinaryEdit::sectorUp() { apply([this] { state.sectorUp(); }, false); }
void BinaryEdit::sectorDown() { apply([this] { state.sectorDown(); }, false); }
void BinaryEdit::pageUp() { apply([this] { state.pageUp(); }); }
void BinaryEdit::pageDown() { apply([this] { state.pageDown(); }); }
void BinaryEdit::documentEnd() { apply([this] { state.documentEnd(); }); }
void BinaryEdit::documentEndExtend() { apply([this] { state.documentEndExtend(); }); }
void BinaryEdit::documentStart() { apply([this] { state.documentStart(); }); }
void BinaryEdit::documentStartExtend() { apply([this] { state.documentStartExtend(); }); }
void BinaryEdit::scrollUp() { scrollWindow(1); }
void BinaryEdit::scrollDown() { scrollWindow(-1); }

void BinaryEdit::scrollWindow(int lines)
{
    const int64_t line = int64_t(state.top / kBytesPerLine) + lines;
    if (line < 0 || line > int64_t(kMaxBinaryBytes / kBytesPerLine))
        return;
    setTopLine(int(line));
}

void BinaryEdit::setTopLine(int line)
{
    if (line < 0 || state.top == uint32_t(line) * kBytesPerLine)
        return;
    state.setTopLine(line);
    sync();
}

void BinaryEdit::toggleTextHex()
{
    state.textMode = !state.textMode;
    sync();
}

void BinaryEdit::findAddress(unsigned int address) { apply([&] { state.findAddress(address); }); }
void BinaryEdit::findNextValue(unsigned int value) { apply([&] { state.findNextValue(value); }); }
void BinaryEdit::findNextValue(const QString& text) { apply([&] { state.findNextValue(text); }); }
void BinaryEdit::findNext() { apply([this] { state.findNext(); }); }

void BinaryEdit::toggleReadOnly() { apply([this] { state.toggleReadOnly(); }); }

void BinaryEdit::toggleOverwrite()
{
    BinaryEditModel::insertMode = !BinaryEditModel::insertMode;
    // Every binary editor shows the mode's caret.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* other = qobject_cast<BinaryEdit*>(w))
            other->update();
}

void BinaryEdit::toggleExtendFile() { apply([this] { state.toggleExtendFile(); }, false); }

// ---- events

bool BinaryEdit::event(QEvent* e)
{
    // The editor's own keys win over the main window's shortcuts while it holds the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int code = k->key() | int(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (keyMap.contains(code)) {
            e->accept();
            return true;
        }
    }
    return QFrame::event(e);
}

void BinaryEdit::keyPressEvent(QKeyEvent* e)
{
    guarded("BinaryEdit::keyPressEvent", [&] {
        const Qt::KeyboardModifiers mods = e->modifiers();
        const int code = e->key() | int(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        const auto bound = keyMap.constFind(code);
        if (bound != keyMap.constEnd()) {
            (this->*bound.value())();
            e->accept();
            caretDrawn = true;
            restartBlink();
            update();
            emit finished();
            return;
        }
        const QString text = e->text();
        if (state.buffer().isReadOnly() || text.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            e->ignore();
            return;
        }
        const char16_t c = text.at(0).unicode();
        bool taken = false;
        if (state.textMode) {
            if (c != 0 && c < 256)
                taken = state.typeCharacter(uint8_t(c));
        } else {
            const int digit = (c >= '0' && c <= '9') ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit >= 0)
                taken = state.typeHexDigit(digit);
        }
        if (!taken) {
            e->ignore();
            return;
        }
        e->accept();
        caretDrawn = true;
        restartBlink();
        sync();
        emit finished();
    });
}

void BinaryEdit::mouseAt(const QPoint& point, bool keepAnchor, bool onlyWhenMoved)
{
    uint32_t address = 0;
    bool textPane = false;
    bool lowDigit = false;
    if (!hitTest(point, &address, &textPane, &lowDigit))
        return;
    if (onlyWhenMoved && address == state.caret)
        return;
    caretDrawn = true;
    apply([&] {
        state.clickAt(address, keepAnchor);
        state.textMode = textPane;
        state.highNibble = textPane || !lowDigit;
    });
    restartBlink();
}

void BinaryEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        mouseAt(e->position().toPoint(), e->modifiers() & Qt::ShiftModifier, false);
    e->accept();
}

void BinaryEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::NoButton)
        mouseAt(e->position().toPoint(), true, true);
    e->accept();
}

void BinaryEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        mouseAt(e->position().toPoint(), true, true);
    e->accept();
}

void BinaryEdit::wheelEvent(QWheelEvent* e)
{
    // Whole notches of 120 units; smaller steps add up.
    wheelRest += e->angleDelta().y();
    while (wheelRest >= 120) {
        bar->setValue(bar->value() - kWheelLines);
        wheelRest -= 120;
    }
    while (wheelRest <= -120) {
        bar->setValue(bar->value() + kWheelLines);
        wheelRest += 120;
    }
    e->accept();
}

void BinaryEdit::contextMenuEvent(QContextMenuEvent* e)
{
    guarded("BinaryEdit::contextMenuEvent", [&] {
        VarnelPopupMenu menu(this);
        // Items of their own that trigger the commands, so that the menu shows no key texts and the
        // commands keep their keys.
        const auto item = [&menu](QAction* command, bool checkable, bool checked) {
            if (!command)
                return;
            QAction* shown = menu.addAction(command->icon(), command->text());
            shown->setEnabled(command->isEnabled());
            shown->setCheckable(checkable);
            shown->setChecked(checked);
            QObject::connect(shown, &QAction::triggered, command, [command] { command->trigger(); });
        };
        Actions* table = Actions::instance();
        item(table ? table->EditToggleReadOnly : nullptr, false, false);
        item(extendAction, true, !state.buffer().isFixedSize());
        menu.insertSeparator();
        item(table ? table->EditFind : nullptr, false, false);
        item(textHexAction, true, state.textMode);
        menuOpen = true;
        menu.exec(e->globalPos());
        menuOpen = false;
    });
    e->accept();
}

void BinaryEdit::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    ++focusCount;
    caretDrawn = QApplication::cursorFlashTime() <= 0;
    update();
    restartBlink();
    if (focusCount == 1)
        emit editorFocused();
}

void BinaryEdit::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    focusCount = 0;
    if (!menuOpen && !QApplication::activePopupWidget()) {
        caretDrawn = false;
        update();
    }
}

void BinaryEdit::blinkSlot()
{
    if (hasFocus() && QApplication::cursorFlashTime() > 0) {
        caretDrawn = !caretDrawn;
        update(caretRect());
    }
    restartBlink();
}

void BinaryEdit::restartBlink()
{
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
        blink.start(flash / 2);
    else
        blink.stop();
}
