// The source-file editor as a user meets it: language, colouriser and menus by file name, code
// templates, settings that reach every open editor, the HTML tag toggle, the debugger's markers and
// windows, the check-out prompt and the context menu.
#include "ide/editors/source/varnelcodeedit.h"

#include <QFile>
#include <QMenu>
#include <QTest>

#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/editors/base/expansioneditor.h"
#include "ide/editors/base/languages.h"
#include "ide/editors/source/sourceexpansioneditor.h"
#include "ide/editors/text/colourisers.h"
#include "ide/editors/source/testsupport/sourcedoubles.h"
#include "ide/editors/text/codeeditparser.h"
#include "ide/editors/text/colouriserregistry.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/scc/testsupport/explorerdouble.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "testsupport/guitest.h"

namespace {

// Makes the protected line buffer public, so that the cached flags of a line can be examined, and
// gives each editor the same size for the mouse clicks.
class Editor : public VarnelCodeEdit {
public:
    Editor() { resize(640, 400); }
    using CodeEdit::buffer_;
};

// The visible entries of a menu as "text", submenus as "text: [entries]", separators as "-".
QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + QStringLiteral(": [") + entries(a->menu()).join(QStringLiteral(", ")) +
                       QLatin1Char(']');
        else
            out << a->text();
    }
    return out;
}

// The menus fill themselves on aboutToShow. Emitting the signal by name does that without opening
// a popup, which would need a window and the event loop.
QStringList show(QMenu* menu)
{
    QMetaObject::invokeMethod(menu, "aboutToShow");
    return entries(menu);
}

// The members outlive the body of a test, so the editors declared there are gone before the host,
// the directory and the settings they use.
class SourceEditTest : public ::testing::Test {
protected:
    SourceEditTest()
    {
        static bool registered = false;
        if (!registered) {
            registerStandardColourisers(colouriserRegistry());
            registered = true;
        }
    }
    // Only names the file inside the temporary directory and sets the text; nothing is written. A
    // test that needs the file on disk calls write() first.
    void open(Editor& e, const QString& name, const QString& text)
    {
        e.setFileName(Path(dir.filePath(name)), false);
        e.setText(text);
    }

    bool write(const QString& name, const QByteArray& bytes)
    {
        return writeWholeFile(dir.filePath(name), bytes) == FileWrite::Written;
    }

    guitest::SettingsFile settings;
    QTemporaryDir dir;
    SourceHostDouble host;
};

// Colouriser and language are chosen separately, so a name can get one without the other: "a.b.c"
// has the C/C++ language but no colouriser, and "page.xml" a colouriser but only the Default
// language.
TEST_F(SourceEditTest, FileNamePicksColouriserAndLanguage)
{
    struct Case {
        const char* name;
        const char* colouriser;  // "" for none
        const char* language;
    };
    const Case cases[] = {
        {"test.C", "&C/C++", "Default"},           // registry lower-cases, language test does not
        {"prog.s43", "&Assembly Language", "Assembly Language"},
        {"prog.h", "&C/C++", "C/C++"},
        {"a.b.c", "", "C/C++"},                    // complete extension "b.c"
        {"Main.java", "&Java", "Java"},
        {"page.xml", "&XML and HTML", "Default"},
        {"notes.txt", "", "Default"},
    };
    for (const Case& c : cases) {
        Editor e;
        e.setFileName(Path(QString::fromLatin1(c.name)), false);
        const QString wanted = QString::fromLatin1(c.colouriser);
        EXPECT_EQ(e.parser(), wanted.isEmpty() ? nullptr : colouriserRegistry().colouriserByName(wanted)) << c.name;
        ASSERT_NE(e.language(), nullptr);
        EXPECT_EQ(e.language()->name, QString::fromLatin1(c.language)) << c.name;
    }
}

