/*
 * Runs a serial terminal in a pane: a log widget that polls the port and sends keystrokes, inside
 * a window that owns the port, its settings and its commands. Settings live in the environment
 * options; a change to one comes back through settingChanged to applySettings, which sets up the
 * port again and reopens it if it was open. Received bytes go from poll to displayBytes, typed
 * ones through sendChar, and files through a queue that the port's bytesWritten signal drains. The
 * port is opened and closed through the TerminalWidget, whose own flag decides whether the
 * terminal counts as connected.
 */
#include "ide/frame/panes/terminalemulator.h"

#include <QActionGroup>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QSerialPort>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <memory>

#include "core/qt/property.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/panes/panetools.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/options/propertyactions.h"
#include "ide/options/smallwidgets.h"

namespace {

// The values double as positions in the window's list of option values, which the constructor
// fills by counting from 0 to SettingCount, so SettingCount must stay last.
enum Setting { LocalEcho, Backscroll, Port, BaudRate, StopBits, DataBits, Parity, SettingCount };

const char* const kCategoryConnection = "Connection Settings";
const char* const kCategoryTerminal = "Terminal Settings";
const char* const kCategoryCommunications = "Communications Settings";

// This one list feeds the property's choices, the group of baud actions and the check in
// applySettings(), so a rate added here turns up in all three. Being static, it can also be
// referred to by address in makeSettingActions().
const QStringList& baudChoices()
{
    static const QStringList c{"115200", "57600", "38400", "19200", "14400", "9600",
                               "4800",   "2400",  "1200",  "600",   "300",   "110"};
    return c;
}
const QStringList& stopChoices()
{
    static const QStringList c{"1", "1.5", "2"};
    return c;
}
const QStringList& dataChoices()
{
    static const QStringList c{"5", "6", "7", "8"};
    return c;
}
const QStringList& parityChoices()
{
    static const QStringList c{"None", "Odd", "Even", "Mark", "Space"};
    return c;
}

// Builds the definition used when the environment does not know the option yet. Every key begins
// with "Terminal Emulator", the prefix settingChanged() tests for; an option with another prefix
// would change without reaching the port. Parity is handled by the default branch, so a new
// setting needs a case of its own or it would come out as a second Parity.
std::unique_ptr<PropertyClass> definitionOf(int setting)
{
    const QString comms = QLatin1String(kCategoryCommunications);
    switch (setting) {
    case LocalEcho:
        return std::make_unique<PropertyClass>(
            QStringLiteral("Terminal Emulator/Local Echo"), QLatin1String(kCategoryConnection), QStringLiteral("Local Echo"),
            QStringLiteral("Displays every character typed before sending to the remote computer."), 0,
            QStringList{"No", "Yes"});
    case Backscroll:
        return std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Backscroll Buffer Lines"),
                                               PropertyClass::IntegerRange, 0, 1000, QLatin1String(kCategoryTerminal),
                                               QStringLiteral("Backscroll Buffer Lines"),
                                               QStringLiteral("The number of lines you can see when you scroll backward."),
                                               500);
    case Port:
        return std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Port"),
                                               PropertyClass::Text, comms, QStringLiteral("Port"),
                                               QStringLiteral("Communications port used to send and receive data."),
                                               QStringLiteral("/dev/ttyS0"));
    case BaudRate:
        return std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Baud Rate"), 12,
                                               baudChoices(), comms, QStringLiteral("Baud Rate"),
                                               QStringLiteral("Baud rate used when transmitting and receiving data."),
                                               QStringLiteral("9600"));
    case StopBits:
        return std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Stop Bits"), 12,
                                               stopChoices(), comms, QStringLiteral("Stop Bits"),
                                               QStringLiteral("Number of stop bits to use when transmitting data."),
                                               QStringLiteral("1"));
    case DataBits:
        return std::make_unique<PropertyClass>(
            QStringLiteral("Terminal Emulator/Communications/Data Bits"), 12, dataChoices(), comms,
            QStringLiteral("Data Bits"),
            QStringLiteral("Number of data bits to use when transmitting and receiving data."), QStringLiteral("8"));
    default:
        return std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Parity"), 12,
                                               parityChoices(), comms, QStringLiteral("Parity"),
                                               QStringLiteral("Parity used when transmitting and receiving data."),
                                               QStringLiteral("None"));
    }
}

