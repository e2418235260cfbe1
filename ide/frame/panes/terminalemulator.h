#pragma once
// The terminal emulator: a dock pane that talks to a board over a serial port. TerminalWidget
// shows what the port delivers (line feeds start lines, backspace removes, other control bytes and
// bytes from 0x80 are dropped) and sends typed keys and pasted text; TerminalEmulatorWindow keeps
// the line settings as IDE options, reopens the port when they change while connected, and sends
// single control characters and whole files. A file goes out as the port drains, so the IDE stays
// live while a slow line takes it; Disconnect stops it.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "ide/frame/textlogwidget.h"

class EnvironmentPropertyValue;
class PropertyValueAction;
class PropertyValueList;
class QActionGroup;
class QMenu;
class QSerialPort;
class QToolBar;
class VarnelAction;
class VarnelPopupMenu;

// A button of the control-character menu: its text centred in its whole rectangle.
class TextToolButton : public QToolButton {
    Q_OBJECT
public:
    TextToolButton(QWidget* parent, int code, const QString& text, const QString& toolTip);
    int code() const { return value; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int value;
};

class TerminalWidget : public TextLogWidget {
    Q_OBJECT
public:
    explicit TerminalWidget(QWidget* parent = nullptr);

    void setPort(QSerialPort* port);
    QSerialPort* port() const { return serial; }
    // False when already open or when the port does not open; polls every 100 ms while open.
    bool open(QIODevice::OpenMode mode);
    bool close();
    bool isOpen() const { return opened; }
    void setLocalEcho(bool on) { echo = on; }
    bool localEcho() const { return echo; }

    // Each byte up to the terminating zero.
    virtual void sendString(const char* text);
    // Nothing without a port or while closed; -1 when the write fails (no echo then).
    virtual int sendChar(int character);
    virtual void displayChar(int character);
    // What the port delivered, shown in one update.
    void displayBytes(const QByteArray& bytes);

public Q_SLOTS:
    void poll();

protected:
    void pasteText(const QString& text) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QSerialPort* serial = nullptr;
    QTimer pollTimer;
    bool echo = false;
    bool opened = false;
};

class TerminalEmulatorWindow : public QWidget {
    Q_OBJECT
public:
    // The actions' parent is the main window when one is installed, else this window.
    explicit TerminalEmulatorWindow(QWidget* parent = nullptr);
    ~TerminalEmulatorWindow() override;

    TerminalWidget* terminal() const { return term; }
    QSerialPort* port() const { return serial; }
    PropertyValueList* settings() const { return settingsList.get(); }
    VarnelPopupMenu* sendMenu() const { return controlMenu; }
    VarnelAction* connectAction() const { return connectCommand; }
    VarnelAction* disconnectAction() const { return disconnectCommand; }
    VarnelAction* propertiesAction() const { return propertiesCommand; }
    // The setting actions of baud rate, parity, data bits and stop bits, in that order.
    const QList<PropertyValueAction*>& settingActions() const { return choiceActions; }
    QList<TextToolButton*> controlButtons() const;
    // The window's context menu as it shows at the mouse; the caller owns it.
    QMenu* makeContextMenu();
    // The port's device path for a Port setting: a name without "/" is one under /dev.
    static QString devicePath(const QString& port);
    // Whether a file is being sent.
    bool isSending() const { return !pending.isEmpty(); }

    static const char* const kPropertySet;

public Q_SLOTS:
    void connectPort();
    void disconnectPort();
    void settingChanged(const QString& key);
    void sendProperties();
    void properties();
    void sendByte();
    // Asks for a file and sends it.
    void sendFile();
    // Sends the file; a box says "cannot open NAME" when it does not open.
    void sendFile(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void sendMore();

private:
    EnvironmentPropertyValue* setting(int index) const { return values[index]; }
    void updateActions();
    void applySettings();
    void makeSettingActions(QObject* parent);
    void makeSendMenu();
    void stopSending();

    TerminalWidget* term;
    QSerialPort* serial;
    std::unique_ptr<PropertyValueList> settingsList;
    QList<EnvironmentPropertyValue*> values;
    VarnelPopupMenu* controlMenu = nullptr;
    QToolBar* tools;
    VarnelAction* connectCommand;
    VarnelAction* disconnectCommand;
    VarnelAction* propertiesCommand;
    QList<PropertyValueAction*> choiceActions;
    QList<QActionGroup*> groups;
    QByteArray pending;
    bool sendingProperties = false;
};
