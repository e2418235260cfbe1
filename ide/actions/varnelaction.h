#pragma once
// The IDE's commands. A VarnelAction is a QAction whose menu text (the action's text) may hold the
// place marker "%1", filled from an argument that the IDE changes at run time (the file, project or
// word the command acts on); whose tool text is its icon text and tool tip; which may carry a second
// key sequence; and whose activated() is emitted on every trigger and by activate(), which respects
// the enabled state. Every action registers itself with the GUI registry under its object name.
//
// A DeferredVarnelAction re-announces its activation as deferredActivated(): at once while only the
// application's main event loop runs, else after the nested loop's current event (a context menu's
// exec()) is handled, through a posted event of type 1001.
//
// Second keys: each is a QShortcut on the action's parent widget (the first widget up its parents),
// connected to activate(). It is live only while the action is enabled and not a toggle, and while
// no enabled action of that window has the same sequence as its own key: the command's own key wins
// where two bindings would meet, instead of Qt firing neither. globalAccel() reports the sequence
// whether it is live or not.
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QString>

class QShortcut;

class VarnelAction : public QAction {
    Q_OBJECT
public:
    VarnelAction(QObject* parent, const char* name, bool toggle = false);
    VarnelAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                 QObject* parent, const char* name, bool toggle = false);
    VarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
                 const char* name, bool toggle = false);
    VarnelAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                 const QKeySequence& globalAccel, QObject* parent, const char* name, bool toggle = false);
    VarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel,
                 const QKeySequence& globalAccel, QObject* parent, const char* name, bool toggle = false);
    ~VarnelAction() override;

    // Stores the template and shows its expansion with the current argument.
    virtual void setMenuText(const QString& text);
    QString menuText() const { return text(); }
    QString menuTextTemplate() const { return menuTemplate; }
    void setMenuTextArgument(const QString& argument);
    QString menuTextArgument() const { return argument; }
    // "%1" replaced by the argument with a blank before it, or by nothing when it is empty; a
    // template without "%1" unchanged.
    static QString expandMenuText(const QString& menuTemplate, const QString& argument);

    // Changes the key without changing whether the action (and so its key) is enabled.
    virtual void setAccel(const QKeySequence& keys);

    // Binds the second key sequence, replacing one bound before; an empty sequence unbinds it.
    void setGlobalAccel(const QKeySequence& keys);
    QKeySequence globalAccel() const { return secondKeys; }
    // Whether a press of the second key reaches the action now.
    bool isGlobalAccelLive() const;

    void setIndex(int i) { number = i; }
    int index() const { return number; }

    // How many connections the signal has (as SIGNAL() writes it), for the check that a command
    // reaches a receiver.
    int connectionCount(const char* signal) const { return receivers(signal); }

public Q_SLOTS:
    // Emits activated() when the action is enabled and is not a toggle action.
    void activate();

Q_SIGNALS:
    // The command was chosen (from a menu, a tool bar, its keys or activate()).
    void activated();

private Q_SLOTS:
    void updateSecondKey();

private:
    void init(const QString& text, const QString& menuText, const QKeySequence& accel, const char* name, bool toggle);

    QString menuTemplate;
    QString argument;
    int number = -1;
    QKeySequence secondKeys;
    QPointer<QShortcut> secondShortcut;
};

class DeferredVarnelAction : public VarnelAction {
    Q_OBJECT
public:
    // The event type of the posted re-announcement.
    static constexpr int kDeferredActivateEvent = 1001;

    DeferredVarnelAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                         QObject* parent, const char* name, bool toggle = false);
    DeferredVarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
                         const char* name, bool toggle = false);

Q_SIGNALS:
    // The activation the command's handler listens to; activated() is still emitted as well.
    void deferredActivated();

protected:
    void customEvent(QEvent* event) override;

protected Q_SLOTS:
    void onActivated();
};

// Announces the action as chosen without changing its state: activated() of a VarnelAction,
// triggered() of any other action.
void emitActivated(QAction* action);
