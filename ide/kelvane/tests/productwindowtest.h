#pragma once
// What the product window's tests start from: the example window with a Targets window that
// holds the simulator alone, as the shipped definitions name it.
#include <gtest/gtest.h>

#include <initializer_list>

#include "ide/kelvane/tests/examplewindow.h"
#include "targets/sim/msp430monitor.h"

class ProductWindowTest : public ::testing::Test, protected kelvanetest::ExampleWindow {
protected:
    void SetUp() override
    {
        ASSERT_EQ(open(), "");
        sim = new MSP430Monitor;
        sim->setObjectName(QStringLiteral("MSP430 Core Simulator"));
        addTargets({sim});
    }
    void TearDown() override { close(); }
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

    MSP430Monitor* sim = nullptr;
};