// The code-template page's editor: a source editor in C colours, reporting the user's edits only;
// another template's text leaves nothing of the last one to undo.
TEST_F(SourceEditTest, TheExpansionEditorIsASourceEditorInCColours)
{
    // Declared before the expansion editor, so the wrapper goes first and the page then deletes
    // the widget, its child.
    QWidget page;
    std::unique_ptr<ExpansionEditor> expansion = makeSourceExpansionEditor(&page);
    auto* code = qobject_cast<VarnelCodeEdit*>(expansion->widget());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->parentWidget(), &page);
    EXPECT_NE(dynamic_cast<CodeEditCParser*>(code->parser()), nullptr);
    int finished = 0;
    expansion->setFinishedHandler([&] { ++finished; });
    expansion->setText(QStringLiteral("while (|)\n{\n}"));
    // Filling the text from the program must not count as an edit.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(code->caretPosition(), (QCodeBufferPosition{0, 0}));
    QTest::keyClicks(code, QStringLiteral("x"));
    // Only asks for at least one report, as the number per keystroke isn't part of the contract.
    EXPECT_GT(finished, 0);
    // The caret stood at the start, so the typed letter lands before "while". The marker stays in
    // the text, since nothing is expanded here.
    EXPECT_EQ(expansion->text(), QStringLiteral("xwhile (|)\n{\n}"));
    expansion->setText(QStringLiteral("do"));
    // The "x" typed above could be undone until now; the new text has to drop it, or undo would
    // bring back part of another template.
    EXPECT_FALSE(code->canUndo());
    host.calls.clear();
    code->setBreakpoint(0, 2);  // a click in its margin
    EXPECT_TRUE(host.calls.filter(QStringLiteral("setBreakpoint")).isEmpty()) << "no file, no breakpoint";
    expansion->clear();
    EXPECT_TRUE(expansion->text().isEmpty());

    // Installed, it is what the seam makes.
    installSourceExpansionEditor();
    std::unique_ptr<ExpansionEditor> made = makeExpansionEditor(&page);
    // The factory is global: an empty one is put back so that later tests don't get this editor.
    // The last check relies on it, since without a factory nothing is made.
    setExpansionEditorFactory({});
    ASSERT_NE(made, nullptr);
    EXPECT_NE(qobject_cast<VarnelCodeEdit*>(made->widget()), nullptr);
    EXPECT_EQ(makeExpansionEditor(&page), nullptr);
}

TEST_F(SourceEditTest, LanguageOptionsReachTheEditor)
{
    // The options are set before the editor exists, so they have to be picked up when the file
    // name selects the language.
    const LanguageSettings* asmLanguage = languageByName(QStringLiteral("Assembly Language"));
    asmLanguage->tabSize->setValueText(QStringLiteral("4"));
    asmLanguage->useTabs->setValueText(QStringLiteral("Yes"));
    asmLanguage->indentMode->setValueText(QStringLiteral("Smart"));
    // Semicolon, comma and colon all separate guides, and the empty piece between ";" and "," adds
    // none: the result is 8, 16 and 72.
    asmLanguage->columnGuides->setValueText(QStringLiteral("8;,16:72"));
    asmLanguage->keywords->setValue(QStringList{QStringLiteral("MYREG")});
    Editor e;
    open(e, QStringLiteral("prog.s43"), QString());
    EXPECT_EQ(e.editOptions().tabSize, 4);
    EXPECT_TRUE(e.editOptions().useTabs);
    EXPECT_EQ(e.editOptions().indentMode, 2);
    EXPECT_EQ(e.editOptions().columnGuides, (QList<int>{8, 16, 72}));
    EXPECT_EQ(e.parser()->moreKeywordList(), QStringList{QStringLiteral("MYREG")});
}

TEST_F(SourceEditTest, ChangedSettingReachesEveryOpenEditor)
{
    // Two languages, so that a general setting can be told from a language's own: the gutter and
    // caret style must reach both editors, the C tab size only the first.
    Editor a, b;
    open(a, QStringLiteral("a.c"), QStringLiteral("x"));
    open(b, QStringLiteral("b.s43"), QStringLiteral("y"));
    settings->textEditorIconGutter()->setValueText(QStringLiteral("No"));
    settings->textEditorInsertCaretStyle()->setValueText(QStringLiteral("Blinking Block"));
    languageByName(QStringLiteral("C/C++"))->tabSize->setValueText(QStringLiteral("3"));
    for (Editor* e : {&a, &b}) {
        EXPECT_EQ(e->marginWidth(), 0);
        EXPECT_EQ(e->editOptions().insertCaretStyle, 5);
    }
    EXPECT_EQ(a.editOptions().tabSize, 3);
    // Still 8, because the second editor is an assembly file and the C/C++ tab size was the one
    // changed.
    EXPECT_EQ(b.editOptions().tabSize, 8);
    // The context menu's line numbering goes through the setting to every editor.
    a.setLineNumberingMode(2);
    EXPECT_EQ(settings->textEditorLineNumberMode()->valueText(), QStringLiteral("Every 5 Lines"));
    EXPECT_EQ(b.lineNumbering(), 2);
}

TEST_F(SourceEditTest, TextSizeIsStoredAndEveryEditorFollows)
{
    Editor a, b;
    // Taken after both editors exist and before any size change, so a font entry here could only
    // come from making them.
    const QStringList before = settings.entries();
    EXPECT_FALSE(before.join(u' ').contains(QStringLiteral("Font"))) << "making an editor stored its font";
    const int size = a.textFont().pointSize();
    // The new size goes through the stored setting, which is how the second editor gets it without
    // being touched.
    a.increaseTextSize();
    EXPECT_GT(a.textFont().pointSize(), size);
    EXPECT_EQ(b.textFont(), a.textFont());
    EXPECT_EQ(settings->textEditorFont()->fontValue(QFont()), a.textFont());
}

