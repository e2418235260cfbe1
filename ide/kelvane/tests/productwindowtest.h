#pragma once
// What the product window's tests start from: the main window kelvane makes, over a copy of the
// example solution built with the tool chain, the simulator's data read from the build tree and a
// Targets window that holds the simulator alone.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "core/qt/macroexpander.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/targetsui/targetwindow.h"
#include "targets/sim/msp430monitor.h"

class ProductWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        ide = apptest::ideOnBuiltExample(dir.path(), [this] { return window = new MSP430KelvaneWindow; }, &failure);
        ASSERT_NE(ide, nullptr) << failure;
        // The simulator reads the device table and its peripherals from the build tree.
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        targets->objectTree()->clear();
        sim = new MSP430Monitor;
        sim->setObjectName(QStringLiteral("MSP430 Core Simulator"));
        addTargets({sim});
    }
    void TearDown() override
    {
        if (window)
            window->connectTargetInterface(nullptr, false);
    }
    // Into the Targets window's tree, which owns them from then on.
    void addTargets(std::initializer_list<TargetInterface*> list)
    {
        for (TargetInterface* t : list) {
            targets->objectTree()->clearSelection();
            ASSERT_TRUE(targets->objectTree()->addObject(t));
        }
    }
    // Connects the target as the user does: selected in the Targets window, then Connect.
    void connectInTargetsWindow(TargetInterface* t)
    {
        targets->objectTree()->setCurrentItem(targets->objectTree()->itemOf(t));
        targets->runConnectSelected();
    }

    QTemporaryDir dir;
    MSP430KelvaneWindow* window = nullptr;
    std::unique_ptr<apptest::IdeFixture> ide;
    TargetWindow* targets = nullptr;
    MSP430Monitor* sim = nullptr;  // in the tree, as the shipped definitions name it
};
