#pragma once
// A tab group as far as a tab bar uses one: a bar over a stack of pages that adopts a page dragged
// onto it, taking it from the group that held it (whose tab goes).
#include <QHash>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "ide/options/tabbar.h"

class TabGroupDouble : public QWidget, public VarnelTabGroupInterface {
public:
    explicit TabGroupDouble(QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new VarnelTabBar(this, "tab control");
        stack = new QStackedWidget(this);
        layout->addWidget(bar);
        layout->addWidget(stack);
        connect(bar, &VarnelTabBar::selected, this, [this](int id) {
            if (VarnelTab* t = bar->tab(id); t && t->widget)
                stack->setCurrentWidget(t->widget);
        });
    }
    ~TabGroupDouble() override
    {
        for (auto it = owners().begin(); it != owners().end();)
            it = it.value() == this ? owners().erase(it) : std::next(it);
    }

    QWidget* addPage(const QString& caption)
    {
        auto* page = new QWidget;
        page->setWindowTitle(caption);
        insertTab(page, -1, true);
        return page;
    }

    int tabIndexOf(QWidget* page) const override
    {
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabAt(i)->widget == page)
                return i;
        return -1;
    }

    VarnelTab* insertTab(QWidget* page, int index, bool visible) override
    {
        ++insertCalls;
        if (const int at = tabIndexOf(page); at >= 0)
            return bar->tabAt(at);
        if (TabGroupDouble* old = owners().value(page))
            old->takePage(page);
        auto* t = new VarnelTab(page);
        t->visible = visible;
        bar->insertTab(t, index);
        stack->addWidget(page);
        owners().insert(page, this);
        return t;
    }

    // The page leaves: its tab is disabled, then removed.
    void takePage(QWidget* page)
    {
        const int at = tabIndexOf(page);
        if (at < 0)
            return;
        VarnelTab* t = bar->tabAt(at);
        bar->setTabEnabled(t->id, false);
        bar->removeTab(t);
        stack->removeWidget(page);
        owners().remove(page);
    }

    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabAt(i)->text();
        return out;
    }

    VarnelTabBar* bar;
    QStackedWidget* stack;
    int insertCalls = 0;

private:
    static QHash<QWidget*, TabGroupDouble*>& owners()
    {
        static QHash<QWidget*, TabGroupDouble*> map;
        return map;
    }
};