// The texts are compared with their case: "Blinking Block" gives 5, but "blinking block" falls
// back to 0, the same value "Underline" gives.
TEST_F(SourceEditTest, CaretStylesFromTheirTexts)
{
    EXPECT_EQ(VarnelCodeEdit::caretStyleFromText(QStringLiteral("Blinking Vertical Bar")), 6);
    EXPECT_EQ(VarnelCodeEdit::caretStyleFromText(QStringLiteral("Blinking Block")), 5);
    EXPECT_EQ(VarnelCodeEdit::caretStyleFromText(QStringLiteral("Block")), 1);
    EXPECT_EQ(VarnelCodeEdit::caretStyleFromText(QStringLiteral("Underline")), 0);
    EXPECT_EQ(VarnelCodeEdit::caretStyleFromText(QStringLiteral("blinking block")), 0);
}

TEST_F(SourceEditTest, TemplateExpandsOnSpaceAndOneUndoGivesTheKeywordBack)
{
    settings->textEditorAutoExpandTemplates()->setValueText(QStringLiteral("Yes"));
    Editor e;
    // Four blanks put the keyword at column 4. The template's second and third lines have two
    // blanks of their own, so they end up with 4 + 2 = 6.
    open(e, QStringLiteral("a.c"), QStringLiteral("    "));
    e.setCursorPosition({0, 4});
    QTest::keyClicks(&e, QStringLiteral("fo"));
    QTest::keyClick(&e, Qt::Key_Space);
    EXPECT_EQ(e.text(), QStringLiteral("    for ()\n      {\n      }"));
    // The keyword starts at column 4 and the marker follows the five characters of "for (", so the
    // caret belongs at 4 + 5 = 9.
    EXPECT_EQ(e.caretPosition(), (QCodeBufferPosition{0, 9}));
    e.undo();
    // One undo takes back the whole expansion but not the typing: the space that triggered it is
    // still there.
    EXPECT_EQ(e.text(), QStringLiteral("    fo "));

    // Keywords are case-sensitive.
    for (const auto& [keyword, expanded] : {std::pair{"If", "if ()\n  ;"}, std::pair{"if", "if ()\n  {\n  }"}}) {
        Editor fresh;
        open(fresh, QStringLiteral("a.c"), QString());
        QTest::keyClicks(&fresh, QString::fromLatin1(keyword));
        QTest::keyClick(&fresh, Qt::Key_Space);
        EXPECT_EQ(fresh.text(), QString::fromLatin1(expanded));
    }
}

TEST_F(SourceEditTest, TemplateCaretMarkerPlaces)
{
    // Ten strings make three triples and one leftover. "c0" appears twice, so its second triple is
    // the one that counts, and "incomplete" never becomes a template.
    settings->textEditorCodeTemplates()->setValue(
        QStringList{QStringLiteral("nm"), QStringLiteral("no marker"), QStringLiteral("a\nbc"),
                    QStringLiteral("c0"), QStringLiteral("column 0"), QStringLiteral("x\n|y"),
                    QStringLiteral("c0"), QStringLiteral("later wins"), QStringLiteral("z\n|w"),
                    QStringLiteral("incomplete")});
    Editor e;
    QStringList messages;
    QObject::connect(&e, &CodeEdit::message, [&](const QString& m) { messages << m; });
    open(e, QStringLiteral("a.c"), QStringLiteral("  nm"));
    e.setCursorPosition({0, 4});
    // 2 and 4 are the columns where the keyword starts and ends in "  nm".
    EXPECT_TRUE(e.expandTemplateAt(QStringLiteral("nm"), 2, 4));
    EXPECT_EQ(e.text(), QStringLiteral("  a\n  bc"));
    // Without a marker the caret goes to the end of the inserted text: two blanks of indent and
    // "bc" make column 4.
    EXPECT_EQ(e.caretPosition(), (QCodeBufferPosition{1, 4}));
    open(e, QStringLiteral("a.c"), QStringLiteral("  c0"));
    e.setCursorPosition({0, 4});
    EXPECT_TRUE(e.expandTemplateAt(QStringLiteral("c0"), 2, 4));
    EXPECT_EQ(e.text(), QStringLiteral("  z\n  w"));
    // The marker is at column 0 of the template's second line; the insertion column 2 is added to
    // it.
    EXPECT_EQ(e.caretPosition(), (QCodeBufferPosition{1, 2}));
    EXPECT_FALSE(e.expandTemplateAt(QStringLiteral("incomplete"), 0, 10));
    // The message quotes the description, not the keyword, and the failed expansion adds none.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Expanded template 'no marker'"),
                                     QStringLiteral("Expanded template 'later wins'")}));
}

