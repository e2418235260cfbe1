// The property grid: fills flat and grouped, refreshes, open states, the in-place editors of each
// type driven by keys and mouse, the modal editors answered from a timer, the context menu, what
// the cells paint, and the properties chooser.
#include "ide/options/propertylistview.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

#include "core/qt/property.h"
#include "ide/options/fontdialog.h"
#include "ide/options/pathlistedit.h"
#include "ide/options/propertieschooser.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/smallwidgets.h"
#include "ide/options/testsupport/property_fixture.h"
#include "ide/options/validators.h"
#include "testsupport/guitest.h"

namespace {

// The project explorer's operations on project property values, as far as the grid uses them.
class ProjectPropertyOperationsDouble : public PropertyOperations {
public:
    QStringList entries(PropertyValue* v) override
    {
        QStringList out;
        if (!v->isInherited())
            out << QStringLiteral("Use &Inherited Value");
        if (v->definition()->type() == PropertyClass::FileName)
            out << QStringLiteral("&Open");
        return out;
    }
    void perform(PropertyValue* v, const QString& entry) override
    {
        performed << v->definition()->name() + QLatin1Char(':') + entry;
    }
    QStringList performed;
};

class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(420, 460);
        grid = new PropertyListView(&window);
        grid->setGeometry(0, 0, 420, 460);
        grid->header()->resizeSection(0, 160);
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QTreeWidgetItem* row(const QString& name)
    {
        QTreeWidgetItemIterator it(grid);
        for (; *it; ++it)
            if ((*it)->text(0) == name)
                return *it;
        return nullptr;
    }
    PropertyListViewItem* prop(const QString& name) { return static_cast<PropertyListViewItem*>(row(name)); }
    QStringList topNames()
    {
        QStringList out;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            out << grid->topLevelItem(i)->text(0);
        return out;
    }
    QImage cellImage(QTreeWidgetItem* r, int column)
    {
        const QImage all = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return all.copy(grid->cellRect(r, column));
    }

    PropertyFixture p;  // outlives the grid
    QWidget window;
    PropertyListView* grid = nullptr;
};

TEST_F(Grid, FlatFillSortsAndNests)
{
    p.add(4, "", "Zeta", "z");
    p.add(4, "", "Alpha", "a");
    p.add(4, "", "Alpha\\Child", "c");
    p.add(4, "", "Missing\\Orphan", "o");
    grid->setProperties(p.list.get(), nullptr);
    EXPECT_EQ(topNames(), (QStringList{"Alpha", "Zeta"}));
    QTreeWidgetItem* alpha = row(QStringLiteral("Alpha"));
    ASSERT_EQ(alpha->childCount(), 1);
    EXPECT_EQ(alpha->child(0)->text(0), QStringLiteral("    Child"));
    EXPECT_EQ(row(QStringLiteral("    Orphan")), nullptr);  // its parent is not shown
    EXPECT_FALSE(alpha->isExpanded());
    EXPECT_FALSE(grid->isGrouped());
    EXPECT_EQ(grid->propertyList(), p.list.get());
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->headerItem()->text(1), QStringLiteral("Value"));
}

TEST_F(Grid, GroupedFillKeepsOpenStates)
{
    p.add(4, "Build", "Output", "out");
    p.add(4, "", "Loose", "x");
    p.add(4, "Build", "Input", "in");
    p.add(4, "Debug", "Target", "t");
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    EXPECT_EQ(topNames(), (QStringList{"(Miscellaneous)", "Build", "Debug"}));
    EXPECT_EQ(grid->currentItem(), row(QStringLiteral("Loose")));  // the first row of the group that sorts first
    QTreeWidgetItem* build = row(QStringLiteral("Build"));
    EXPECT_TRUE(build->isExpanded());
    EXPECT_EQ(build->child(0)->text(0), QStringLiteral("Input"));
    build->setExpanded(false);
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    EXPECT_FALSE(row(QStringLiteral("Build"))->isExpanded());
    EXPECT_TRUE(row(QStringLiteral("Debug"))->isExpanded());
    EXPECT_TRUE(grid->isGrouped());
}

