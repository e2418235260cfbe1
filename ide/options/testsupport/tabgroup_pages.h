#pragma once
// Pages for the tab bar's tests and shots, in the frame's real tab group: a page with a caption
// added shown at the end, and the captions of a group's tabs in their order.
#include <QStringList>
#include <QWidget>

#include <QStackedWidget>

#include "ide/frame/varneltabgroup.h"

inline QWidget* addPage(VarnelTabGroup* group, const QString& caption)
{
    auto* page = new QWidget;
    page->setWindowTitle(caption);
    group->insertTab(page, -1, true);
    return page;
}

inline QStringList captions(const VarnelTabGroup* group)
{
    QStringList out;
    for (int i = 0; i < group->tabBar()->count(); ++i)
        out << group->tabBar()->tabAt(i)->text();
    return out;
}