TEST_F(SourceEditTest, BoldTogglesTags)
{
    Editor e;
    open(e, QStringLiteral("p.html"), QStringLiteral("a <b>word</b> z"));
    // Columns 5 to 9 are exactly "word", with the tags just outside the selection. Bold must find
    // them there and remove them instead of adding a second pair.
    e.setSelection(CodeEditRange(0, 5, 0, 9));
    e.setCursorPosition({0, 9});
    e.bold();
    EXPECT_EQ(e.text(), QStringLiteral("a word z"));
    EXPECT_FALSE(e.hasSelection());

    // With no selection the whole word around the caret is wrapped, not just the place of the
    // caret.
    e.setCursorPosition({0, 4});  // inside "word"
    e.bold();
    EXPECT_EQ(e.text(), QStringLiteral("a <b>word</b> z"));
    EXPECT_FALSE(e.hasSelection());

    open(e, QStringLiteral("p.html"), QStringLiteral("a  z"));
    // Between two blanks there is no word, so an empty pair is inserted and the caret goes between
    // the tags: column 2 plus the three characters of "<b>" is 5. Both tags go in a single undo.
    e.setCursorPosition({0, 2});
    e.bold();
    EXPECT_EQ(e.text(), QStringLiteral("a <b></b> z"));
    EXPECT_EQ(e.caretPosition(), (QCodeBufferPosition{0, 5}));
    e.undo();
    EXPECT_EQ(e.text(), QStringLiteral("a  z"));

    open(e, QStringLiteral("p.html"), QStringLiteral("x"));
    e.setCursorPosition({0, 1});
    e.horizontalLine();
    EXPECT_EQ(e.text(), QStringLiteral("x<hr/>"));
}

QString labels(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("%1%2:\n  nop\n").arg(QChar(u'a' + i % 3)).arg(i);
    return s;
}

TEST_F(SourceEditTest, FunctionMenuByKindOfFile)
{
    Editor e;
    // A label has to start in the first column with a letter or underscore, and its colon is
    // optional: "start:" and "_end" count, the indented "nop" and "1bad" don't. The menu is sorted
    // by name, not by line.
    open(e, QStringLiteral("prog.s43"), QStringLiteral("start: mov r4,r5\n  nop\n_end jmp $\n1bad\n"));
    EXPECT_EQ(show(e.functionsMenu()),
              (QStringList{QStringLiteral("_end\t(line 3)"), QStringLiteral("start\t(line 1)")}));

    open(e, QStringLiteral("prog.s43"), labels(30));
    // Thirty entries still fit in one flat menu.
    QStringList flat = show(e.functionsMenu());
    EXPECT_EQ(flat.size(), 30);
    EXPECT_EQ(flat.front(), QStringLiteral("a0\t(line 1)"));

    // 31 labels and z9 make 32 entries, which is too many for a flat menu, so they are grouped by
    // first letter into a, b, c and z. A group of one, like z9, stays a plain entry. Its line is 2
    // * 31 + 1 = 63.
    open(e, QStringLiteral("prog.s43"), labels(31) + QStringLiteral("z9:\n"));
    const QStringList grouped = show(e.functionsMenu());
    ASSERT_EQ(grouped.size(), 4);
    // The names are sorted as text, so a12 comes right after a0 and a9 closes the group, although
    // a30 has the larger number.
    EXPECT_TRUE(grouped[0].startsWith(QStringLiteral("&a0 \u2014 a9: [a0\t(line 1), a12\t(line 25)"))) << grouped[0].toStdString();
    EXPECT_EQ(grouped[3], QStringLiteral("&z9\t(line 63)"));

    // A prototype in a header gives no entry, and the menu says so instead of staying empty.
    open(e, QStringLiteral("prog.h"), QStringLiteral("int f(void);\n"));
    EXPECT_EQ(show(e.functionsMenu()), QStringList{QStringLiteral("(No Functions)")});

    const QString c = QStringLiteral("int zeta(void)\n{\n  return 0;\n}\n\nstatic int alpha(int x) { return x; }\n");
    for (const char* name : {"prog.c", "a.b.c"}) {
        // The text goes both to disk and into the editor, so the two agree on the line numbers.
        ASSERT_TRUE(write(QString::fromLatin1(name), c.toUtf8()));
        open(e, QString::fromLatin1(name), c);
        EXPECT_EQ(show(e.functionsMenu()),
                  (QStringList{QStringLiteral("alpha\t(line 6)"), QStringLiteral("zeta\t(line 1)")}))
            << name;
    }
    e.setCursorPosition({2, 0});
    e.findNextFunction();
    EXPECT_EQ(e.caretPosition().line, 5);
    QStringList messages;
    QObject::connect(&e, &CodeEdit::message, [&](const QString& m) { messages << m; });
    e.findNextFunction();
    EXPECT_EQ(messages, QStringList{QStringLiteral("No next procedure")});
    e.findPrevFunction();
    EXPECT_EQ(e.caretPosition().line, 0);
}

