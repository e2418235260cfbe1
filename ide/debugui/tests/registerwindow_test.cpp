// The register window over the fixture program on the simulator: the debugger's group, a
// description file's groups and a memory map's (addresses from the device header), each row equal
// to the target's memory, the groups menu, and formats and closed groups across sessions.
#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/qt/macroexpander.h"
#include "ide/debugui/registerwindow.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/debugui_windows.h"

using debuguitest::Windows;

namespace {

// The device header's address of a register ("#define P1OUT_ 0x0021"); 0 when missing.
unsigned headerAddress(const QString& name)
{
    // A header that cannot be opened gives 0, which SetUp reports as a failed assertion under the
    // register's name.
    QFile header(QStringLiteral("/usr/msp430/include/msp430f149.h"));
    if (!header.open(QIODevice::ReadOnly))
        return 0;
    // MultilineOption lets ^ match at each line start, not just at the start of the file. The
    // underscore after the name belongs to the pattern, so a define of the bare name does not
    // match.
    const QRegularExpression define(QStringLiteral("^#define\\s+%1_\\s+(0x[0-9A-Fa-f]+)").arg(name),
                                    QRegularExpression::MultilineOption);
    const auto match = define.match(QString::fromLatin1(header.readAll()));
    // With base 16, toUInt accepts the 0x prefix, so a captured "0x0021" becomes 33.
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
}

// Hands the window a memory map path that a test can change at any time. An empty path makes
// memoryMapFile return false, which is how a test takes the map away.
class MapSource : public RegisterMapSource {
public:
    bool memoryMapFile(QString* out) override
    {
        *out = path;
        return !path.isEmpty();
    }
    QString path;
};

// One register element of the map that SetUp writes. Entries of one group must stand next to each
// other in the table, because SetUp starts a new group element whenever the name changes.
struct MapRegister {
    const char* group;
    const char* name;
    int size;
    const char* access;
};
// Byte and word registers that read back as written on the simulator; one group shares the
// description file's name, and one register is not readable.
constexpr MapRegister kMapRegisters[] = {
    {"Ports", "P1DIR", 1, "Read/Write"}, {"Ports", "P1IE", 1, "None"},      {"Watchdog", "WDTCTL", 2, "Read/Write"},
    {"Basic Clock", "DCOCTL", 1, "Read/Write"}, {"Basic Clock", "BCSCTL1", 1, "Read/Write"},
};

class Registers : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // checked here before the rest is built on it.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        macroExpander.setMacro(QStringLiteral("VarnelDir"), dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("targets"));
        // Three cases in one file: P1OUT is a valid expression, "broken" is an incomplete one, and
        // the group "Hidden" sits under another element instead of directly under the root. The
        // tests expect only the first to reach the window.
        writeFile(QStringLiteral("targets/cpu_registers.xml"),
                  "<Root><RegisterGroup name=\"Ports\">"
                  "<Register name=\"P1OUT\" expr=\"*(unsigned char*)0x21\"/>"
                  "<Register name=\"broken\" expr=\"1 +\"/>"
                  "</RegisterGroup><Other><RegisterGroup name=\"Hidden\"/></Other></Root>");
        QByteArray map = "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"F149\">"
                         "<MemorySegment name=\"Peripherals\" start=\"0\" size=\"0x200\" access=\"Read/Write\">";
        QByteArray group;
        for (const MapRegister& r : kMapRegisters) {
            const unsigned address = headerAddress(QLatin1String(r.name));
            ASSERT_NE(address, 0u) << r.name;
            // The table's group sequence Ports, Ports, Watchdog, Basic Clock, Basic Clock yields
            // three group elements. Nothing is closed before the first one, and the last stays
            // open until after the loop.
            if (group != r.group) {
                if (!group.isEmpty())
                    map += "</RegisterGroup>";
                group = r.group;
                map += "<RegisterGroup name=\"" + group + "\">";
            }
            // Each arg call fills the lowest marker left, so the calls must keep the order of the
            // attributes. The address is printed in base 16 without a prefix, hence the 0x in the
            // template.
            map += QStringLiteral("<Register name=\"%1\" start=\"0x%2\" size=\"%3\" access=\"%4\"/>")
                       .arg(QLatin1String(r.name))
                       .arg(address, 0, 16)
                       .arg(r.size)
                       .arg(QLatin1String(r.access))
                       .toLatin1();
        }
        map += "</RegisterGroup><ProgramSection name=\"x\" start=\"0x200\" size=\"2\"/></MemorySegment></Root>\n";
        source.path = writeFile(QStringLiteral("map.xml"), map);
        // The source and the macro are in place before the window is created and before the stop
        // that first fills it.
        setRegisterMapSource(&source);
        window = new RegisterWindow(main->centralWidget());
        main->centralWidget()->layout()->addWidget(window);
        window->show();
        // The window must already exist here: the first test checks its contents without calling
        // update itself.
        stopInInner();
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        setRegisterMapSource(nullptr);
        Windows::TearDown();
    }
    // Replaces a file of the same name and returns its full path. The QFile closes on return, so
    // the text is on disk for the next reader. EXPECT is used because ASSERT needs a function
    // returning void.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    // Flattens the menu into comparable text: a separator becomes "|" and a checked entry gets a
    // trailing "*", as in "CPU Registers*,|,Ports".
    QStringList menuTexts() const
    {
        QStringList out;
        for (QAction* a : window->groupsMenu()->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text() + (a->isChecked() ? QStringLiteral("*") : ""));
        return out;
    }
    // Entry ids are searched from 1 up to the first id without an entry, so 0 can stand for "not
    // found".
    int entryOf(const QString& text) const
    {
        for (int id = 1; window->menuEntry(id); ++id)
            if (window->menuEntry(id)->text() == text)
                return id;
        return 0;
    }
    QTreeWidgetItem* heading(const QString& title) const
    {
        for (int i = 0; i < window->view()->topLevelItemCount(); ++i)
            if (window->view()->topLevelItem(i)->text(0) == title)
                return window->view()->topLevelItem(i);
        return nullptr;
    }
    // A null item gives an empty list, so a missing heading shows up as a failed comparison
    // instead of a crash.
    static QStringList childNames(QTreeWidgetItem* item)
    {
        QStringList out;
        for (int i = 0; item && i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }

    QTemporaryDir dir;
    MapSource source;
    RegisterWindow* window = nullptr;
};