struct ControlCharacter {
    const char* shortName;
    const char* longName;
};
// The position in the table is the byte that is sent: entry 13 is CR, $0D. Entries must therefore
// stay in code order, with none left out.
const ControlCharacter kControls[32] = {
    {"NUL", "Null ($00)"},
    {"SOH", "Start Of Heading ($01)"},
    {"STX", "Start Of Text ($02)"},
    {"ETX", "End Of Text ($03)"},
    {"EOT", "End Of Transmission ($04)"},
    {"ENQ", "Enquiry ($05)"},
    {"ACK", "Acknowledge ($06)"},
    {"BEL", "Bell ($07)"},
    {"BS", "Backspace ($08)"},
    {"TAB", "Tab ($09)"},
    {"LF", "Line Feed ($0A)"},
    {"VT", "Vertical Tab ($0B)"},
    {"FF", "Form Feed ($0C)"},
    {"CR", "Carriage Return ($0D)"},
    {"SO", "Shift Out ($0E)"},
    {"SI", "Shift In ($0F)"},
    {"DLE", "Data Link Escape ($10)"},
    {"DC1", "Device Control 1 ($11)"},
    {"DC2", "Device Control 2 ($12)"},
    {"DC3", "Device Control 3 ($13)"},
    {"DC4", "Device Control 4 ($14)"},
    {"NAK", "Negative Acknowledge ($15)"},
    {"SYN", "Synchronous Idle ($16)"},
    {"ETB", "End Of Transmission Block ($17)"},
    {"CAN", "Cancel ($18)"},
    {"EM", "End of Medium ($19)"},
    {"SUB", "Substitute ($1A)"},
    {"ESC", "Escape ($1B)"},
    {"FS", "File Separator ($1C)"},
    {"GS", "Group Separator ($1D)"},
    {"RS", "Record Separator ($1E)"},
    {"US", "Unit Separator ($1F)"},
};


// Picks the parent for the window's actions: the main window where there is one, otherwise the
// widget passed in. Either the services or their main window may be null.
QWidget* actionParent(QWidget* fallback)
{
    MainWindowServices* services = mainWindowServices();
    QWidget* main = services ? services->mainWindow() : nullptr;
    return main ? main : fallback;
}

}  // namespace

// ---- TextToolButton

TextToolButton::TextToolButton(QWidget* parent, int code, const QString& text, const QString& toolTip)
    : QToolButton(parent), value(code)
{
    // The mask keeps the index inside the 32 entries whatever code is passed: 33 would take the
    // name of entry 1.
    setObjectName(QString::fromLatin1(kControls[code & 31].shortName));
    setFixedSize(40, 20);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setText(text);
    setToolTip(toolTip);
    setAutoRaise(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TextToolButton::paintEvent(QPaintEvent* e)
{
    // The frame and hover of the style, without its text; the text goes in the middle.
    QString shown = text();
    setText(QString());
    QToolButton::paintEvent(e);
    setText(shown);
    QPainter p(this);
    // Since the text is drawn here and not by the style, the greyed look of a disabled button has
    // to be chosen here too.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, shown);
}

// ---- TerminalWidget

TerminalWidget::TerminalWidget(QWidget* parent) : TextLogWidget(parent, "terminal-widget")
{
    setCanPaste(true);
    // The timer is only set up here; it runs between a successful open() and close().
    pollTimer.setInterval(kTerminalPollInterval);
    connect(&pollTimer, &QTimer::timeout, this, &TerminalWidget::poll);
}

// Stores the pointer without taking ownership. The emulator window creates the port as its own
// child, and a null port makes sending and polling do nothing.
void TerminalWidget::setPort(QSerialPort* port) { serial = port; }

bool TerminalWidget::open(QIODevice::OpenMode mode)
{
    // The tests run from left to right, so the port is asked to open only if it is set and this
    // widget has not opened it already. False therefore means "already open", "no port" or "the
    // port refused", and connectPort() has to tell these apart for its message.
    if (opened || !serial || !serial->open(mode))
        return false;
    opened = true;
    pollTimer.start();
    return true;
}

bool TerminalWidget::close()
{
    // Closing a terminal that is not open is harmless and returns false, so callers need not check
    // first.
    if (!opened)
        return false;
    pollTimer.stop();
    serial->close();
    opened = false;
    return true;
}

void TerminalWidget::poll()
{
    if (!opened || !serial)
        return;
    const QByteArray bytes = serial->readAll();
    if (!bytes.isEmpty())
        displayBytes(bytes);
}

// Only line feed, backspace and the codes 0x20 to 0x7F have an effect; the rest, carriage return
// included, is dropped. "\r\n" thus ends one line, not two.
void TerminalWidget::displayBytes(const QByteArray& bytes)
{
    // One update for the whole delivery: printable runs go in one piece.
    beginUpdate();
    // Read before the log changes: the view follows new text only if it was at the end already, so
    // a user who has scrolled back is left where they are.
    const bool follow = isAtEnd();
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            appendLine(run);
        run.clear();
    };
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x0A) {
            run += QLatin1Char('\n');
        } else if (c == 0x08) {
            // Text collected so far must reach the log before a character is removed. For "ab",
            // backspace, "c", the run "ab" is appended, the b is taken off, and "c" follows, which
            // leaves "ac". Without the flush the backspace would remove whatever stood before the
            // a.
            flush();
            removeLastCharacters(1, true);
        } else if (c >= 0x20 && c < 0x80) {
            run += QLatin1Char(char(c));
        }
    }
    flush();
    endUpdate(follow ? EnsureVisible | CaretToEnd : 0);
}

