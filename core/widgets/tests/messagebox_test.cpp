#include "core/widgets/messagebox.h"

#include "core/qt/property.h"
#include "core/widgets/tests/widgetapp.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const auto* const widgetEnv = ::testing::AddGlobalTestEnvironment(new WidgetApp);

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!needsWidgets())
            GTEST_SKIP() << "no QApplication in this process";
    }
    static QStringList buttonTexts(VarnelMessageBox& box)
    {
        QStringList texts;
        for (int i = 1; i <= 3; ++i)
            if (auto* b = box.findChild<QPushButton*>(QStringLiteral("button%1").arg(i)))
                texts << b->text();
        return texts;
    }
    static int answer(VarnelMessageBox& box, const std::function<void()>& act)
    {
        QSignalSpy spy(&box, &QDialog::finished);
        box.show();
        act();
        if (spy.isEmpty())
            spy.wait(2000);
        return spy.isEmpty() ? -1 : spy.first().first().toInt();
    }
    PropertyClass boolean{
        "Environment/Build/Inhibit Debugger Stop Dialog", PropertyClass::Boolean, "C", "N", "D", QString()};
};

TEST_F(MessageBox, ButtonsFromSpecifiers)
{
    VarnelMessageBox one("c", "t", VarnelMessageBox::NoIcon, 0, 0, 0);
    EXPECT_EQ(buttonTexts(one), QStringList{"OK"});
    EXPECT_FALSE(one.findChild<QPushButton*>("button1")->isDefault());
    EXPECT_EQ(answer(one, [&] { one.findChild<QPushButton*>("button1")->click(); }), 1);

    VarnelMessageBox three("c", "t", VarnelMessageBox::Question, 0x103, 4, 0x202);
    EXPECT_EQ(buttonTexts(three), (QStringList{"&Yes", "&No", "Cancel"}));
    EXPECT_TRUE(three.findChild<QPushButton*>("button1")->isDefault());
    EXPECT_EQ(answer(three, [&] { QTest::keyClick(&three, Qt::Key_Escape); }), 2);

    VarnelMessageBox closing("c", "t", VarnelMessageBox::Warning, 0x103, 4, 0x202);
    EXPECT_EQ(answer(closing, [&] { closing.close(); }), 2);

    VarnelMessageBox keys("c", "t", VarnelMessageBox::Warning, 0x103, 4, 0);
    EXPECT_EQ(answer(keys, [&] { QTest::keyClick(&keys, Qt::Key_N); }), 4);
}

TEST_F(MessageBox, InconsistentSpecifiersAreCorrected)
{
    VarnelMessageBox twoDefaults("c", "t", VarnelMessageBox::NoIcon, 0x103, 0x104, 0);
    EXPECT_TRUE(twoDefaults.findChild<QPushButton*>("button1")->isDefault());
    EXPECT_FALSE(twoDefaults.findChild<QPushButton*>("button2")->isDefault());
    VarnelMessageBox invalid("c", "t", VarnelMessageBox::NoIcon, 12, 0, 0);
    EXPECT_EQ(buttonTexts(invalid), QStringList{"OK"});
    VarnelMessageBox gap("c", "t", VarnelMessageBox::NoIcon, 3, 0, 4);
    EXPECT_EQ(buttonTexts(gap), QStringList{"OK"});
    VarnelMessageBox all("c", "t", VarnelMessageBox::NoIcon, 5, 6, 7);
    EXPECT_EQ(buttonTexts(all), (QStringList{"&Abort", "&Retry", "&Ignore"}));
}

TEST_F(MessageBox, SuppressedAnswerAndTheCheckBox)
{
    SimplePropertyValue option(&boolean, "No");
    // Tick the box, answer No: the option is set and the answer is No.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<VarnelMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "qt_msgbox_warning");
        EXPECT_EQ(box->icon(), VarnelMessageBox::Warning);
        box->findChild<QCheckBox*>()->setChecked(true);
        box->findChild<QPushButton*>("button2")->click();
    });
    EXPECT_EQ(VarnelMessageBox::warning(nullptr, "Stop Debugging?", "Stop?", 0x503, 0x204, 0, &option), 4);
    EXPECT_TRUE(option.boolValue());
    // Now nothing is shown.
    EXPECT_EQ(VarnelMessageBox::warning(nullptr, "c", "t", 0x503, 0x204, 0, &option), 3);
    EXPECT_EQ(VarnelMessageBox::warning(nullptr, "c", "t", 0x103, 0x204, 0, &option), 0);
    const QWidgetList tops = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(tops.begin(), tops.end(),
                            [](QWidget* w) { return qobject_cast<VarnelMessageBox*>(w) && w->isVisible(); }),
              0);
    // An answer with the box unticked turns the option off again.
    VarnelMessageBox box("c", "t", VarnelMessageBox::Warning, 3, 4, 0, &option);
    ASSERT_NE(box.findChild<QCheckBox*>(), nullptr);
    EXPECT_EQ(box.findChild<QCheckBox*>()->text(), "&Don't show this dialog again");
    EXPECT_EQ(answer(box, [&] { box.findChild<QPushButton*>("button1")->click(); }), 3);
    EXPECT_FALSE(option.boolValue());
}

TEST_F(MessageBox, SizeFollowsTheText)
{
    VarnelMessageBox small("c", "one line", VarnelMessageBox::Information, 1, 0, 0);
    small.adjustSize();
    VarnelMessageBox tall("c", "one\ntwo\nthree\nfour\nfive", VarnelMessageBox::Information, 1, 0, 0);
    tall.adjustSize();
    EXPECT_GT(tall.height(), small.height());
    VarnelMessageBox wide("c", QString(400, u'W'), VarnelMessageBox::Information, 1, 0, 0);
    wide.adjustSize();
    EXPECT_GT(wide.width(), small.width());
    EXPECT_LE(wide.width(), wide.screen()->geometry().width());
    small.setIconPixmap(QPixmap(16, 16));
    EXPECT_EQ(small.icon(), VarnelMessageBox::NoIcon);
    EXPECT_EQ(small.iconPixmap().width(), 16);
    small.setText("<b>x</b>");
    small.setTextFormat(Qt::RichText);
    EXPECT_EQ(small.text(), "<b>x</b>");
    EXPECT_EQ(small.textFormat(), Qt::RichText);
}

}  // namespace