TEST_F(Registers, FirstSessionShowsTheDebuggersGroupClosedAndMenusEveryGroup)
{
    // The stop updated the window.
    EXPECT_TRUE(window->groupsButton()->isEnabled());
    // Ports is in both sources but is listed once, among the file's groups. The map's own groups
    // come sorted by name, although the map names Watchdog before Basic Clock.
    EXPECT_EQ(menuTexts().join(u','), QStringLiteral("CPU Registers*,|,Ports,|,Basic Clock,Watchdog"));
    EXPECT_EQ(names(window->view()), QStringList{QStringLiteral("CPU Registers")});
    QTreeWidgetItem* cpu = heading(QStringLiteral("CPU Registers"));
    ASSERT_NE(cpu, nullptr);
    EXPECT_FALSE(cpu->isExpanded());
    EXPECT_TRUE(window->openGroups().isEmpty());
    // The debugger's registers, each as the frame holds it.
    VariableViewItem* pc = child(cpu, QStringLiteral("PC"));
    ASSERT_NE(pc, nullptr);
    // Stopped at the fixture's inner.
    EXPECT_EQ(pc->value().toUnsigned(), 0x401Au);
}

TEST_F(Registers, FileAndMapGroupsShowTheMemoryAtTheirAddresses)
{
    // Values the target holds at the registers, so that a wrong address shows.
    session->target->memory()->writeUint8(0x21, 0x5A);
    session->target->memory()->writeUint8(headerAddress(QStringLiteral("P1DIR")), 0xC3);
    session->target->memory()->writeUint8(headerAddress(QStringLiteral("BCSCTL1")), 0x87);
    window->update();
    for (const char* g : {"Ports", "Watchdog", "Basic Clock"})
        window->activated(entryOf(QLatin1String(g)));
    EXPECT_EQ(menuTexts().join(u','), QStringLiteral("CPU Registers*,|,Ports*,|,Basic Clock*,Watchdog*"));
    // The visible groups keep the order in which they were chosen, unlike the menu above.
    EXPECT_EQ(window->visibleGroups().join(u','), QStringLiteral("CPU Registers,Ports,Watchdog,Basic Clock"));
    // One group of both sources: the file's registers first, the unparsable and unreadable left out.
    EXPECT_EQ(childNames(heading(QStringLiteral("Ports"))).join(u','), QStringLiteral("P1OUT,P1DIR"));
    EXPECT_EQ(childNames(heading(QStringLiteral("Basic Clock"))).join(u','), QStringLiteral("DCOCTL,BCSCTL1"));
    EXPECT_TRUE(heading(QStringLiteral("Ports"))->isExpanded());
    EXPECT_EQ(heading(QStringLiteral("Hidden")), nullptr);
    // P1OUT has its address from the description file's expression; the others take theirs from
    // the header, as the map did.
    struct Row {
        const char* group;
        const char* name;
        unsigned address;
        int size;
    } rows[] = {
        {"Ports", "P1OUT", 0x21, 1},
        {"Ports", "P1DIR", headerAddress(QStringLiteral("P1DIR")), 1},
        {"Watchdog", "WDTCTL", headerAddress(QStringLiteral("WDTCTL")), 2},
        {"Basic Clock", "DCOCTL", headerAddress(QStringLiteral("DCOCTL")), 1},
        {"Basic Clock", "BCSCTL1", headerAddress(QStringLiteral("BCSCTL1")), 1},
    };
    for (const Row& r : rows) {
        VariableViewItem* item = child(heading(QLatin1String(r.group)), QLatin1String(r.name));
        ASSERT_NE(item, nullptr) << r.name;
        // The read must be as wide as the register: a word read at a byte register would take in
        // its neighbour too.
        const unsigned memory = r.size == 1 ? session->target->memory()->readUint8(r.address)
                                            : session->target->memory()->readUint16(r.address);
        EXPECT_EQ(item->value().toUnsigned(), memory) << r.name;
    }
    // The loop only compares the row with memory; the literal also proves that the value written
    // at the start arrived there.
    EXPECT_EQ(child(heading(QStringLiteral("Ports")), QStringLiteral("P1OUT"))->value().toUnsigned(), 0x5Au);

    // A checked group is hidden again.
    window->activated(entryOf(QStringLiteral("Watchdog")));
    EXPECT_EQ(heading(QStringLiteral("Watchdog")), nullptr);
    EXPECT_FALSE(window->menuEntry(entryOf(QStringLiteral("Watchdog")))->isChecked());
    EXPECT_FALSE(window->openGroups().contains(QStringLiteral("Watchdog")));
}

