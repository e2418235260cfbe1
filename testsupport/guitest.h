#pragma once
// The IDE's GUI test harness: every test program that includes this header gets the application of
// guiapp.h before its first test runs, and readable Qt texts in failure messages.
#include <gtest/gtest.h>

#include "testsupport/guiapp.h"
#include "testsupport/qtprint.h"

namespace guitest {

class GuiApp : public ::testing::Environment {
public:
    void SetUp() override { makeApplication("kv_gui_tests"); }
};

inline ::testing::Environment* const kGuiApp = ::testing::AddGlobalTestEnvironment(new GuiApp);

}  // namespace guitest