TEST_F(Grid, RefreshKeepsRowsAndTakesTheNewList)
{
    p.add(4, "Build", "Output", "out");
    p.add(4, "Build", "Input", "in");
    p.add(4, "Debug", "Target", "t");
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    QTreeWidgetItem* output = row(QStringLiteral("Output"));
    // A new list of the same properties but one fewer, with new values.
    std::unique_ptr<PropertyValueList> fresh = p.sameWith(QStringLiteral("out2"));
    fresh->removeLast();  // Target goes
    grid->setPropertyLists(fresh.get(), true, nullptr);
    EXPECT_EQ(grid->propertyList(), fresh.get());
    p.list.reset();  // the old list is gone: the grid must not name it
    EXPECT_EQ(row(QStringLiteral("Output")), output);
    EXPECT_EQ(output->text(1), QStringLiteral("out2"));
    EXPECT_EQ(row(QStringLiteral("Input"))->text(1), QStringLiteral("out2"));
    EXPECT_EQ(row(QStringLiteral("Target")), nullptr);
    EXPECT_EQ(row(QStringLiteral("Debug")), nullptr);  // the emptied group goes too
    EXPECT_EQ(topNames(), QStringList{"Build"});
    EXPECT_EQ(grid->rowOf(p.definitions[2].get()), nullptr);
    grid->setPropertyLists(nullptr, true, nullptr);  // nothing
    EXPECT_EQ(grid->propertyList(), fresh.get());
}

TEST_F(Grid, PressingNearTheLeftEdgeOpensAndCloses)
{
    p.add(4, "Build", "Output", "out");
    p.add(4, "Debug", "Target", "t");
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    show();
    QTreeWidgetItem* debug = row(QStringLiteral("Debug"));
    const QRect r = grid->visualItemRect(debug);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, r.center().y()));
    EXPECT_TRUE(debug->isExpanded());
    EXPECT_EQ(grid->currentItem(), debug);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(8, r.center().y()));
    EXPECT_FALSE(debug->isExpanded());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(8, r.center().y()));
    EXPECT_TRUE(debug->isExpanded());
}

TEST_F(Grid, ContextMenuOffersTheOwnersOperations)
{
    p.add(5, "", "Source", "main.c", true);
    p.add(4, "", "Plain", "x");
    ProjectPropertyOperationsDouble ops;
    grid->setPropertiesGrouped(p.list.get(), &ops);
    show();
    QSignalSpy changed(grid, &PropertyListView::valueChanged);
    QStringList offered;
    guitest::whenModal([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            offered << a->text();
        QTest::keyClick(menu, Qt::Key_O);  // the accelerator of "&Open"
    });
    grid->contextMenuRequested(row(QStringLiteral("Source")), grid->mapToGlobal(QPoint(50, 30)), 0);
    EXPECT_EQ(offered, (QStringList{"Use &Inherited Value", "&Open"}));
    EXPECT_EQ(ops.performed, QStringList{"Source:&Open"});
    EXPECT_EQ(changed.size(), 1);
    // A group row, or a grid without operations: no menu.
    grid->contextMenuRequested(row(QStringLiteral("(Miscellaneous)")), QPoint(), 0);
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    grid->contextMenuRequested(row(QStringLiteral("Source")), QPoint(), 0);
    EXPECT_EQ(ops.performed.size(), 1);
}

