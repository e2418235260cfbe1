#pragma once
// Stand-in for the IDE's build log: an empty log pane with the slots the wiring and the status
// bar use.
#include <QStringList>

#include "ide/app/doubles/panedouble.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"

// The build system's output log: what the wiring and the navigator write to it is recorded.
class BuildLog : public PaneDouble, public SourceBrowserLog {
    Q_OBJECT
public:
    explicit BuildLog(QWidget* parent = nullptr, const char* name = nullptr)
        : PaneDouble(parent, QStringLiteral("Build Log"))
    {
        setObjectName(QString::fromLatin1(name ? name : "build-log"));
    }
public Q_SLOTS:
    void addMessage(const QString& text) { calls << QStringLiteral("addMessage ") + text; }
    void addError(const QString& text) { calls << QStringLiteral("addError ") + text; }
    void clear() override { record("clear"); }

public:
    void beginGroup(const QString& text, int) override { calls << QStringLiteral("beginGroup ") + text; }
    void endGroup() override { record("endGroup"); }
    void addMessage(const QString& text, int) override { calls << QStringLiteral("addMessage ") + text; }
    void addResult(const DiagnosticData&, int) override { record("addResult"); }
};