TEST_F(SourceEditTest, GroupedFunctionMenuGoesOnInMoreSubmenus)
{
    Editor e;
    QString s;
    // The names are padded to two digits, so sorting them as text keeps them in numeric order, l00
    // to l39. They share their first letter and so make a single group.
    for (int i = 0; i < 40; ++i)
        s += QStringLiteral("l%1:\n").arg(i, 2, 10, QChar(u'0'));
    open(e, QStringLiteral("prog.asm"), s);
    QMetaObject::invokeMethod(e.functionsMenu(), "aboutToShow");
    const QList<QAction*> top = e.functionsMenu()->actions();
    ASSERT_EQ(top.size(), 1);
    QMenu* first = top[0]->menu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&l00 \u2014 l39"));
    const QList<QAction*> items = first->actions();
    // The first submenu holds l00 to l30, and "More" takes the other nine: 31 + 9 = 40.
    ASSERT_EQ(items.size(), 33);  // More, separator, 31 entries
    EXPECT_EQ(items[0]->text(), QStringLiteral("More"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[32]->text(), QStringLiteral("l30\t(line 31)"));
    EXPECT_EQ(items[0]->menu()->actions().size(), 9);
    items[32]->trigger();
    EXPECT_EQ(e.caretPosition().line, 30);
}

TEST_F(SourceEditTest, MiddleButtonOpensTheFunctionOrIncludeMenu)
{
    Editor e;
    open(e, QStringLiteral("prog.s43"), QStringLiteral("start: nop\n"));
    e.show();
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool functions, includes;
    };
    // Alt selects the include menu, with or without Shift. Shift or Control alone opens neither
    // menu.
    const Case cases[] = {
        {Qt::NoModifier, true, false},
        {Qt::AltModifier, false, true},
        {Qt::AltModifier | Qt::ShiftModifier, false, true},
        {Qt::ShiftModifier, false, false},
        {Qt::ControlModifier, false, false},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(&e, Qt::MiddleButton, c.modifiers, QPoint(100, 10));
        EXPECT_EQ(e.functionsMenu()->isVisible(), c.functions) << int(c.modifiers);
        EXPECT_EQ(e.includeFilesMenu()->isVisible(), c.includes) << int(c.modifiers);
        // Both are closed after each row, or a menu left open would count for the next one.
        e.functionsMenu()->hide();
        e.includeFilesMenu()->hide();
    }
    // On some platforms a middle click pastes; here it must leave the text alone.
    EXPECT_EQ(e.text(), QStringLiteral("start: nop\n"));
}

TEST_F(SourceEditTest, IncludeMenuListsUserBeforeSystemHeaders)
{
    Editor e;
    // A blank before the "#" keeps "no.h" out, while the missing blank in #include"aa.h" does no
    // harm. "bad" has neither quotes nor angle brackets and is ignored. Each of the two groups is
    // sorted by itself.
    open(e, QStringLiteral("a.c"),
         QStringLiteral("#include <stdio.h>\n#include \"zz.h\"\n #include \"no.h\"\n#include\"aa.h\"\n#include bad\n"));
    EXPECT_EQ(show(e.includeFilesMenu()), (QStringList{QStringLiteral("\"aa.h\""), QStringLiteral("\"zz.h\""),
                                                        QStringLiteral("-"), QStringLiteral("<stdio.h>")}));
    open(e, QStringLiteral("a.c"), QStringLiteral("int x;"));
    EXPECT_EQ(show(e.includeFilesMenu()), QStringList{QStringLiteral("(No Include Files)")});
}

