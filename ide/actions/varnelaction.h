#pragma once
// The IDE's command: a QAction whose menu text may hold the place marker "%1", filled from an
// argument that the IDE changes at run time (the file or project the command acts on); it registers
// itself under its object name with the GUI registry, and its activation respects the enabled
// state. The tool text is the tool-button label and tip, the menu text the action's text.
#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QString>

class VarnelAction : public QAction {
    Q_OBJECT
public:
    VarnelAction(QObject* parent, const char* name, bool toggle = false);
    VarnelAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                 QObject* parent, const char* name, bool toggle = false);
    VarnelAction(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
                 const char* name, bool toggle = false);
    ~VarnelAction() override = default;

    // Stores the template and shows its expansion with the current argument.
    virtual void setMenuText(const QString& text);
    QString menuText() const { return text(); }
    QString menuTextTemplate() const { return menuTemplate; }
    void setMenuTextArgument(const QString& argument);
    // "%1" replaced by the argument with a blank before it, or by nothing when it is empty; a
    // template without "%1" unchanged.
    static QString expandMenuText(const QString& menuTemplate, const QString& argument);

    // Changes the key without changing whether the action (and so its key) is enabled.
    virtual void setAccel(const QKeySequence& keys);

    void setIndex(int i) { number = i; }
    int index() const { return number; }

public Q_SLOTS:
    // Emits activated() when the action is enabled and is not a toggle action.
    void activate();

Q_SIGNALS:
    // The command was chosen (from a menu, a tool bar, its key or activate()).
    void activated();

private:
    void init(const QString& text, const QString& menuText, const QKeySequence& accel, const char* name, bool toggle);

    QString menuTemplate;
    QString argument;
    int number = -1;
};