TEST_F(Grid, InPlaceEditorsOfEachType)
{
    PropertyValue* boolean = p.add(0, "A", "Bool", "No");
    PropertyValue* integer = p.add(1, "A", "Integer", "5");
    PropertyValue* hex = p.add(2, "A", "Hex", "0x1F");
    PropertyValue* spin = p.addRange("A", "Range", 0, 9, "Off", "0");
    PropertyValue* text = p.add(4, "A", "Text", "abc");
    p.add(6, "A", "Id", "01 02");
    PropertyValue* choice = p.add(12, "A", "Choice", "Two", false, {"One", "Two", "Three"});
    PropertyValue* cvs = p.add(9, "A", "Root", ":pserver:bob:pw@host:/cvs");
    PropertyValue* readOnly = p.add(4, "A", "Fixed", "const");
    readOnly->setReadOnly(true);
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    show();
    QSignalSpy changed(grid, &PropertyListView::valueChanged);

    EXPECT_EQ(prop(QStringLiteral("Range"))->text(1), QStringLiteral("Off"));
    grid->setCurrentItem(row(QStringLiteral("Range")));
    ASSERT_NE(prop(QStringLiteral("Range"))->spinBox(), nullptr);
    EXPECT_EQ(prop(QStringLiteral("Range"))->spinBox()->text(), QStringLiteral("Off"));
    QTest::keyClick(prop(QStringLiteral("Range"))->spinBox(), Qt::Key_Up);
    EXPECT_EQ(spin->valueText(), QStringLiteral("1"));
    EXPECT_EQ(changed.size(), 1);

    grid->setCurrentItem(row(QStringLiteral("Text")));
    EXPECT_FALSE(prop(QStringLiteral("Range"))->hasEditor());  // one editor at a time
    QLineEdit* line = prop(QStringLiteral("Text"))->lineEdit();
    ASSERT_NE(line, nullptr);
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("de"));
    EXPECT_EQ(text->valueText(), QStringLiteral("abcde"));
    EXPECT_EQ(changed.size(), 3);  // a write and an announcement at every key

    grid->setCurrentItem(row(QStringLiteral("Hex")));
    line = prop(QStringLiteral("Hex"))->lineEdit();
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("g"));
    EXPECT_EQ(hex->valueText(), QStringLiteral("0x1F"));  // refused
    QTest::keyClicks(line, QStringLiteral("a"));
    EXPECT_EQ(hex->valueText(), QStringLiteral("0x1FA"));

    grid->setCurrentItem(row(QStringLiteral("Integer")));
    line = prop(QStringLiteral("Integer"))->lineEdit();
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("x7"));
    EXPECT_EQ(integer->valueText(), QStringLiteral("57"));

    grid->setCurrentItem(row(QStringLiteral("Id")));
    EXPECT_EQ(prop(QStringLiteral("Id"))->lineEdit()->validator(), sharedAIDValidator());

    grid->setCurrentItem(row(QStringLiteral("Choice")));
    QComboBox* combo = prop(QStringLiteral("Choice"))->comboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Two"));
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    EXPECT_EQ(choice->valueText(), QStringLiteral("Three"));
    grid->setCurrentItem(row(QStringLiteral("Bool")));
    EXPECT_EQ(prop(QStringLiteral("Bool"))->comboBox()->count(), 2);

    // The password shows masked and survives an edit of the host.
    EXPECT_EQ(prop(QStringLiteral("Root"))->text(1), QStringLiteral(":pserver:bob:****@host:/cvs"));
    grid->setCurrentItem(row(QStringLiteral("Root")));
    line = prop(QStringLiteral("Root"))->lineEdit();
    EXPECT_EQ(line->text(), QStringLiteral(":pserver:bob:****@host:/cvs"));
    line->setText(QStringLiteral(":pserver:bob:****@host2:/cvs"));
    EXPECT_EQ(cvs->valueText(), QStringLiteral(":pserver:bob:pw@host2:/cvs"));

    grid->setCurrentItem(row(QStringLiteral("Fixed")));
    EXPECT_FALSE(prop(QStringLiteral("Fixed"))->hasEditor());
    (void)boolean;
}

