#pragma once
// Stand-ins for what the source navigator needs of the IDE, for its tests, shots and benchmark: a
// build log that records its lines, and a host with an active project of the real project system,
// a build configuration and a record of the places it was asked to show.
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include "buildsystem/diagnostics.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/navigator/sourcenavigatorhost.h"

namespace navigatortest {

// The build log's double: every call as a line.
class LogDouble : public QWidget, public SourceBrowserLog {
public:
    using QWidget::QWidget;
    QStringList lines;
    void clear() override { lines.clear(); }
    void beginGroup(const QString& text, int flags) override
    {
        lines << QStringLiteral("begin %1 (%2)").arg(text).arg(flags, 0, 16);
    }
    void endGroup() override { lines << QStringLiteral("end"); }
    void addMessage(const QString& text, int flags) override
    {
        lines << QStringLiteral("message %1 (%2)").arg(text).arg(flags, 0, 16);
    }
    void addResult(const DiagnosticData& d, int) override
    {
        lines << QStringLiteral("result %1:%2: %3").arg(d.path.nativePath()).arg(d.line).arg(d.text);
    }
    // The names of the files parsed, in order.
    QStringList parsedFiles() const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String("begin Parsing ")) && l.endsWith(QLatin1String("(5000)")))
                out << l.mid(14, l.size() - 14 - 7);
        return out;
    }
};

class HostDouble : public SourceNavigatorHost {
public:
    ProjectElement* active = nullptr;
    QString configuration = QStringLiteral("Debug");
    QStringList visited;  // "<path>:<line>:<column>"
    LogDouble* log = nullptr;

    ProjectElement* activeProjectElement() override { return active; }
    QString buildConfiguration() override { return configuration; }
    void navigateTo(const Path& file, int line, int column) override
    {
        visited << QStringLiteral("%1:%2:%3").arg(file.nativePath()).arg(line).arg(column);
    }
    OutputLog makeBuildLog(QWidget* parent, const QString& name) override
    {
        log = new LogDouble(parent);
        log->setObjectName(name);
        log->hide();
        return {log, log};
    }
};

// The list as lines: each item's text, indented by its depth, in the order shown.
inline void listInto(const QTreeWidgetItem* item, int depth, QStringList& out)
{
    out << QString(2 * depth, u' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        listInto(item->child(i), depth + 1, out);
}

inline QStringList listed(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        listInto(list->topLevelItem(i), 0, out);
    return out;
}

}  // namespace navigatortest
