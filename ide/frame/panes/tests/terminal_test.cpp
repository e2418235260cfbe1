// The terminal emulator over a pseudo-terminal pair: what the board sends is shown with its line
// feeds and backspaces, keys and control buttons reach the other end as the right bytes, the line
// settings reach the port (and reopen it while connected), local echo, a file sent while the IDE
// stays live, and the failures that show a box.
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/frame/panes/terminalemulator.h"
#include "ide/options/propertyactions.h"
#include "testsupport/childprocess.h"
#include "testsupport/guitest.h"

namespace {

// Runs the event loop in short slices until done() holds or ms have passed. The port tells of data
// through the event loop, so a plain sleep would see nothing arrive. done() is asked again after
// it has come true, so a predicate that drains the pty has to add to what it already has, not
// replace it.
template <class Done>
bool waitFor(Done done, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The master end of a pty pair plays the board and the slave's path is the port that the window
// opens. A fresh window and pair are made for each test, so line settings don't carry over through
// them.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[128] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Non-blocking, so that received() comes back when nothing is waiting instead of hanging
        // the test.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slavePath = QString::fromLatin1(name);
        // Made and registered before the terminal window; the test of the defaults looks in it for
        // the terminal's property set.
        properties = std::make_unique<PropertiesWindow>();
        GuiRegistry::registerObject(properties.get(), QStringLiteral("PropertiesWindow"));
        window = std::make_unique<TerminalEmulatorWindow>();
    }
    void TearDown() override
    {
        // The window goes while both descriptors are still open, so its port isn't left on a pty
        // that has been torn down.
        window.reset();
        ::close(master);
        ::close(slave);
    }
    // A failed ASSERT leaves this helper, not the test that called it: a wrong key is reported and
    // the test goes on.
    void set(const char* key, const QString& text)
    {
        EnvironmentPropertyValue* v = settings->findOption(QLatin1String(key));
        ASSERT_NE(v, nullptr) << key;
        v->setValueText(text);
    }
    void connectToPty()
    {
        set("Terminal Emulator/Communications/Port", slavePath);
        window->connectPort();
        ASSERT_TRUE(term()->isOpen());
    }
    TerminalWidget* term() const { return window->terminal(); }
    // The whole text of the terminal, one entry a line. A terminal that has shown nothing gives
    // one empty line, not an empty list.
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < term()->lineCount(); ++i)
            out << term()->line(i);
        return out;
    }
    // The master is non-blocking, so a long write could be taken in part; the size check turns
    // that into a failure.
    void board(const QByteArray& bytes) { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }
    // What reached the board so far.
    QByteArray received()
    {
        // Empties what is waiting and returns it. A byte is handed out once, so callers that wait
        // for more add the results up. Nothing waiting shows as a read of -1 and ends the loop.
        QByteArray out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }
    // A non-zero exit status fails the test with the program's error text, so a caller such as the
    // cmp below can ignore the result.
    std::string run(const char* program, const std::vector<std::string>& args)
    {
        const testsupport::RunResult r = testsupport::runProgram(dir.path().toStdString(), program, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // Finds a setting action by object name; null if there is none, which the table of cases below
    // checks before it triggers.
    PropertyValueAction* choice(const char* name) const
    {
        for (PropertyValueAction* a : window->settingActions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

    // Declared first and so destroyed last: the windows below are gone before the settings are.
    guitest::SettingsFile settings;
    QTemporaryDir dir;
    // The slave is held open though no test uses the descriptor. On Linux, reading a master whose
    // slave is open nowhere fails with EIO, which would happen whenever the window closes its
    // port.
    int master = -1, slave = -1;
    QString slavePath;
    std::unique_ptr<PropertiesWindow> properties;
    std::unique_ptr<TerminalEmulatorWindow> window;
};

TEST_F(Terminal, TheDefaultsAndTheSettingActions)
{
    EXPECT_EQ(window->connectAction()->text(), "&Connect /dev/ttyS0 (9600,N,8,1)");
    EXPECT_EQ(window->connectAction()->toolTip(), "Connect /dev/ttyS0 (9600,N,8,1)");
    EXPECT_EQ(window->disconnectAction()->toolTip(), "Disconnect /dev/ttyS0");
    EXPECT_TRUE(window->connectAction()->isEnabled());
    EXPECT_FALSE(window->disconnectAction()->isEnabled());
    EXPECT_FALSE(window->sendMenu()->isEnabled());
    EXPECT_EQ(window->settings()->size(), 7);
    EXPECT_TRUE(properties->hasPropertySet("terminal-emulator-properties"));
    EXPECT_EQ(window->port()->baudRate(), 9600);
    EXPECT_EQ(window->port()->parity(), QSerialPort::NoParity);
    EXPECT_EQ(window->port()->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(window->port()->stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(window->port()->flowControl(), QSerialPort::NoFlowControl);
    // A bare name gets /dev/ in front; an absolute path stays as it is.
    EXPECT_EQ(TerminalEmulatorWindow::devicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(TerminalEmulatorWindow::devicePath("/dev/pts/3"), "/dev/pts/3");

    const QList<TextToolButton*> buttons = window->controlButtons();
    ASSERT_EQ(buttons.size(), 32);
    for (TextToolButton* b : buttons)
        if (b->code() == 3 || b->code() == 0x1F) {
            EXPECT_EQ(b->toolTip(), b->code() == 3 ? "Send End Of Text ($03)" : "Send Unit Separator ($1F)");
            EXPECT_EQ(b->size(), QSize(40, 20));
        }

    // The cases run in order on one window and add up: odd parity is undone by the last case,
    // while 14400, 7 and 1.5 remain for the label checked at the end. The port is closed
    // throughout, so the settings must reach the port object without a connection. 1.5 stop bits
    // arrive there as TwoStop, though the label still says 1.5.
    struct Case {
        const char* action;
        std::function<bool()> applied;
    } cases[] = {
        {"TerminalEmulator14400Baud", [&] { return window->port()->baudRate() == 14400; }},
        {"TerminalEmulator7DataBits", [&] { return window->port()->dataBits() == QSerialPort::Data7; }},
        {"TerminalEmulatorOddParity", [&] { return window->port()->parity() == QSerialPort::OddParity; }},
        {"TerminalEmulator1.5StopBits", [&] { return window->port()->stopBits() == QSerialPort::TwoStop; }},
        {"TerminalEmulatorNoParity", [&] { return window->port()->parity() == QSerialPort::NoParity; }},
    };
    for (const Case& c : cases) {
        PropertyValueAction* a = choice(c.action);
        ASSERT_NE(a, nullptr) << c.action;
        a->trigger();
        EXPECT_TRUE(c.applied()) << c.action;
    }
    EXPECT_EQ(choice("TerminalEmulatorOddParity")->statusTip(), "Sets the terminal emulator to odd parity");
    EXPECT_EQ(window->connectAction()->text(), "&Connect /dev/ttyS0 (14400,N,7,1.5)");
}

TEST_F(Terminal, ShowsWhatTheBoardSends)
{
    connectToPty();
    EXPECT_FALSE(window->connectAction()->isEnabled());
    EXPECT_TRUE(window->sendMenu()->isEnabled());
    board("AB\r\nC");
    ASSERT_TRUE(waitFor([&] { return lines() == QStringList{"AB", "C"}; })) << lines().join('|').toStdString();
    // Takes the C away but leaves the line it stood on, now empty.
    board("\x08");
    ASSERT_TRUE(waitFor([&] { return lines() == QStringList{"AB", ""}; }));
    // On an empty line the backspace joins it to the one above. The bell, the tab and 0xe9 leave
    // no trace, so x lands right after AB.
    board("\x08\x07\t\xe9x");
    ASSERT_TRUE(waitFor([&] { return lines() == QStringList{"ABx"}; })) << "bell, tab and 0xe9 dropped";
}

TEST_F(Terminal, KeysAndControlButtonsReachTheBoard)
{
    connectToPty();
    term()->setFocus();
    // Eight inputs give five bytes. Left and Escape send nothing, and Ctrl+C and the button of
    // code 3 give a single 03 between them. The z comes last as an end mark: a stray byte from an
    // earlier key would stand before 7a and show in the dump.
    QTest::keyClick(term(), Qt::Key_Return);
    QTest::keyClick(term(), Qt::Key_Backspace);
    QTest::keyClick(term(), Qt::Key_Delete);
    QTest::keyClick(term(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(term(), Qt::Key_Left);
    QTest::keyClick(term(), Qt::Key_Escape);
    for (TextToolButton* b : window->controlButtons())
        if (b->code() == 3)
            b->click();
    QTest::keyClicks(term(), "z");
    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        got += received();
        return got.size() >= 5;
    }));
    // The bytes go through a file so that od can print them in hex, without offsets.
    const QString file = dir.filePath("keys.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(got);
    f.close();
    EXPECT_EQ(run("od", {"-An", "-tx1", file.toStdString()}), " 0d 08 7f 03 7a\n");
    EXPECT_TRUE(lines() == QStringList{""}) << "no echo without local echo";
}

TEST_F(Terminal, LineSettingsReachThePortAndReopenIt)
{
    set("Terminal Emulator/Communications/Baud Rate", "19200");
    set("Terminal Emulator/Communications/Stop Bits", "2");
    set("Terminal Emulator/Communications/Parity", "Even");
    connectToPty();
    // Asks the kernel about the slave, not the port object, so this shows that the settings took
    // effect on the device.
    std::string stty = run("stty", {"-a", "-F", slavePath.toStdString()});
    EXPECT_NE(stty.find("speed 19200 baud"), std::string::npos) << stty;
    // The leading space matters: stty prints a setting that is off as -cstopb, which would match
    // without it.
    EXPECT_NE(stty.find(" cstopb"), std::string::npos) << stty;
    // Linux ptys force cs8 and no parity: those are read from the port object.
    EXPECT_EQ(window->port()->parity(), QSerialPort::EvenParity);

    set("Terminal Emulator/Communications/Baud Rate", "38400");
    EXPECT_TRUE(term()->isOpen()) << "reopened after the change";
    EXPECT_TRUE(window->port()->isOpen());
    stty = run("stty", {"-F", slavePath.toStdString()});
    EXPECT_NE(stty.find("speed 38400 baud"), std::string::npos) << stty;
    // A byte that arrives after the change shows that the reopened port is read again, not just
    // open.
    board("q");
    EXPECT_TRUE(waitFor([&] { return lines() == QStringList{"q"}; }));
}

TEST_F(Terminal, LocalEchoShowsATypedKeyOnce)
{
    set("Terminal Emulator/Local Echo", "Yes");
    connectToPty();
    QTest::keyClicks(term(), "x");
    // Checked with no wait: the echo is shown as the key is typed.
    EXPECT_EQ(lines(), QStringList{"x"});
    // Gives a second copy, if one came back over the pty, time to appear.
    QTest::qWait(250);
    EXPECT_EQ(lines(), QStringList{"x"});
    EXPECT_EQ(received(), "x");
}

TEST_F(Terminal, AFileGoesOutWhileTheIdeStaysLive)
{
    // i * 7 alone would repeat after 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 and
    // byte 256 is 1. A lost or doubled block of 256 therefore shows in the comparison, and the
    // control codes in the data show whether any is translated on the way.
    QByteArray data(64 * 1024, 0);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    const QString source = dir.filePath("image.bin");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();

    window->sendFile(source);  // closed: nothing is sent
    EXPECT_FALSE(window->isSending());
    connectToPty();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // An interval of 0 fires whenever the event loop gets a turn, so ticks counts the turns that
    // the sending leaves to the rest of the program.
    ticker.start(0);
    window->sendFile(source);
    EXPECT_TRUE(window->isSending()) << "the file goes out as the port drains, not at once";
    QByteArray got;
    // The master is drained inside the predicate, which makes room in the pty for the port to go
    // on writing.
    ASSERT_TRUE(waitFor([&] {
        got += received();
        return got.size() >= data.size();
    }, 10000));
    EXPECT_GT(ticks, 1) << "the timers fired while the file went out";
    const QString arrived = dir.filePath("arrived.bin");
    QFile out(arrived);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(got);
    out.close();
    run("cmp", {source.toStdString(), arrived.toStdString()});

    // Disconnect stops a file on its way.
    window->sendFile(source);
    // No event is processed between the two calls, so the state has to change within
    // disconnectPort() itself.
    window->disconnectPort();
    EXPECT_FALSE(window->isSending());
}

TEST_F(Terminal, FailuresShowABox)
{
    set("Terminal Emulator/Communications/Port", dir.filePath("no-such-tty"));
    QString text;
    // Set up before the call, because the box is modal: connectPort() doesn't return until
    // something accepts it.
    guitest::whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            text = box->windowTitle() + '|' + box->text();
            box->accept();
        }
    });
    window->connectPort();
    // What follows the line feed is left unchecked.
    EXPECT_TRUE(text.startsWith("Connect Failed|Cannot connect to " + dir.filePath("no-such-tty") + ".\n")) << text.toStdString();
    EXPECT_FALSE(term()->isOpen());
    EXPECT_TRUE(window->connectAction()->isEnabled());

    // Cleared so that the first box's text can't pass for the second's.
    text.clear();
    guitest::whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            text = box->text();
            box->accept();
        }
    });
    // The port is still closed here, yet the missing file is reported: that check doesn't depend
    // on a connection.
    window->sendFile(dir.filePath("gone.bin"));
    EXPECT_EQ(text, "cannot open " + dir.filePath("gone.bin"));

    // The caller owns the menu. Disabled entries are marked, which shows that without a connection
    // Send Control is off while Send File stays on.
    std::unique_ptr<QMenu> menu(window->makeContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text() + (a->isEnabled() ? "" : " (off)");
    EXPECT_TRUE(items.contains("Send &Control (off)")) << items.join('|').toStdString();
    EXPECT_TRUE(items.contains("Send &File"));
}

}  // namespace
