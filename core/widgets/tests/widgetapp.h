#pragma once
// One QApplication for the widget tests, made before any test suite runs (so that a suite asking
// only for a QGuiApplication finds it already there).
#include <gtest/gtest.h>
#include <QApplication>

class WidgetApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "core_widgets_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

inline bool needsWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