void TerminalWidget::displayChar(int character) { displayBytes(QByteArray(1, char(character))); }

// Returns the byte sent, 0 when there is no open port, and -1 when the port did not accept the
// byte.
int TerminalWidget::sendChar(int character)
{
    if (!serial || !opened)
        return 0;
    const char c = char(character);
    if (serial->write(&c, 1) != 1)
        return -1;
    // Echo comes after the write, so a byte the port refused is not shown as if it had been sent.
    if (echo)
        displayChar(character & 0xFF);
    return character & 0xFF;
}

// Sends up to the terminating zero byte, one character at a time through sendChar(), so pasted
// text is echoed just as typed text is.
void TerminalWidget::sendString(const char* text)
{
    for (; *text; ++text)
        sendChar(static_cast<unsigned char>(*text));
}

void TerminalWidget::pasteText(const QString& text)
{
    // The line carries single bytes, so the text is reduced to Latin-1 first; characters outside
    // that set do not survive. The array is kept in a variable because sendString() reads from its
    // buffer.
    const QByteArray bytes = text.toLatin1();
    sendString(bytes.constData());
}

void TerminalWidget::keyPressEvent(QKeyEvent* e)
{
    TextLogWidget::keyPressEvent(e);
    const int key = e->key();
    // These keys are handled ahead of the modifier test, so they send their byte with Ctrl held as
    // well. Return and Enter both send a carriage return, not a line feed.
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) {
        if (serial)
            sendChar(key == Qt::Key_Backspace ? 0x08 : key == Qt::Key_Delete ? 0x7F : 0x0D);
        return;
    }
    // Ctrl and Meta combinations are commands to the log or the application and must not reach the
    // line as characters. What remains is sent only if it is a single printable ASCII character.
    if (isModifierKey(key) || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return;
    const QString t = e->text();
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() <= 0x7E)
        sendChar(t[0].unicode());
}

// ---- TerminalEmulatorWindow

const char* const TerminalEmulatorWindow::kPropertySet = "terminal-emulator-properties";