TEST_F(Registers, FormatsAndClosedGroupsComeBackAfterARestart)
{
    window->update();
    window->activated(entryOf(QStringLiteral("Ports")));
    heading(QStringLiteral("CPU Registers"))->setExpanded(true);
    // Ports stays chosen but is collapsed, which separates the visible groups from the open ones
    // in the saved state.
    heading(QStringLiteral("Ports"))->setExpanded(false);
    VariableViewItem* sp = child(heading(QStringLiteral("CPU Registers")), QStringLiteral("SP"));
    ASSERT_NE(sp, nullptr);
    // The format action works on the current item, so the row has to be made current first.
    window->view()->setCurrentItem(sp);
    window->view()->binaryAction->trigger();
    EXPECT_EQ(sp->effectiveFormat(), 2);
    // Choosing a group keeps the formats chosen.
    window->activated(entryOf(QStringLiteral("Watchdog")));
    EXPECT_EQ(child(heading(QStringLiteral("CPU Registers")), QStringLiteral("SP"))->effectiveFormat(), 2);
    // The second activation hides Watchdog again. Left visible, it would be expanded and would
    // turn up among the saved open groups.
    window->activated(entryOf(QStringLiteral("Watchdog")));

    // Ending the session empties the tree, yet formats and open groups must still be there for the
    // save that follows.
    host.endSession();
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(window->view()->topLevelItemCount(), 0);
    EXPECT_FALSE(window->groupsButton()->isEnabled());
    QDomDocument document;
    QDomElement saved = document.createElement(QStringLiteral("Register1"));
    document.appendChild(saved);
    window->saveSession(document, saved);
    const QDomElement element = saved.firstChildElement();
    EXPECT_EQ(element.tagName(), QStringLiteral("RegisterWindow"));
    // The format is stored under "@SP", not under the row's text "SP".
    EXPECT_EQ(element.attribute(QStringLiteral("binaryDisplays")), QStringLiteral("@SP"));
    EXPECT_EQ(element.attribute(QStringLiteral("openGroups")), QStringLiteral("CPU Registers"));

    // A restart: a new window from the session file, with an empty line among the groups.
    saved.firstChildElement().setAttribute(QStringLiteral("visibleGroups"),
                                           QStringLiteral("CPU Registers\n \nPorts"));
    // With the old window gone, the new one can get its state only from the saved element.
    delete window;
    window = new RegisterWindow(main->centralWidget());
    main->centralWidget()->layout()->addWidget(window);
    window->show();
    window->loadSession(document, saved);
    // The blank middle line is dropped, leaving two groups of the three lines.
    EXPECT_EQ(window->visibleGroups().join(u','), QStringLiteral("CPU Registers,Ports"));
    nextSession();
    ASSERT_NE(debugger->setExpressionBreakpoint(nullptr, QStringLiteral("inner"), 0, false, true, 0, 0, 0, false,
                                                false),
              nullptr);
    ASSERT_TRUE(runFrom("start"));
    window->update();
    EXPECT_TRUE(heading(QStringLiteral("CPU Registers"))->isExpanded());
    EXPECT_FALSE(heading(QStringLiteral("Ports"))->isExpanded());
    VariableViewItem* again = child(heading(QStringLiteral("CPU Registers")), QStringLiteral("SP"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->effectiveFormat(), 2);
    EXPECT_TRUE(again->text(1).startsWith(QStringLiteral("0b"))) << again->text(1).toStdString();
}

// The description file the installation ships: the words on the stack and the top of the vector
// table, each row what the target holds there, beside the debugger's group and the map's.
TEST_F(Registers, TheShippedDescriptionFileShowsTheStackAndTheVectorsAsInMemory)
{
    QFile shipped(QStringLiteral(KV_SOURCE_DIR "/ide/app/targets/cpu_registers.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeFile(QStringLiteral("targets/cpu_registers.xml"), shipped.readAll());
    // Without the reset, the window would go on with the groups of the file it has already read.
    window->reset();
    window->update();
    // This file has no Ports group, so Ports now appears among the map's groups, in its sorted
    // place.
    EXPECT_EQ(menuTexts().join(u','),
              QStringLiteral("CPU Registers*,|,Stack,Interrupt Vectors,|,Basic Clock,Ports,Watchdog"));
    VariableViewItem* sp = child(heading(QStringLiteral("CPU Registers")), QStringLiteral("SP"));
    ASSERT_NE(sp, nullptr);
    const unsigned stack = unsigned(sp->value().toUnsigned());
    // A value of its own in every word, so that a wrong address shows.
    TargetMemoryInterface* memory = session->target->memory();
    // The sixteen vector words run from 0xFFE0 to 0xFFFE and get 0xA500 to 0xA50F. The first eight
    // rounds also fill the stack words, so the word at SP+2 holds 0x5A01.
    for (unsigned i = 0; i < 16; ++i) {
        memory->writeUint16(0xFFE0 + 2 * i, uint16_t(0xA500 + i));
        if (i < 8)
            memory->writeUint16(stack + 2 * i, uint16_t(0x5A00 + i));
    }
    window->activated(entryOf(QStringLiteral("Stack")));
    window->activated(entryOf(QStringLiteral("Interrupt Vectors")));
    QTreeWidgetItem* words = heading(QStringLiteral("Stack"));
    // A missing heading counts as zero names and stops the test here, before its children are
    // used.
    ASSERT_EQ(childNames(words).size(), 8);
    // The stack lies at the top of the part's RAM: words above it are no memory of the part.
    constexpr unsigned kRamEnd = 0x0A00;
    int inRam = 0;
    for (int i = 0; i < 8; ++i) {
        auto* row = static_cast<VariableViewItem*>(words->child(i));
        EXPECT_EQ(row->text(0), QStringLiteral("%1(SP)").arg(2 * i));
        // A word counts only if its second byte is in RAM too. With SP at 0x09FC, the words at
        // 0x09FC and 0x09FE are compared and the one at 0x0A00 is skipped.
        if (stack + 2 * unsigned(i) + 1 >= kRamEnd)
            continue;
        ++inRam;
        EXPECT_EQ(row->value().toUnsigned(), memory->readUint16(stack + 2 * unsigned(i))) << i;
    }
    // Keeps the loop from passing by skipping everything, and makes sure the word at SP+2, checked
    // at the end, lies in RAM.
    EXPECT_GE(inRam, 2);
    QTreeWidgetItem* vectors = heading(QStringLiteral("Interrupt Vectors"));
    ASSERT_EQ(childNames(vectors).size(), 16);
    EXPECT_EQ(vectors->child(15)->text(0), QStringLiteral("Reset"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<VariableViewItem*>(vectors->child(i))->value().toUnsigned(),
                  memory->readUint16(0xFFE0 + 2 * unsigned(i)))
            << i;
    EXPECT_EQ(static_cast<VariableViewItem*>(words->child(1))->value().toUnsigned(), 0x5A01u);
}

TEST_F(Registers, WithoutADescriptionFileOrMapOnlyTheDebuggersGroupIsOffered)
{
    QFile::remove(dir.filePath(QStringLiteral("targets/cpu_registers.xml")));
    source.path.clear();
    // Read afresh at the next session's first update.
    window->reset();
    // After a reset the button stays disabled until an update has filled the window again.
    EXPECT_FALSE(window->groupsButton()->isEnabled());
    window->update();
    // The separator after the debugger's group remains even when no group follows it.
    EXPECT_EQ(menuTexts().join(u','), QStringLiteral("CPU Registers*,|"));
}

}  // namespace
