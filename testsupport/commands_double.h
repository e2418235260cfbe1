#pragma once
// A recording stand-in for the main window's command handler: one line per call ("activated
// FileSaveAll", "toggled ViewFullScreen on", "build 7"), rows named by their member in actions.def.
#include <QObject>
#include <QString>
#include <QStringList>

#include "ide/actions/commandconnector.h"

// The member names of the table's rows, in its order.
inline const char* const kActionMembers[] = {
#define KV_ACTION(member, ...) #member,
#define KV_PROPERTY_ACTION(member, ...) #member,
#include "ide/actions/actions.def"
#undef KV_ACTION
#undef KV_PROPERTY_ACTION
};

inline QString memberOf(ActionId id) { return QString::fromLatin1(kActionMembers[static_cast<int>(id)]); }

class RecordingHandler : public QObject, public CommandHandler {
public:
    void activated(ActionId id) override { calls << QStringLiteral("activated ") + memberOf(id); }
    void toggled(ActionId id, bool on) override
    {
        calls << QStringLiteral("toggled %1 %2").arg(memberOf(id), on ? QStringLiteral("on") : QStringLiteral("off"));
    }
    bool build(int number) override
    {
        calls << QStringLiteral("build %1").arg(number);
        return true;
    }
    // The calls so far, forgotten.
    QStringList take()
    {
        QStringList out = calls;
        calls.clear();
        return out;
    }

    QStringList calls;
};
