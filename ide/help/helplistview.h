#pragma once
// The lists of the help's windows: the IDE's list view that reports a left click (with the row under
// the pointer, or none) and the Return key (with the current row) as the help's windows take them.
#include "ide/frame/base/varnellistview.h"

class HelpListView : public VarnelListView {
    Q_OBJECT
public:
    HelpListView(QWidget* parent, const char* name);

    // Makes the row visible, current and selected (which emits the selection's signals).
    void showRow(QTreeWidgetItem* item);

Q_SIGNALS:
    void clicked(QTreeWidgetItem* item);
    void returnPressed(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
