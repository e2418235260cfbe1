#include "core/widgets/filewritedialogs.h"

#include "core/widgets/tests/widgetapp.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const auto* const widgetEnv = ::testing::AddGlobalTestEnvironment(new WidgetApp);

// Answers the next message box with a key and notes its caption and text.
void answerNextBox(Qt::Key key, QString* caption, QString* text)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *caption = box->windowTitle();
        *text = box->text();
        QTest::keyClick(box, key);
    });
}

TEST(FileWriteDialogs, AskWithTheMessageBoxes)
{
    if (!needsWidgets())
        GTEST_SKIP() << "no QApplication in this process";
    QTemporaryDir dir;
    const QString file = dir.path() + "/f.txt";
    QFile(file).open(QIODevice::WriteOnly);
    FileWriteDialogs dialogs;
    setFileWriteQuestions(&dialogs);
    QString caption, text;
    answerNextBox(Qt::Key_Escape, &caption, &text);
    EXPECT_FALSE(confirmFileWrite(file, QIODevice::WriteOnly));
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(text, "The file \"" + file + "\" already exists.\nDo you want to overwrite \"" + file + "\"?");

    const QString deep = dir.path() + "/a/b/c.txt";
    answerNextBox(Qt::Key_Escape, &caption, &text);
    EXPECT_FALSE(confirmFileWrite(deep, QIODevice::WriteOnly));
    EXPECT_EQ(caption, "Directory does not exist");
    EXPECT_EQ(text, "The directory \"" + dir.path() + "/a/b\" does not exist.  Do you want to create it?");
    answerNextBox(Qt::Key_Return, &caption, &text);  // Yes is the default
    EXPECT_TRUE(confirmFileWrite(deep, QIODevice::WriteOnly));
    EXPECT_TRUE(QDir(dir.path() + "/a/b").exists());
    setFileWriteQuestions(nullptr);
}

}  // namespace
