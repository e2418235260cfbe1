// The file dialog: its filters, the filter shown first, names chosen in a real (non-native) dialog
// driven by keys, patterns typed into the name field and the remembered directory.
#include "ide/options/filedialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "testsupport/guitest.h"

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.txt", "b.txt", "main.cpp", "notes.lst"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        files.addFilter(QStringLiteral("*.txt"), QStringLiteral("Text Files"));
        files.addFilter(QStringLiteral("*.cpp;*.h"), QStringLiteral("C++ Files"));
    }
    // Answers the next file dialog: the filters it offers and the one selected are noted, `keys`
    // are typed into its name field, each followed by Return.
    void answer(const QStringList& keys, bool cancel = false)
    {
        guitest::whenModal([=, this](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            offered = dialog->nameFilters();
            shownFirst = dialog->selectedNameFilter();
            okText = dialog->labelText(QFileDialog::Accept);
            nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
            if (cancel) {
                dialog->reject();
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The dialog lists its directory in the background; names count once it is listed.
            auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            for (int i = 0; i < 200 && list && list->model()->rowCount(list->rootIndex()) == 0; ++i)
                QTest::qWait(10);
            for (const QString& k : keys) {
                edit->setText(k);
                // A name counts once the dialog takes it (after a new filter it lists again).
                if (!k.contains(QLatin1Char('*')))
                    guitest::waitFor([&] {
                        const QString first = k.section(QLatin1Char('"'), 1, 1).isEmpty() ? k : k.section(QLatin1Char('"'), 1, 1);
                        return dialog->selectedFiles().join(QLatin1Char('\n')).contains(first);
                    }, 3000);
                QTest::qWait(50);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            if (dialog->isVisible())
                QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    QTemporaryDir dir;
    FileDialog files;
    QStringList offered;
    QString shownFirst, okText;
    bool nonNative = false;
};

TEST_F(FileDialogTest, FiltersAndTheSecondShownFirst)
{
    EXPECT_EQ(files.filters().first().second, QStringLiteral("All Files"));
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.txt"));
    EXPECT_EQ(files.filterIndex(QStringLiteral("*.h")), 3);
    EXPECT_EQ(files.filterIndex(QStringLiteral("*.cpp;*.h")), 3);
    EXPECT_EQ(files.filterIndex(QStringLiteral("*.c")), 0);
    EXPECT_EQ(files.setSelectedFilter(QStringLiteral("*.java")), 0);
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.txt"));
    EXPECT_EQ(files.setSelectedFilter(QStringLiteral("*.cpp")), 3);
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.cpp;*.h"));

    FileDialog fresh;
    EXPECT_TRUE(fresh.selectedFilter().isEmpty());  // the second filter, not yet added
    answer({QStringLiteral("a.txt")});
    const QString name = files.getOpenFileName(true, false, dir.path(), QString(), QStringLiteral("Open"),
                                               QStringLiteral("&Install"));
    EXPECT_EQ(offered, (QStringList{"All Files (*)", "Text Files (*.txt)", "C++ Files (*.cpp *.h)"}));
    EXPECT_EQ(okText, QStringLiteral("&Install"));
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(name, dir.filePath(QStringLiteral("a.txt")));
}

TEST_F(FileDialogTest, ASelectionPreselectsItsFilter)
{
    answer({}, true);
    files.getOpenFileName(true, false, dir.path(), QStringLiteral("main.cpp"), QStringLiteral("Open"), QString());
    EXPECT_EQ(shownFirst, QStringLiteral("C++ Files (*.cpp *.h)"));
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.cpp;*.h"));
}

TEST_F(FileDialogTest, ATypedPatternIsLearned)
{
    answer({QStringLiteral("*.lst"), QStringLiteral("notes.lst")});
    const QString name =
        files.getOpenFileName(true, false, dir.path(), QString(), QStringLiteral("Open"), QString());
    EXPECT_EQ(name, dir.filePath(QStringLiteral("notes.lst")));
    ASSERT_EQ(files.filters().size(), 4);
    EXPECT_EQ(files.filters().last(), qMakePair(QStringLiteral("*.lst"), QStringLiteral("lst Files")));
    EXPECT_EQ(files.selectedFilter(), QStringLiteral("*.lst"));
    answer({}, true);
    files.getOpenFileName(true, false, dir.path(), QString(), QStringLiteral("Open"), QString());
    EXPECT_EQ(shownFirst, QStringLiteral("lst Files (*.lst)"));
}

TEST_F(FileDialogTest, SeveralNamesAndTheRememberedDirectory)
{
    answer({QStringLiteral("\"a.txt\" \"b.txt\"")});
    const QStringList names =
        files.getOpenFileNames(true, false, dir.path(), QString(), QStringLiteral("Open"), QString());
    EXPECT_EQ(names, (QStringList{dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.txt"))}));
    EXPECT_EQ(files.directory(), dir.path());
    // Cancel remembers nothing.
    files.setDirectory(QDir::tempPath());
    answer({}, true);
    EXPECT_TRUE(files.getOpenFileNames(true, false, dir.path(), QString(), QStringLiteral("Open"), QString()).isEmpty());
    EXPECT_EQ(files.directory(), QDir::tempPath());
}

}  // namespace
