#pragma once
// A plain main window with the action table, its commands connected to a recording handler, and
// settings of its own; and a way to run a test body inside the application's event loop, where the
// loop levels are those of the running IDE.
#include <QEventLoop>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "ide/actions/actions.h"
#include "ide/actions/commandconnector.h"
#include "testsupport/guitest.h"

// The member names of the rows, in table order.
inline const char* const kMembers[] = {
#define KV_ACTION(member, ...) #member,
#define KV_PROPERTY_ACTION(member, ...) #member,
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
};

inline QString memberOf(ActionId id) { return QString::fromLatin1(kMembers[static_cast<int>(id)]); }

// What the main window would have been told, one line per call.
class RecordingHandler : public QObject, public CommandHandler {
public:
    void activated(ActionId id) override { calls << QStringLiteral("activated ") + memberOf(id); }
    void toggled(ActionId id, bool on) override
    {
        calls << QStringLiteral("toggled %1 %2").arg(memberOf(id), on ? QStringLiteral("on") : QStringLiteral("off"));
    }
    void build(int number) override { calls << QStringLiteral("build %1").arg(number); }
    // The calls so far, forgotten.
    QStringList take()
    {
        QStringList out = calls;
        calls.clear();
        return out;
    }

    QStringList calls;
};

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
