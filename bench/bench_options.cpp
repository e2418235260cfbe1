// The option pages and the property grid at work: a grouped fill of 300 properties, its refresh
// and a change of the current row; the options dialog opened, all 22 pages visited and OK; the hex
// validator's fixup of 32,767 characters; the tab bar's layout of 200 tabs in 300 pixels. Each
// figure is the median of its rounds, against its target.
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/qt/property.h"
#include "ide/editors/source/sourceexpansioneditor.h"
#include "ide/options/environmentoptionsdialog.h"
#include "ide/options/propertylistview.h"
#include "ide/options/tabbar.h"
#include "ide/options/testsupport/pane_options.h"
#include "ide/options/testsupport/property_fixture.h"
#include "ide/options/validators.h"
#include "testsupport/guiapp.h"

namespace {

using Clock = std::chrono::steady_clock;
int missed = 0;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void report(const char* what, std::vector<double> rounds, double target)
{
    std::sort(rounds.begin(), rounds.end());
    const double median = rounds[rounds.size() / 2];
    const bool met = median <= target;
    missed += !met;
    std::printf("%-52s median %8.3f ms, best %8.3f ms over %zu rounds (target %g ms: %s)\n", what, median,
                rounds.front(), rounds.size(), target, met ? "met" : "MISSED");
}

void grid()
{
    std::vector<double> fill, refresh, current;
    for (int round = 0; round < 15; ++round) {
        PropertyFixture props;
        for (int i = 0; i < 300; ++i)
            props.add(i % 5 == 0 ? 0 : 4, QStringLiteral("Category %1").arg(i % 12),
                      QStringLiteral("Property %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("a"));
        QWidget window;
        window.resize(400, 600);
        auto* view = new PropertyListView(&window);
        view->setGeometry(window.rect());
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        auto t0 = Clock::now();
        view->setPropertiesGrouped(props.list.get(), nullptr);
        QApplication::processEvents();
        auto t1 = Clock::now();
        std::unique_ptr<PropertyValueList> second = props.sameWith(QStringLiteral("b"));
        auto t2 = Clock::now();
        view->setPropertyLists(second.get(), true, nullptr);
        QApplication::processEvents();
        auto t3 = Clock::now();
        QTreeWidgetItem* target = view->topLevelItem(5)->child(3);
        auto t4 = Clock::now();
        view->setCurrentItem(target);
        QApplication::processEvents();
        auto t5 = Clock::now();
        fill.push_back(ms(t0, t1));
        refresh.push_back(ms(t2, t3));
        current.push_back(ms(t4, t5));
        window.hide();
        delete view;
    }
    report("grouped fill of 300 properties", fill, 30);
    report("refresh of the 300 with new values", refresh, 10);
    report("current-row change", current, 2);
}

void dialog()
{
    const char* const pages[] = {
        "Environment/Appearance", "Environment/Behavior", "Environment/Projects", "Environment/Printing",
        "Environment/Workspaces", "Text Editor/General", "Text Editor/More...", "Text Editor/Even More...",
        "Tools/Symbol Browser", "Languages/(Default)", "Languages/C and C++", "Languages/Java",
        "Languages/Assembly language", "Text Editor/Code Templates", "Text Editor/Color Schemes",
        "Debugging/General", "Debugging/Data Display", "Source Control/General", "Source Control/SourceOffSite",
        "Source Control/CVS", "Debugging/Target", "Tools/Terminal Emulator"};
    std::vector<double> open, visit, ok;
    for (int round = 0; round < 9; ++round) {
        guitest::SettingsFile settings;
        definePaneOptions(settings.get());
        auto t0 = Clock::now();
        auto d = std::make_unique<KelvaneEnvironmentOptionsDialog>();
        d->showLastPage();
        d->show();
        QApplication::processEvents();
        auto t1 = Clock::now();
        for (const char* page : pages) {
            d->showPage(QString::fromLatin1(page));
            QApplication::processEvents();
        }
        auto t2 = Clock::now();
        d->accept();
        auto t3 = Clock::now();
        open.push_back(ms(t0, t1));
        visit.push_back(ms(t1, t2));
        ok.push_back(ms(t2, t3));
    }
    report("options dialog opened and shown", open, 150);
    report("all 22 pages visited", visit, 400);
    report("OK after visiting every page", ok, 20);
}

void fixup()
{
    QString text;
    for (int i = 0; i < 32767; ++i)
        text += QLatin1Char(i % 5 == 0 ? ' ' : "0123456789ABCDEF"[i % 16]);
    HexValidator v(nullptr, -1);
    std::vector<double> rounds;
    for (int round = 0; round < 25; ++round) {
        QString t = text;
        auto t0 = Clock::now();
        v.fixup(t);
        rounds.push_back(ms(t0, Clock::now()));
    }
    report("HexValidator::fixup of 32,767 characters", rounds, 5);
}

void tabs()
{
    QWidget window;
    auto* bar = new VarnelTabBar(&window);
    std::vector<std::unique_ptr<QWidget>> pages;
    for (int i = 0; i < 200; ++i) {
        pages.push_back(std::make_unique<QWidget>());
        pages.back()->setWindowTitle(QStringLiteral("Document %1.c").arg(i));
        bar->addTab(new VarnelTab(pages.back().get()));
    }
    bar->resize(300, 24);
    std::vector<double> rounds;
    for (int round = 0; round < 50; ++round) {
        auto t0 = Clock::now();
        bar->layoutTabs();
        rounds.push_back(ms(t0, Clock::now()));
    }
    report("layoutTabs() of 200 tabs in 300 pixels", rounds, 0.5);
    delete bar;
}

}  // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_options");
    // The code-template page as the IDE builds it.
    installSourceExpansionEditor();
    grid();
    dialog();
    fixup();
    tabs();
    return 0;
}
