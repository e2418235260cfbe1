#pragma once
// A tool-bar command whose button opens a popup menu. In a tool bar it is a tool button of its own
// whose popup opens as soon as the button is pressed; in a menu it shows as a submenu with its menu
// text. It keeps every button it made (Qt deletes them with their tool bars), and their enabled
// state follows the action's. The popup is not owned. Registers itself with the GUI registry under
// its object name.
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidgetAction>

class QToolButton;

class DropdownAction : public QWidgetAction {
    Q_OBJECT
public:
    DropdownAction(QObject* parent, QMenu* popup, const char* name, bool toggle = false, bool clickOpensPopup = false);
    DropdownAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
                   QObject* parent, QMenu* popup, const char* name, bool toggle = false);

    QMenu* popup() const { return menuShown.data(); }
    // Shows `popup` from now on, on the buttons already made too.
    void setPopup(QMenu* popup);
    // Kept for the layout file's dropdown elements; a press opens the popup in either case.
    bool clickOpensPopup() const { return clickOpens; }
    // The tool buttons made for the action that still exist, in the order made.
    QList<QToolButton*> buttons() const;
    // With split on, a press of a button's face triggers the action and only its arrow opens the
    // popup; the buttons already made change too.
    void setSplitButton(bool on);
    bool splitButton() const { return split; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void init(QMenu* popup, const char* name, bool toggle);

    bool clickOpens = false;
    bool split = false;
    QPointer<QMenu> menuShown;
};
