// The external-tools form and its enabling rules.
#include "ide/options/toolconfiguredialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "testsupport/guitest.h"

namespace {

TEST(ToolConfigureDialog, WhatTheToolAppliesToDecidesTheFields)
{
    ToolConfigureDialog d;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("External Tools"));
    EXPECT_EQ(d.tabWidget2->tabText(0), QStringLiteral("General"));
    EXPECT_TRUE(d.m_commandRadioButton->isChecked());
    EXPECT_FALSE(d.m_recursiveRadioButton->isChecked());
    EXPECT_TRUE(d.m_fileFrame->isVisible());
    EXPECT_FALSE(d.m_projectFrame->isVisible());
    EXPECT_TRUE(d.m_commandEdit->isEnabled());
    EXPECT_EQ(d.m_applyCombo->count(), 3);

    const struct {
        const char* applied;
        bool fileFrame;
        bool recursive;
        const char* recursiveText;
    } cases[] = {
        {"Project", false, true, "&Recursively on all matching files in the project"},
        {"Solution", false, true, "&Recursively on all projects"},
        {"File", true, false, nullptr},
    };
    for (const auto& c : cases) {
        d.applyComboTextChanged(QString::fromLatin1(c.applied));
        EXPECT_EQ(d.m_fileFrame->isVisible(), c.fileFrame) << c.applied;
        EXPECT_EQ(d.m_projectFrame->isVisible(), !c.fileFrame) << c.applied;
        EXPECT_EQ(d.m_recursiveRadioButton->isChecked(), c.recursive) << c.applied;
        EXPECT_EQ(d.m_commandRadioButton->isChecked(), !c.recursive) << c.applied;
        for (QWidget* w : {static_cast<QWidget*>(d.m_commandEdit), static_cast<QWidget*>(d.m_argumentsEdit),
                           static_cast<QWidget*>(d.m_directoryEdit_2), static_cast<QWidget*>(d.m_commandLabel)})
            EXPECT_EQ(w->isEnabled(), !c.recursive) << c.applied;
        if (c.recursiveText) {
            EXPECT_EQ(d.m_recursiveRadioButton->text(), QString::fromLatin1(c.recursiveText));
        }
    }
    d.applyComboTextChanged(QStringLiteral("Project"));
    QTest::mouseClick(d.m_commandRadioButton, Qt::LeftButton);
    EXPECT_TRUE(d.m_commandRadioButton->isChecked());
    EXPECT_FALSE(d.m_recursiveRadioButton->isChecked());
    EXPECT_TRUE(d.m_commandEdit->isEnabled());
    QTest::mouseClick(d.m_recursiveRadioButton, Qt::LeftButton);
    EXPECT_FALSE(d.m_commandEdit->isEnabled());
}

}  // namespace
