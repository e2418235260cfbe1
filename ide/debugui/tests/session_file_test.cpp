// The session file's "Breakpoints" and "Watch1" elements, written by the frame's session manager:
// well-formed for xmllint, read by xmlstarlet, restored into fresh windows, and the next session
// stops where the saved one did.
#include <QDomDocument>
#include <QFile>
#include <QProcess>

#include "ide/frame/sessionmanager.h"
#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

QString run(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(20000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Every stored property of a breakpoint row, as text.
QStringList propertiesOf(BreakpointListItem* b)
{
    QStringList out;
    const QMetaObject* meta = b->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        out << QString::fromLatin1(meta->property(i).name()) + QLatin1Char('=') +
                   meta->property(i).read(b).toString();
    return out;
}

class SessionFile : public Windows {};

TEST_F(SessionFile, SavedGroupsStatesPropertiesAndWatchesComeBackAndStopAlike)
{
    const Path file(loops());
    breakpoints->setBreakpoint(file, loopsLine("tick"), 0, 2);
    BreakpointListItem* tick = breakpoints->findBreakpoint(file, loopsLine("tick"), 0);
    breakpoints->setBreakpoint(file, loopsLine("enter"), 0, 2);
    BreakpointListItem* enter = breakpoints->findBreakpoint(file, loopsLine("enter"), 0);
    breakpoints->setBreakpoint(file, 1, 0, 2);
    BreakpointListItem* noCode = breakpoints->findBreakpoint(file, 1, 0);
    ASSERT_TRUE(tick && enter && noCode);
    breakpoints->setActiveGroup(breakpoints->createGroup(QStringLiteral("Loop")));
    breakpoints->setBreakpoint(Path(), 0, QStringLiteral("ticks"));
    BreakpointListItem* valued = breakpoints->findExpressionBreakpoint(QStringLiteral("ticks"));
    ASSERT_NE(valued, nullptr);
    // Every field away from its default.
    valued->breakType = BreakpointListItem::DataValued;
    valued->trigger = 1;
    valued->counter = 2;
    valued->action = 1;
    valued->file = Path(QStringLiteral("/src/a b/loops.s43"));
    valued->line = 12;
    valued->useHardware = true;
    valued->length = 2;
    valued->value = 0xFFFFFFFFu;
    valued->mask = 0x00FF;
    valued->comparison = 3;
    valued->setChainFrom(tick->text(0));
    breakpoints->setBreakpointState(enter, 3);
    host.startSession();  // the line without code is refused: state 4
    ASSERT_EQ(noCode->state(), 4);
    nextSession();
    const QStringList savedRows = [&] {
        QStringList rows;
        for (BreakpointListItem* b : breakpoints->breakpoints())
            rows << propertiesOf(b).join(QLatin1Char(' '));
        return rows;
    }();

    watch->addWatch(QStringLiteral("pp"));
    watch->view()->setPathExpansion(QStringLiteral("pp"), 1, 2, 20);
    watch->addWatchAt(QStringLiteral("helper.s43"), 7, QStringLiteral("count"));
    watch->view()->itemOf(QStringLiteral("count"))->setFormat(10);

    SessionManager saving;
    saving.registerObject(QStringLiteral("Breakpoints"), breakpoints);
    saving.registerObject(QStringLiteral("Watch1"), watch);
    const QString path = session->directoryPath() + QStringLiteral("/fixture.kvs");
    ASSERT_TRUE(saving.save(path));

    int status = -1;
    EXPECT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &status), QString());
    EXPECT_EQ(status, 0);
    const QString names = run(QStringLiteral("xmlstarlet"),
                              {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-m"),
                               QStringLiteral("//Breakpoints/BreakpointListItem[1]/@*"), QStringLiteral("-v"),
                               QStringLiteral("name()"), QStringLiteral("-n"), path});
    QStringList attributes = names.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    attributes.sort();
    QStringList expected{"state",         "group",      "triggertype", "counter", "chainFrom",     "actiontype",
                         "filename",      "line",       "useHWbreakpoint", "expression", "length", "value",
                         "mask",          "breakdatatype", "comparison", "name"};
    expected.sort();
    EXPECT_EQ(attributes, expected) << "the fifteen properties and the name";
    EXPECT_EQ(run(QStringLiteral("xmlstarlet"),
                  {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-v"),
                   QStringLiteral("//Watch1/Watches/Watchpoint[@expression='pp']/@numelements"), path})
                  .trimmed(),
              QStringLiteral("20"));
    EXPECT_EQ(run(QStringLiteral("xmlstarlet"),
                  {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-v"),
                   QStringLiteral("count(//Breakpoints/BreakpointListItem[@group='Loop'])"), path})
                  .trimmed(),
              QStringLiteral("1"));

    // Fresh windows read it back.
    delete watch;
    delete breakpoints;
    breakpoints = new BreakpointWindow(main->centralWidget());
    watch = new WatchWindow(main->centralWidget(), nullptr, true);
    main->centralWidget()->layout()->addWidget(watch);
    main->centralWidget()->layout()->addWidget(breakpoints);
    watch->show();
    breakpoints->show();
    SessionManager loading;
    loading.registerObject(QStringLiteral("Breakpoints"), breakpoints);
    loading.registerObject(QStringLiteral("Watch1"), watch);
    ASSERT_TRUE(loading.load(path));
    QStringList loadedRows;
    for (BreakpointListItem* b : breakpoints->breakpoints())
        loadedRows << propertiesOf(b).join(QLatin1Char(' '));
    QStringList a = savedRows, b = loadedRows;
    a.sort();
    b.sort();
    EXPECT_EQ(b, a);
    ASSERT_NE(breakpoints->findGroup(QStringLiteral("Loop")), nullptr);
    EXPECT_EQ(breakpoints->findExpressionBreakpoint(QStringLiteral("ticks"))->QTreeWidgetItem::parent()->text(0),
              QStringLiteral("Loop"));
    EXPECT_EQ(breakpoints->breakpointState(file, loopsLine("enter"), 0), 3);
    EXPECT_EQ(breakpoints->breakpointState(file, 1, 0), 4);
    EXPECT_EQ(watch->view()->countOf(QStringLiteral("pp")), 20);
    EXPECT_EQ(watch->view()->itemOf(QStringLiteral("count"))->contextFile(), QStringLiteral("helper.s43"));

    // The next session stops at the loop's line and shows the array of 20.
    breakpoints->findExpressionBreakpoint(QStringLiteral("ticks"))->setState(3);
    ASSERT_TRUE(runFrom("loops"));
    EXPECT_EQ(debugger->frameAt(0)->registers->pc(),
              (unsigned)debugger->addressOfLine(SymbolicDebuggerInterface::Source, QString(), loops(),
                                                loopsLine("tick")));
    EXPECT_EQ(word(kTicks), 0u);
    VariableViewItem* pp = watch->view()->itemOf(QStringLiteral("pp"));
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->childCount(), 20);
    EXPECT_EQ(watch->view()->itemOf(QStringLiteral("count"))->text(1), QStringLiteral("5"));
    ASSERT_TRUE(resume());
    EXPECT_EQ(word(kTicks), 1u) << "the disabled recursion line does not stop";
}

}  // namespace
