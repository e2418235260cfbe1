#pragma once
// The IDE's popup menu, for context menus and drop-downs: a text area a shade darker than other
// white areas and a plain frame of its own.
#include <QMenu>

class VarnelPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit VarnelPopupMenu(QWidget* parent = nullptr, const char* name = nullptr);

    // Appends a separator after the last item.
    QAction* insertSeparator() { return addSeparator(); }

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The width of the menu-bar item whose menu is open, recorded by the IDE's style as it draws that
// item and taken (then cleared) by the next menu frame drawn, which joins the menu to its item.
void setOpenMenuBarItemWidth(int width);
int takeOpenMenuBarItemWidth();

// Makes the menu neither show nor react to the shortcut keys of its items, while the actions keep
// them everywhere else: an item with keys becomes a key-less copy that follows its action and runs
// it. The number of items (separators included).
int removeMenuAccelerators(QMenu* menu);
