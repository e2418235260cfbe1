#pragma once
// Included by a test program of the IDE's windows (once, in any of its files): its tests run in the
// IDE's own look, as the IDE does, on the application of guiapp.h.
#include <gtest/gtest.h>

#include <QApplication>

#include "ide/frame/varnelstyle.h"
#include "testsupport/guiapp.h"

namespace guitest {

class IdeStyle : public ::testing::Environment {
public:
    void SetUp() override
    {
        makeApplication("kv_gui_tests");
        if (!qobject_cast<VarnelStyle*>(QApplication::style()))
            QApplication::setStyle(new VarnelStyle);
    }
};

inline ::testing::Environment* const kIdeStyle = ::testing::AddGlobalTestEnvironment(new IdeStyle);

}  // namespace guitest