TerminalEmulatorWindow::TerminalEmulatorWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_terminal_emulator_window"));
    setWindowTitle(tr("Terminal Emulator"));
    EnvironmentSettings* env = EnvironmentSettings::instance();
    if (env)
        connect(env, &EnvironmentSettings::settingChanged, this, &TerminalEmulatorWindow::settingChanged);

    settingsList = std::make_unique<PropertyValueList>(0);
    for (int i = 0; i < SettingCount; ++i) {
        std::unique_ptr<PropertyClass> definition = definitionOf(i);
        // An option that exists already is used as it is, so a value the user has set is kept; the
        // definition is handed over only when the option is missing. The key is read before the
        // definition is moved away.
        EnvironmentPropertyValue* value = env ? env->findOption(definition->key()) : nullptr;
        if (!value && env)
            value = env->defineOption(std::move(definition), false);
        // A null is stored too, so that each position still matches its Setting number. Readers of
        // these values therefore test for null; the property list takes only real ones.
        values << value;
        if (value)
            settingsList->appendUnique(value);
    }

    QWidget* owner = actionParent(this);
    connectCommand = new VarnelAction(tr("Connect Port"), paneIcon("connect"), QStringLiteral("&Connect%1"),
                                      QKeySequence(), owner, "TerminalEmulatorConnect");
    connectCommand->setStatusTip(tr("Connects the terminal emulator to the communication port."));
    connectCommand->setWhatsThis(whatsThisText(tr("Connect"), connectCommand->statusTip()));
    connect(connectCommand, &VarnelAction::activated, this, &TerminalEmulatorWindow::connectPort);
    disconnectCommand = new VarnelAction(tr("Disconnect Port"), paneIcon("stop"), tr("&Disconnect"),
                                         QKeySequence(), owner, "TerminalEmulatorDisconnect");
    disconnectCommand->setStatusTip(tr("Disconnects the terminal emulator from the communication port."));
    disconnectCommand->setWhatsThis(whatsThisText(tr("Disconnect"), disconnectCommand->statusTip()));
    connect(disconnectCommand, &VarnelAction::activated, this, &TerminalEmulatorWindow::disconnectPort);
    propertiesCommand = new VarnelAction(tr("Properties"), paneIcon("properties"), tr("Pr&operties"), QKeySequence(),
                                         owner, "TerminalEmulatorProperties");
    propertiesCommand->setStatusTip(tr("Displays the terminal emulator properties"));
    propertiesCommand->setWhatsThis(whatsThisText(tr("Properties"), tr("Displays the terminal emulator properties.")));
    connect(propertiesCommand, &VarnelAction::activated, this, &TerminalEmulatorWindow::properties);
    makeSettingActions(owner);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    tools = paneToolBar(this, tr("Terminal Emulator Toolbar"), "terminal-emulator-toolbar");
    tools->addAction(connectCommand);
    tools->addAction(disconnectCommand);
    tools->addSeparator();
    tools->addAction(propertiesCommand);
    addStretch(tools);
    layout->addWidget(tools);
    term = new TerminalWidget(this);
    layout->addWidget(term, 1);
    setFocusProxy(term);
    tools->setFocusProxy(term);
    term->installEventFilter(this);

    // The port and the send menu have to exist before applySettings(), which configures the port
    // and, through updateActions(), enables or disables the menu. The terminal's log widget must
    // exist for the same reason, as both functions ask whether it is open.
    serial = new QSerialPort(this);
    makeSendMenu();

    applySettings();
    term->setPort(serial);
    updateActions();
    sendProperties();
}

