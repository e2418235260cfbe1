#include "core/widgets/messageboxes.h"

#include "core/widgets/tests/widgetapp.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const auto* const widgetEnv = ::testing::AddGlobalTestEnvironment(new WidgetApp);

// What the user sees of a box, and the button the test presses in it.
struct Seen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

Seen seen(QMessageBox& box)
{
    Seen s{box.windowTitle(), box.text(), box.icon(), {}, box.standardButton(box.defaultButton())};
    for (QAbstractButton* b : box.buttons())
        s.buttons << box.standardButton(b);
    return s;
}

// Notes the next modal box as shown, then presses its button `press` (Escape when NoButton).
void answerShownBox(Seen* shown, QMessageBox::StandardButton press)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *shown = seen(*box);
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!needsWidgets())
            GTEST_SKIP() << "no QApplication in this process";
    }
    void TearDown() override { setMessageBoxAnswerer({}); }
};

using QtStatic = QMessageBox::StandardButton (*)(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                                 QMessageBox::StandardButton);

// The box is the one Qt's static functions show: its buttons and default, icon and texts, and the
// answer (Escape included).
TEST_F(MessageBoxes, ShownAsQtsStaticFunctionsShowThem)
{
    using B = QMessageBox;
    const struct {
        QtStatic qt;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton, press;
    } cases[] = {
        {&QMessageBox::warning, B::Warning, B::Ok, B::NoButton, B::Ok},
        {&QMessageBox::warning, B::Warning, B::Yes | B::No, B::No, B::Yes},
        {&QMessageBox::warning, B::Warning, B::Yes | B::No | B::Cancel, B::NoButton, B::NoButton},
        {&QMessageBox::warning, B::Warning, B::Cancel | B::Ok, B::Cancel, B::Ok},
        {&QMessageBox::critical, B::Critical, B::Ok, B::Ok, B::Ok},
        {&QMessageBox::information, B::Information, B::Ok | B::Open | B::Retry, B::NoButton, B::Retry},
        {&QMessageBox::question, B::Question, B::Yes | B::No, B::NoButton, B::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        Seen qtShown, ourShown;
        answerShownBox(&qtShown, c.press);
        const QMessageBox::StandardButton qtAnswer = c.qt(nullptr, "Caption", "Text", c.buttons, c.defaultButton);
        answerShownBox(&ourShown, c.press);
        const QMessageBox::StandardButton ourAnswer =
            showMessageBox(nullptr, c.icon, "Caption", "Text", c.buttons, c.defaultButton);
        EXPECT_EQ(ourAnswer, qtAnswer);
        EXPECT_EQ(ourAnswer, c.press == B::NoButton ? B::Cancel : c.press);
        EXPECT_EQ(ourShown.caption, "Caption");
        EXPECT_EQ(ourShown.text, "Text");
        EXPECT_EQ(ourShown.icon, c.icon);
        EXPECT_EQ(ourShown.buttons, qtShown.buttons);
        EXPECT_EQ(ourShown.defaultButton, qtShown.defaultButton);
    }
}

// An answerer sees every box as built, unshown, and its button is the answer; the box's own
// buttons answer with their index, as exec() gives them.
TEST_F(MessageBoxes, AnAnswererAnswersInsteadOfTheUser)
{
    QStringList asked;
    std::function<QAbstractButton*(QMessageBox&)> pick;
    setMessageBoxAnswerer([&](QMessageBox& box) {
        EXPECT_FALSE(box.isVisible());
        asked << box.objectName() + u'|' + box.windowTitle() + u'|' + box.text();
        return pick(box);
    });
    pick = [](QMessageBox& box) { return box.button(QMessageBox::No); };
    EXPECT_EQ(showMessageBox(nullptr, QMessageBox::Warning, "Delete", "Sure?", QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    pick = [](QMessageBox&) -> QAbstractButton* { return nullptr; };
    EXPECT_EQ(showMessageBox(nullptr, QMessageBox::Warning, "Delete", "Sure?", QMessageBox::Yes | QMessageBox::No),
              QMessageBox::NoButton);

    QMessageBox own(QMessageBox::Warning, "Save", "Read-only", QMessageBox::NoButton);
    own.setObjectName("readOnly");
    own.addButton("Save &As", QMessageBox::AcceptRole);
    QPushButton* overwrite = own.addButton("&Overwrite", QMessageBox::DestructiveRole);
    pick = [&](QMessageBox&) { return overwrite; };
    EXPECT_EQ(runMessageBox(own), 1);
    EXPECT_EQ(own.clickedButton(), overwrite);

    QMessageBox plain(QMessageBox::Information, "Find", "Not found", QMessageBox::Ok | QMessageBox::Cancel);
    pick = [](QMessageBox& box) { return box.button(QMessageBox::Ok); };
    EXPECT_EQ(runMessageBox(plain), QMessageBox::Ok);
    EXPECT_EQ(asked, (QStringList{"|Delete|Sure?", "|Delete|Sure?", "readOnly|Save|Read-only", "|Find|Not found"}));

    // Taken away, it is given back, and boxes run for the user again.
    EXPECT_TRUE(setMessageBoxAnswerer({}));
    EXPECT_FALSE(setMessageBoxAnswerer({}));
    Seen shown;
    answerShownBox(&shown, QMessageBox::Ok);
    EXPECT_EQ(showMessageBox(nullptr, QMessageBox::Critical, "Error", "Failed"), QMessageBox::Ok);
    EXPECT_EQ(shown.text, "Failed");
    EXPECT_EQ(asked.size(), 4);
}

}  // namespace
