#pragma once
// The one IDE of the product window's shot program, made again for each shot: the example solution
// copied into its scratch directory and open, its Counter project active. The run deletes each
// shot's window after the picture; the rest of that IDE goes when the next shot starts, and the
// last stays for the process's end, as its registry entries must not outlive the registry.
#include <QApplication>
#include <QSplitter>

#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/varnelstyle.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/projectui/projectwindow.h"
#include "testsupport/xmlfixture.h"

inline apptest::IdeFixture& freshKelvaneIde()
{
    static apptest::IdeFixture* current = nullptr;
    if (!qobject_cast<VarnelStyle*>(QApplication::style()))
        QApplication::setStyle(new VarnelStyle);
    delete current;
    current = new apptest::IdeFixture({}, {}, [] { return new MSP430KelvaneWindow; });
    VarnelWindow* window = current->window();
    window->resize(1240, 820);
    const QString solution = current->scratchPath(QStringLiteral("solution"));
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), solution);
    if (window->loadSolution(solution + QStringLiteral("/counter.kvp")))
        if (ProjectWindow* explorer = window->projectWindow())
            explorer->setActiveProject(QStringLiteral("Counter"));
    for (QSplitter* splitter : window->findChildren<QSplitter*>())
        if (splitter->orientation() == Qt::Horizontal && splitter->count() == 3) {
            splitter->setSizes({0, 860, 380});
            break;
        }
    return *current;
}