TEST_F(SourceEditTest, IncludeFileIsFoundBesideTheFileOrTheUserIsWarned)
{
    ASSERT_TRUE(write(QStringLiteral("mine.h"), QByteArray()));
    const QString header = dir.filePath(QStringLiteral("mine.h"));
    Editor e;
    open(e, QStringLiteral("a.c"), QStringLiteral("#include \"mine.h\"\n#include <missing_kv.h>\n"));
    // Fills the include menu first; index 0 below is then mine.h and index 1 missing_kv.h.
    show(e.includeFilesMenu());
    e.openIncludeFile(0);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("navigate %1 1 0").arg(header)});
    host.calls.clear();
    QString warned;
    // Has to be set up before the call: the warning is modal, and openIncludeFile returns only
    // once the handler has rejected it.
    guitest::whenModal([&](QWidget* w) {
        warned = w->windowTitle() + QLatin1Char('|') + w->property("text").toString();
        static_cast<QDialog*>(w)->reject();
    });
    e.openIncludeFile(1);
    EXPECT_EQ(warned, QStringLiteral("Warning|Can't open missing_kv.h for reading"));
    EXPECT_TRUE(host.calls.isEmpty());
    // With a solution the build system answers first.
    host.solutionOpen = true;
    // The same header that just failed is now found, because an open solution lets the host
    // answer. The 1 in the recorded call says that it was written in angle brackets.
    host.includes.insert(QStringLiteral("missing_kv.h"), QStringLiteral("/opt/inc/missing_kv.h"));
    e.openIncludeFile(1);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("findInclude missing_kv.h 1"),
                                       QStringLiteral("navigate /opt/inc/missing_kv.h 1 0")}));
}

TEST_F(SourceEditTest, BreakpointStatesAreAskedOnceAndCached)
{
    Editor e;
    open(e, QStringLiteral("a.c"), QStringLiteral("a\nb\nc\nd"));
    const QString file = dir.filePath(QStringLiteral("a.c"));
    // The double's lines count from 1, the editor's from 0: the first line has state 3 and the
    // third state 1.
    host.breakpoints = {{1, 3}, {3, 1}};
    QCodeLine& first = *e.buffer_.at(0);
    // The first call asks the host and stores the answer in the line's flags; the second must read
    // it from there, so only one call is recorded.
    EXPECT_EQ(e.breakpointState(0, &first), 3);
    EXPECT_EQ(e.breakpointState(0, &first), 3);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("breakpointState %1 1 0").arg(file)});
    // No state: cached as the three bits of -1.
    EXPECT_EQ(e.breakpointState(1, &*e.buffer_.at(1)), -1);
    // Three bits can't hold a sign: -1 is stored as binary 111 and comes back as 7. The second
    // answer therefore differs from the first, and callers have to treat both as no state.
    EXPECT_EQ(e.breakpointState(1, &*e.buffer_.at(1)), 7);
    // While debugging a code line with an enabled breakpoint is 2; without one the window's 1 is 0.
    e.clearDebugMarkers();
    host.debugging = ActivityState::Stopped;
    host.codeLines = {{1, true}, {3, false}};
    host.calls.clear();
    EXPECT_EQ(e.breakpointState(0, &first), 2);
    EXPECT_EQ(e.breakpointState(2, nullptr), 0);
    EXPECT_EQ(e.breakpointState(3, nullptr), -1);  // not a code line: the window's -1
    EXPECT_EQ(host.calls.first(), QStringLiteral("isCodeLine 0 %1 1").arg(file));
    // A change of the line count drops the cache.
    e.setCursorPosition({0, 1});
    // Splitting a line moves those below it, so cached states could end up on the wrong lines.
    e.enter();
    EXPECT_EQ(e.buffer_.at(0)->flags & VarnelCodeEdit::DebugMarkerMask, 0);
    // Without a path nothing is asked.
    Editor untitled;
    host.calls.clear();
    EXPECT_EQ(untitled.breakpointState(0, nullptr), -1);
    EXPECT_EQ(untitled.lineAddress(0), -1);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(SourceEditTest, WordAtCaretGoesToTheDebuggerWindows)
{
    Editor e;
    open(e, QStringLiteral("a.c"), QStringLiteral("x = count + 1;"));
    const QString file = dir.filePath(QStringLiteral("a.c"));
    // Column 6 is inside "count", which takes columns 4 to 8; the whole word is used, not just the
    // part after the caret.
    e.setCursorPosition({0, 6});
    e.addToWatch();
    e.removeFromWatch();
    e.locateMemory();
    e.quickWatch();
    e.setExpressionBreakpoint();
    e.setBreakpoint(0, 2);
    // While the program runs, adding a watch also brings up the watch window, hence the additional
    // call in the list below. In the first round, without debugging, it isn't shown.
    host.debugging = ActivityState::Running;
    e.addToWatch();
    e.runScript();
    EXPECT_EQ(host.calls, (QStringList{
                              QStringLiteral("addWatch %1 1 count").arg(file),
                              QStringLiteral("removeWatch %1 1 count").arg(file),
                              QStringLiteral("locateMemory &count sizeof(count)"),
                              QStringLiteral("quickWatch %1 1 count").arg(file),
                              QStringLiteral("expressionBreakpoint %1 1 count").arg(file),
                              QStringLiteral("setBreakpoint %1 1 0 2").arg(file),
                              QStringLiteral("addWatch %1 1 count").arg(file),
                              QStringLiteral("showWatchWindow"),
                              QStringLiteral("script 1 x = count + 1;"),
                          }));
}