TEST_F(Grid, ModalEditorsAnsweredFromATimer)
{
    PropertyValue* paths = p.add(8, "", "Paths", "");
    p.add(14, "", "Font", QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold).toString());
    PropertyValue* editorFont = p.add(15, "", "Editor Font", "");
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    show();
    QSignalSpy changed(grid, &PropertyListView::valueChanged);

    grid->setCurrentItem(row(QStringLiteral("Paths")));
    ASSERT_NE(prop(QStringLiteral("Paths"))->ellipsisButton(), nullptr);
    guitest::whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<PropertyPathEditDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->size(), QSize(500, 300));
        dialog->pathList()->setPaths({"a;b", "c"});
        dialog->accept();
    });
    prop(QStringLiteral("Paths"))->ellipsisButton()->click();
    EXPECT_EQ(paths->valueText(), QStringLiteral("a\\;b;c"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(prop(QStringLiteral("Paths"))->hasEditor());  // opened again
    guitest::whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    prop(QStringLiteral("Paths"))->ellipsisButton()->click();
    EXPECT_EQ(paths->valueText(), QStringLiteral("a\\;b;c"));
    EXPECT_EQ(changed.size(), 1);  // cancelled: nothing

    EXPECT_TRUE(prop(QStringLiteral("Font"))->text(1).startsWith(QStringLiteral("DejaVu Sans,10")));
    grid->setCurrentItem(row(QStringLiteral("Font")));
    QLineEdit* line = prop(QStringLiteral("Font"))->lineEdit();
    EXPECT_EQ(line->text(), QStringLiteral("DejaVu Sans, 10pt, Bold"));
    EXPECT_TRUE(line->isReadOnly());
    QTest::keyClicks(line, QStringLiteral("x"));
    EXPECT_EQ(changed.size(), 1);

    grid->setCurrentItem(row(QStringLiteral("Editor Font")));
    bool onlyFixed = true;
    guitest::whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<FontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Font"));
        for (const QString& f : dialog->families())
            onlyFixed &= QFontDatabase::isFixedPitch(f);
        dialog->sizeEditor()->setText(QStringLiteral("14"));
        dialog->okButton()->click();
    });
    prop(QStringLiteral("Editor Font"))->ellipsisButton()->click();
    EXPECT_TRUE(onlyFixed);
    EXPECT_EQ(editorFont->fontValue(QFont()).pointSize(), 14);
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(Grid, WhatTheCellsPaint)
{
    p.add(4, "Values", "Inherited", "same text");
    p.add(4, "Values", "Own", "same text", true);
    p.add(13, "Values", "Colour", "#ff0000");
    PropertyValue* fixed = p.add(4, "Values", "Zfixed", "const");
    fixed->setReadOnly(true);
    p.add(4, "Zclosed", "Hidden", "h");
    grid->setPropertiesGrouped(p.list.get(), nullptr);
    row(QStringLiteral("Zclosed"))->setExpanded(false);
    grid->setCurrentItem(row(QStringLiteral("Zfixed")));
    show();
    const QPalette& pal = grid->palette();
    const QColor button = pal.color(QPalette::Button);
    // The group row in the Button colour, a closed group with its plus.
    QTreeWidgetItem* closed = row(QStringLiteral("Zclosed"));
    const QImage group = cellImage(closed, 1);
    EXPECT_GT(guitest::countColor(group, button), group.width() * group.height() * 9 / 10);
    const QImage box = cellImage(closed, 0);
    const int mid = box.height() / 2;
    EXPECT_EQ(guitest::pixelAt(box, 9, mid - 2), pal.color(QPalette::WindowText).name());  // the vertical stroke
    EXPECT_EQ(guitest::pixelAt(box, 7, mid), pal.color(QPalette::WindowText).name());
    const QImage openBox = cellImage(row(QStringLiteral("Values")), 0);
    EXPECT_EQ(guitest::pixelAt(openBox, 9, openBox.height() / 2 - 2), pal.color(QPalette::Base).name());
    // Bold for a value set on the element itself: more ink than the same text inherited.
    const int inherited = guitest::countColor(cellImage(row(QStringLiteral("Inherited")), 1), Qt::black);
    const int own = guitest::countColor(cellImage(row(QStringLiteral("Own")), 1), Qt::black);
    EXPECT_GT(inherited, 0);
    EXPECT_GT(own, inherited);
    // The swatch.
    const QImage colour = cellImage(row(QStringLiteral("Colour")), 1);
    EXPECT_EQ(guitest::pixelAt(colour, 5, colour.height() / 2), QColor(255, 0, 0).name());
    // Read-only text in Mid, no editor.
    const QImage ro = cellImage(row(QStringLiteral("Zfixed")), 1);
    EXPECT_GT(guitest::countColor(ro, pal.color(QPalette::Mid)), 0);
    EXPECT_EQ(guitest::countColor(ro, Qt::black), 0);
    EXPECT_FALSE(prop(QStringLiteral("Zfixed"))->hasEditor());
    // The current row's name cell is highlighted; the strip left of the names is Button.
    const QImage name = cellImage(row(QStringLiteral("Zfixed")), 0);
    EXPECT_EQ(guitest::pixelAt(name, 25, 1), pal.color(QPalette::Highlight).name());
    EXPECT_EQ(guitest::pixelAt(name, 3, 1), button.name());
}

TEST(PropertiesChooser, DescribesTheChosenProperty)
{
    PropertyFixture p;
    p.add(4, "Build", "Output", "out");
    PropertiesChooserDialog chooser(nullptr, p.list.get());
    EXPECT_EQ(chooser.description()->text(), QStringLiteral("<b>Output</b><p>Output described."));
    chooser.grid()->setCurrentItem(chooser.grid()->topLevelItem(0));
    EXPECT_EQ(chooser.description()->text(), QStringLiteral("<b>(No Property)</b>"));
    EXPECT_EQ(chooser.description()->height(), 50);
    EXPECT_EQ(chooser.focusProxy(), nullptr);
    EXPECT_EQ(chooser.description()->focusProxy(), chooser.grid());
}

}  // namespace
