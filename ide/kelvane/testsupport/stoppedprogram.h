#pragma once
// What the product window's tests read of a program under the debugger: the line of a text in a
// source, whether the program stopped, the line it stopped at and a register as the Registers
// window shows it.
#include <QList>
#include <QString>
#include <QTest>
#include <QTreeWidgetItem>

#include "ide/actions/guiregistry.h"
#include "ide/app/debugsession.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/registerwindow.h"
#include "ide/debugui/variableview.h"

namespace kelvanetest {

// What a test leaves: no debug session, no target.
inline void endSessionAndDisconnect(VarnelWindow* window)
{
    if (window && window->debugSession().isDebugging())
        window->debugStopClicked();
    if (window)
        window->connectTargetInterface(nullptr, false);
}

// The 1-based line of the file that holds the text; 0 when none does.
inline int lineOf(const QString& file, const char* text)
{
    const QList<QByteArray> lines = apptest::readFile(file).split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i + 1;
    return 0;
}

inline bool stops(VarnelWindow* window)
{
    return QTest::qWaitFor([window] { return window->debugSession().state() == ActivityState::Stopped; }, 10000);
}

// The line of the stopped program's innermost frame; 0 when there is none.
inline int stoppedLine(VarnelWindow* window)
{
    SymbolicDebuggerInterface* d = window->debugger();
    auto mode = SymbolicDebuggerInterface::Source;
    QString file, function;
    int line = 0;
    unsigned pc = 0;
    return d->frameAt(0) && d->locateFrame(&mode, d->frameAt(0), 0, &file, &function, &line, &pc) ? line : 0;
}

// The value the Registers window shows for a CPU register, in decimal.
inline QString registerShown(const QString& name)
{
    auto* registers = qobject_cast<RegisterWindow*>(GuiRegistry::find(QStringLiteral("Register1Window")));
    if (!registers)
        return QStringLiteral("(no window)");
    for (int i = 0; i < registers->view()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = registers->view()->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j)
            if (auto* row = dynamic_cast<VariableViewItem*>(group->child(j)); row && row->text(0) == name)
                return QString::number(row->value().toUnsigned());
    }
    return QStringLiteral("(no row)");
}

}  // namespace kelvanetest