TEST_F(SourceEditTest, DefinitionAndDeclarationThroughTheNavigator)
{
    Editor e;
    open(e, QStringLiteral("a.c"), QStringLiteral("f(); g();"));
    // Only a definition is filled in; the empty declaration file is what makes goToDeclaration
    // report that nothing was found.
    SourceEditorHost::Symbol f;
    f.definitionFile = QStringLiteral("/w/f.c");
    f.definitionLine = 9;
    host.symbols.insert(QStringLiteral("f"), f);
    QStringList messages;
    QObject::connect(&e, &CodeEdit::message, [&](const QString& m) { messages << m; });
    e.setCursorPosition({0, 0});
    e.goToDefinition();
    e.goToDeclaration();
    // Column 5 is "g", a name the navigator doesn't know at all.
    e.setCursorPosition({0, 5});
    e.goToDefinition();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("navigate /w/f.c 10 0")});
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Declaration of 'f' not found"),
                                     QStringLiteral("Definition of 'g' not found")}));
}

TEST_F(SourceEditTest, BookmarksAndErrorLinesComeFromTheirWindows)
{
    const QString file = dir.filePath(QStringLiteral("a.c"));
    ASSERT_TRUE(write(QStringLiteral("a.c"), "a\nb\nc\n"));
    host.bookmarks = {1, 7};
    Editor e;
    e.setFileName(Path(file), true);
    ASSERT_TRUE(e.load(Path(file)));
    EXPECT_EQ(e.findFlaggedLine(0, 1), 1);
    e.setCursorPosition({1, 0});
    e.bookmarkToggle();
    e.setCursorPosition({2, 1});
    e.bookmarkToggle();
    // Toggling on a bookmarked line removes the bookmark, and on another line adds one with the
    // caret's line and column. The final 0 is the number of an unnamed bookmark.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("removeBookmark %1 1").arg(file),
                                       QStringLiteral("addBookmark %1 2 1 0").arg(file)}));
    host.diagnostics = {DiagnosticData(Path(file), 3, QStringLiteral("e"), 4),
                        DiagnosticData(Path(file), 1, QStringLiteral("w"), 3),
                        DiagnosticData(Path(QStringLiteral("/other.c")), 2, QStringLiteral("e"), 5),
                        DiagnosticData(Path(file), 99, QStringLiteral("e"), 5)};
    e.markErrorLines();
    QList<int> flagged;
    for (int i = 0; i < e.lineCount(); ++i)
        if (e.document().flags(i) & CodeEdit::DiagnosticFlag)
            flagged << i;
    EXPECT_EQ(flagged, QList<int>{2});

    // Shown: the marker is drawn, and goes from the screen as soon as a clean build clears it.
    e.resize(300, 120);
    const QImage marked = e.grab().toImage();
    host.diagnostics.clear();
    e.markErrorLines();
    const QImage cleared = e.grab().toImage();
    host.diagnostics = {DiagnosticData(Path(file), 3, QStringLiteral("e"), 4)};
    e.markErrorLines();
    // Marking the same line again must give exactly the first picture, which shows that the
    // cleared one differs by the marker alone.
    EXPECT_EQ(e.grab().toImage(), marked);
    EXPECT_NE(cleared, marked);
}