TerminalEmulatorWindow::~TerminalEmulatorWindow()
{
    // Sending stops and the port closes while the log widget and the port still exist: both are
    // children of this window and go only when the base class destructor runs.
    stopSending();
    // The Properties window must not keep showing a list that goes with this window.
    if (auto* window = qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow"))))
        window->removePropertySet(QLatin1String(kPropertySet));
    term->close();
}

// Makes one exclusive group of actions per setting, with one action for each choice. %1 in the
// name and in the tip is replaced by the choice, so baud 9600 gives the name
// TerminalEmulator9600Baud.
void TerminalEmulatorWindow::makeSettingActions(QObject* parent)
{
    struct Group {
        int setting;
        const QStringList* choices;
        const char* name;
        const char* tip;
    };
    const Group table[] = {
        {BaudRate, &baudChoices(), "TerminalEmulator%1Baud", "Sets the terminal emulator to %1 baud"},
        {Parity, &parityChoices(), "TerminalEmulator%1Parity", "Sets the terminal emulator to %1 parity"},
        {DataBits, &dataChoices(), "TerminalEmulator%1DataBits", "Sets the terminal emulator to %1 data bits"},
        {StopBits, &stopChoices(), "TerminalEmulator%1StopBits", "Sets the terminal emulator to %1 stop bits"},
    };
    for (const Group& g : table) {
        auto* group = new QActionGroup(parent);
        group->setExclusive(true);
        groups << group;
        for (const QString& choice : *g.choices) {
            QString word = choice;
            QString tipWord = choice;
            if (g.setting == Parity) {
                // None reads badly in a name or a sentence, so it becomes TerminalEmulatorNoParity
                // and "no parity"; Odd gives TerminalEmulatorOddParity and "odd parity". The
                // action itself is still given the unchanged choice, the text that the setting
                // stores.
                if (choice == QLatin1String("None"))
                    word = QStringLiteral("No");
                tipWord = word.toLower();
            }
            const QByteArray name = QString::fromLatin1(g.name).arg(word).toLatin1();
            auto* a = new PropertyValueAction(setting(g.setting), choice, choice, QKeySequence(), parent, name.constData());
            a->setText(choice);
            a->setStatusTip(QString::fromLatin1(g.tip).arg(tipWord));
            group->addAction(a);
            choiceActions << a;
        }
    }
}

void TerminalEmulatorWindow::makeSendMenu()
{
    controlMenu = new VarnelPopupMenu(this, "TerminalEmulatorSendMenu");
    auto* grid = new QWidget(controlMenu);
    grid->setObjectName(QStringLiteral("terminal-control-grid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    for (int code = 0; code < 32; ++code) {
        // Codes run down columns of eight, and from 16 on they move one column right to leave
        // column 2 for the separator. ESC, code 27, lands in row 27 % 8 = 3 and column 27 / 8 + 1
        // = 4.
        const int column = code / 8 + (code >= 16 ? 1 : 0);
        auto* button = new TextToolButton(grid, code, QString::fromLatin1(kControls[code].shortName),
                                          tr("Send ") + QString::fromLatin1(kControls[code].longName));
        connect(button, &QToolButton::clicked, this, &TerminalEmulatorWindow::sendByte);
        layout->addWidget(button, code % 8, column);
    }
    layout->addWidget(new VarnelMenuSeparator(grid, VarnelMenuSeparator::Vertical), 0, 2, 8, 1);
    auto* item = new QWidgetAction(controlMenu);
    // The action takes ownership of the grid and shows it as the menu's content in place of a
    // normal entry.
    item->setDefaultWidget(grid);
    controlMenu->addAction(item);
    // The menu is registered through the main window's services when there are any, and directly
    // with the registry otherwise, so it is registered in both cases.
    if (MainWindowServices* services = mainWindowServices())
        services->registerObject(controlMenu, controlMenu->objectName());
    else
        GuiRegistry::registerObject(controlMenu);
}

QList<TextToolButton*> TerminalEmulatorWindow::controlButtons() const
{
    return controlMenu->findChildren<TextToolButton*>();
}

// A bare name is taken as a device under /dev: " ttyS0 " gives /dev/ttyS0. A name with a slash
// anywhere, such as /dev/pts/3, is used as it stands after trimming.
QString TerminalEmulatorWindow::devicePath(const QString& port)
{
    const QString name = port.trimmed();
    return name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

void TerminalEmulatorWindow::applySettings()
{
    const bool wasOpen = term->isOpen();
    // An open port is closed, set up and opened again, since a changed port name takes effect only
    // in connectPort(). This happens for a change to any of the settings, and whatever is left of
    // a file being sent is dropped.
    if (wasOpen) {
        stopSending();
        term->close();
        updateActions();
    }
    auto text = [this](int s) { return setting(s) ? setting(s)->valueText() : QString(); };
    bool ok = false;
    const int baud = text(BaudRate).toInt(&ok);
    // A number is not enough; it has to be one of the offered rates. Both "abc" and "1000" end up
    // as 9600, as does a missing option, whose text is empty.
    const bool knownBaud = ok && (baudChoices().contains(text(BaudRate)));
    serial->setBaudRate(knownBaud ? baud : 9600);
    const QString parity = text(Parity);
    // Texts that match none of the names fall back to no parity, and below to one stop bit and
    // eight data bits. Together with 9600 baud these are the defaults that definitionOf() gives.
    serial->setParity(parity == QLatin1String("Odd")    ? QSerialPort::OddParity
                      : parity == QLatin1String("Even") ? QSerialPort::EvenParity
                      : parity == QLatin1String("Mark") ? QSerialPort::MarkParity
                      : parity == QLatin1String("Space") ? QSerialPort::SpaceParity
                                                         : QSerialPort::NoParity);
    // termios has no 1.5 stop bits, and the port would quietly set 1: the nearer safe choice is 2.
    const QString stop = text(StopBits);
    serial->setStopBits(stop == QLatin1String("2") || stop == QLatin1String("1.5") ? QSerialPort::TwoStop
                                                                                   : QSerialPort::OneStop);
    const QString data = text(DataBits);
    serial->setDataBits(data == QLatin1String("5")   ? QSerialPort::Data5
                        : data == QLatin1String("6") ? QSerialPort::Data6
                        : data == QLatin1String("7") ? QSerialPort::Data7
                                                     : QSerialPort::Data8);
    serial->setFlowControl(QSerialPort::NoFlowControl);
    // Reopening goes through the same path as the Connect command, so a port that cannot be opened
    // with the new settings is reported to the user and the terminal stays disconnected.
    if (wasOpen)
        connectPort();
    term->setMaximumLines(text(Backscroll).toInt());
    term->setLocalEcho(text(LocalEcho) == QLatin1String("Yes"));
    updateActions();
}

void TerminalEmulatorWindow::settingChanged(const QString& key)
{
    // The prefix covers both the keys directly under "Terminal Emulator" and those under its
    // Communications part; changes to other options of the environment are ignored.
    if (key.startsWith(QLatin1String("Terminal Emulator")))
        applySettings();
}

// The port name is read from the setting at each connection, while speed and framing were already
// set by applySettings().
void TerminalEmulatorWindow::connectPort()
{
    const QString name = setting(Port) ? setting(Port)->valueText() : QString();
    serial->setPortName(devicePath(name));
    if (term->open(QIODevice::ReadWrite)) {
        // A pty has no modem lines: the connection stands without them.
        serial->setDataTerminalReady(true);
        serial->setRequestToSend(true);
        // A refused DTR or RTS call leaves an error on the port. It is cleared so that it is not
        // taken for a failure of the connection later.
        serial->clearError();
    } else {
        // If the port is open at this point, the terminal refused because it was connected
        // already, and the port has no reason to give. Only a failed attempt adds the system's
        // text on a second line.
        const QString reason = serial->isOpen() ? QString() : serial->errorString();
        QMessageBox box(QMessageBox::Warning, tr("Connect Failed"),
                        tr("Cannot connect to ") + name + QLatin1Char('.') +
                            (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("connect-failed-box"));
        runMessageBox(box);
    }
    // Runs after success and failure alike, so the commands match the real state of the terminal.
    updateActions();
}

void TerminalEmulatorWindow::disconnectPort()
{
    // The queue is emptied before the port closes; otherwise the rest of a file would still be
    // waiting and a later sendFile() would not see an idle queue.
    stopSending();
    term->close();
    updateActions();
}

// Has to be called after each change of the connection or the settings, because the commands'
// state and texts are computed here and nowhere else.
void TerminalEmulatorWindow::updateActions()
{
    const bool open = term->isOpen();
    connectCommand->setEnabled(!open);
    disconnectCommand->setEnabled(open);
    controlMenu->setEnabled(open);
    auto text = [this](int s) { return setting(s) ? setting(s)->valueText() : QString(); };
    const QString port = text(Port);
    // With the default settings this gives "/dev/ttyS0 (9600,N,8,1)". Parity is cut to its first
    // letter; a missing option leaves its place empty.
    const QString line = port + QStringLiteral(" (") + text(BaudRate) + QLatin1Char(',') + text(Parity).left(1) +
                         QLatin1Char(',') + text(DataBits) + QLatin1Char(',') + text(StopBits) + QLatin1Char(')');
    connectCommand->setMenuText(QStringLiteral("&Connect ") + line);
    connectCommand->setToolTip(QStringLiteral("Connect ") + line);
    disconnectCommand->setToolTip(QStringLiteral("Disconnect ") + port);
}

// Relies on sender() to learn which of the 32 buttons was clicked, so it works only as a slot;
// called directly it finds no button and returns. The byte goes straight to the port, past
// sendChar(), and is therefore not echoed in the log.
void TerminalEmulatorWindow::sendByte()
{
    auto* button = qobject_cast<TextToolButton*>(sender());
    if (!button || !term->isOpen())
        return;
    const char c = char(button->code());
    serial->write(&c, 1);
}

void TerminalEmulatorWindow::sendFile()
{
    const QString name = QFileDialog::getOpenFileName(this);
    // The name is empty when the user cancels the dialog.
    if (!name.isEmpty())
        sendFile(name);
}

void TerminalEmulatorWindow::sendFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox box(QMessageBox::Warning, tr("Send File"), tr("cannot open ") + fileName, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("send-file-failed-box"));
        runMessageBox(box);
        return;
    }
    const QByteArray bytes = file.readAll();
    // The test comes after the file has been read, so a file that cannot be opened is reported
    // even when the terminal is not connected.
    if (!term->isOpen() || bytes.isEmpty())
        return;
    // A file chosen while another is still being sent joins the end of the queue, and the transfer
    // under way picks it up. Only an idle queue needs the signal connected and a first push.
    const bool idle = pending.isEmpty();
    pending += bytes;
    if (idle) {
        connect(serial, &QSerialPort::bytesWritten, this, &TerminalEmulatorWindow::sendMore, Qt::UniqueConnection);
        sendMore();
    }
}

// Called once by sendFile() and then each time the port reports written bytes. It tops up the
// port's buffer to about the backlog limit and returns, so a long file neither blocks the window
// nor gets copied into the port's buffer all at once.
void TerminalEmulatorWindow::sendMore()
{
    if (!term->isOpen()) {
        stopSending();
        return;
    }
    // The next piece once the port has taken all but a little of the last one.
    while (!pending.isEmpty() && serial->bytesToWrite() < kSendFileBacklog) {
        const qint64 n = serial->write(pending.constData(), std::min<qint64>(pending.size(), kSendFileChunk));
        // An error, or a write that takes nothing, gives up the rest of the queue; trying again in
        // this loop could go on without end.
        if (n <= 0) {
            stopSending();
            return;
        }
        // The port may accept less than was offered, so only the n bytes it took leave the queue.
        pending.remove(0, n);
    }
    // With the queue empty the signal is let go, so that typed characters do not call this
    // function.
    if (pending.isEmpty())
        disconnect(serial, &QSerialPort::bytesWritten, this, &TerminalEmulatorWindow::sendMore);
}

// Works in any state: clearing an empty queue and disconnecting a signal that is not connected
// both do nothing.
void TerminalEmulatorWindow::stopSending()
{
    pending.clear();
    disconnect(serial, &QSerialPort::bytesWritten, this, &TerminalEmulatorWindow::sendMore);
}

void TerminalEmulatorWindow::sendProperties()
{
    auto* window = qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow")));
    // Called from several places because the Properties window may be registered later than this
    // window is created. The check keeps an existing set from being added again, and the last
    // argument adds the set without switching to it. The list stays owned by this window, whose
    // destructor withdraws the set.
    if (window && !window->hasPropertySet(QLatin1String(kPropertySet)))
        window->addPropertySet(QLatin1String(kPropertySet), this, tr("Terminal Emulator Properties"),
                               settingsList.get(), false);
}

void TerminalEmulatorWindow::properties()
{
    // The set is added first if it is missing, so there is something to show even if no earlier
    // call found the Properties window.
    sendProperties();
    auto* window = qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow")));
    if (!window)
        return;
    window->showPropertySet(QLatin1String(kPropertySet));
    if (MainWindowServices* services = mainWindowServices())
        services->focusToolWindow(window);
}

QMenu* TerminalEmulatorWindow::makeContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "terminal-emulator-menu");
    menu->addAction(connectCommand);
    menu->addAction(disconnectCommand);
    menu->addSeparator();
    term->populateContextMenu(menu);
    menu->addSeparator();
    // The send menu is borrowed as a submenu. QMenu::addMenu() does not take ownership, so
    // deleting this context menu leaves the send menu intact for the next one.
    QAction* control = menu->addMenu(controlMenu);
    control->setText(tr("Send &Control"));
    control->setEnabled(term->isOpen());
    // sendFile has two overloads; the empty argument list picks the one that asks for a file name.
    menu->addAction(tr("Send &File"), this, qOverload<>(&TerminalEmulatorWindow::sendFile));
    menu->addSeparator();
    menu->addAction(propertiesCommand);
    dropMenuShortcuts(menu);
    return menu;
}

bool TerminalEmulatorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == term) {
        if (event->type() == QEvent::ContextMenu) {
            // A new menu is built each time, so its entries match the current connection. exec()
            // returns once the menu has closed, and the pointer then deletes it; returning true
            // keeps the log from handling the event as well.
            std::unique_ptr<QMenu> menu(makeContextMenu());
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        // Focus gained by mouse or shortcut is taken as the user turning to the terminal, and its
        // property set is offered again; other reasons, such as Tab or a closing popup, are
        // ignored. The flag keeps a focus change during sendProperties() from starting it a second
        // time. The event itself still goes on to the log.
        if (event->type() == QEvent::FocusIn && !sendingProperties) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) {
                sendingProperties = true;
                sendProperties();
                sendingProperties = false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
