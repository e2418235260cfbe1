#pragma once
// A plain main window with the action table, its commands connected to a recording handler, and
// settings of its own; and a way to run a test body inside the application's event loop, where the
// loop levels are those of the running IDE.
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

#include "ide/actions/actions.h"
#include "ide/actions/commandconnector.h"
#include "testsupport/commands_double.h"
#include "testsupport/guitest.h"

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        table = new Actions(window.get());
        connectCommands(*table, handler, &handler);
    }
    void TearDown() override { window.reset(); }

    // Runs `body` from the application's own event loop (loop level 1).
    static void inEventLoop(const std::function<void()>& body)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            body();
            loop.quit();
        });
        loop.exec();
    }

    guitest::SettingsFile settings;
    RecordingHandler handler;
    std::unique_ptr<QMainWindow> window;
    Actions* table = nullptr;
};