TEST_F(SourceEditTest, CheckOutPromptBeforeChangingAReadOnlyControlledFile)
{
    const QString file = dir.filePath(QStringLiteral("ro.c"));
    ASSERT_TRUE(write(QStringLiteral("ro.c"), "int x;\n"));
    // The prompt needs all of this together: a file that can't be written, a provider, an explorer
    // item under source control, and the option to check out on edit turned off.
    QFile::setPermissions(file, QFile::ReadOwner);
    RecordingProvider provider;
    setSourceControl(&provider);
    ExplorerItem item(ExplorerItem::FileKind, file);
    SourceControlStatus status;
    status.controlled = true;
    item.setSourceControlStatus(status);
    ExplorerDouble explorer;
    explorer.current = &item;
    host.explorer = &explorer;
    settings->sourceCodeControlCheckoutOnEdit()->setValueText(QStringLiteral("No"));
    // Allows editing read-only text, so it is the prompt and not the editor's own read-only state
    // that stops the key below.
    settings->textEditorEditReadOnly()->setValueText(QStringLiteral("Yes"));

    Editor e;
    e.setFileName(Path(file), true);
    ASSERT_TRUE(e.load(Path(file)));
    QString asked;
    // Set up before the key press, which doesn't return until the prompt is closed. Escape
    // declines the check-out.
    guitest::whenModal([&](QWidget* w) {
        asked = w->windowTitle() + QLatin1Char('|') + w->property("text").toString();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    e.setCursorPosition({0, 0});
    QTest::keyClick(&e, Qt::Key_A);
    EXPECT_EQ(asked, QStringLiteral("ro.c read-only|%1\nThis file is read-only and under source control. "
                                    "Proceed with check out?")
                         .arg(file));
    // Declining drops the typed letter too: the text is as loaded and no check-out was asked for.
    EXPECT_EQ(e.text(), QStringLiteral("int x;\n"));
    EXPECT_TRUE(host.calls.isEmpty());

    // Checking out on edit asks nothing.
    settings->sourceCodeControlCheckoutOnEdit()->setValueText(QStringLiteral("Yes"));
    e.checkEditable();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("checkOut")});
    // The provider is a local variable, so the global pointer to it must be cleared before it goes
    // out of scope.
    setSourceControl(nullptr);
}

TEST_F(SourceEditTest, ContextMenuFollowsWordDebuggingAndColourisers)
{
    QWidget window;
    Actions* table = new Actions(&window);
    Actions::setInstance(table);
    Editor e;
    open(e, QStringLiteral("a.c"), QStringLiteral("int count;"));
    e.setCursorPosition({0, 5});
    // Builds a new menu on each call, since its entries depend on the debug state at the moment it
    // is made.
    auto texts = [&] {
        std::unique_ptr<VarnelPopupMenu> menu(e.makeContextMenu());
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    const QStringList editing = texts();
    EXPECT_TRUE(editing.contains(QStringLiteral("Ope&n Include File")));
    EXPECT_TRUE(editing.contains(QStringLiteral("Syntax &Highlighting")));
    EXPECT_TRUE(editing.contains(QStringLiteral("&Line Numbering")));
    EXPECT_TRUE(editing.contains(table->DebugAddToWatch->text()));
    // Quick watch needs a debugging session, so it is missing here and appears once the state is
    // Stopped.
    EXPECT_FALSE(editing.contains(table->DebugQuickWatch->text()));
    // Making the menu also rewrites the text of the shared action to quote the word at the caret.
    EXPECT_TRUE(table->DebugAddToWatch->text().contains(QStringLiteral("\"count\""))) << table->DebugAddToWatch->text().toStdString();
    host.debugging = ActivityState::Stopped;
    const QStringList stopped = texts();
    EXPECT_TRUE(stopped.contains(table->DebugRunToCursor->text()));
    EXPECT_TRUE(stopped.contains(table->DebugQuickWatch->text()));
    EXPECT_TRUE(stopped.contains(table->DebugLocateMemory->text()));
    EXPECT_EQ(stopped.last(), table->EditProperties->text());
    // The highlighting submenu checks the editor's colouriser and sets another.
    std::unique_ptr<VarnelPopupMenu> menu(e.makeContextMenu());
    QMenu* highlighting = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Syntax &Highlighting"))
            highlighting = a->menu();
    ASSERT_NE(highlighting, nullptr);
    QStringList checked;
    for (QAction* a : highlighting->actions())
        if (a->isChecked())
            checked << a->text();
    EXPECT_EQ(checked, QStringList{QStringLiteral("&C/C++")});
    // The first entry stands for no colouriser, so triggering it leaves the editor without a
    // parser.
    highlighting->actions().first()->trigger();
    EXPECT_EQ(e.parser(), nullptr);
    // The table dies with the window at the end of the scope, so the global pointer is cleared
    // while it still exists.
    Actions::setInstance(nullptr);
}

TEST_F(SourceEditTest, EditorPropertiesListTheirOptionsOnce)
{
    PropertyValueList* list = VarnelCodeEdit::editorProperties();
    ASSERT_NE(list, nullptr);
    // 32 is the number of keys in codetemplates.cpp, so a key that no longer matches an option
    // shows up here as a smaller size.
    EXPECT_EQ(list->size(), 32);
    EXPECT_EQ(list->front(), settings->textEditorFont());
    EXPECT_EQ(list->back(), settings->textEditorBackupFileDepth());
    // A second call must return the same list and not build or extend another one.
    EXPECT_EQ(VarnelCodeEdit::editorProperties(), list);
}

}  // namespace
