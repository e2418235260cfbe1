#pragma once
// The IDE's GUI test harness: every test program that includes this header gets the application of
// guiapp.h before its first test runs, and readable Qt texts in failure messages.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

#include "ide/testsupport/guiapp.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}

namespace guitest {

class GuiApp : public ::testing::Environment {
public:
    void SetUp() override { makeApplication("kv_gui_tests"); }
};

inline ::testing::Environment* const kGuiApp = ::testing::AddGlobalTestEnvironment(new GuiApp);

}  // namespace guitest
