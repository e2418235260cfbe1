#pragma once
// Stand-ins for what the find windows ask of the IDE, for their tests, shots and benchmark: a
// results log that keeps its lines as the build log's tree would show them, and a host that makes
// such logs and records the panes it was asked to show.
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "buildsystem/diagnostics.h"
#include "ide/editors/find/findhost.h"

namespace findtest {

class LogDouble : public QWidget, public FindResultsLog {
public:
    using QWidget::QWidget;

    struct Line {
        QString text;
        int flags = 0;
        bool group = false;
        bool pixmap = false;
        Line* parent = nullptr;
        std::vector<std::unique_ptr<Line>> children;
    };

    int beginGroup(const QString& text, int flags) override
    {
        Line* l = add(text, flags);
        l->group = true;
        current = l;
        return int(all.size()) - 1;
    }
    void endGroup() override
    {
        if (current != &root)
            current = current->parent;
        if (onEndGroup)
            onEndGroup();
    }
    void cancelGroup() override
    {
        if (current == &root)
            return;
        Line* gone = current;
        current = gone->parent;
        for (auto& p : all)
            if (p == gone)
                p = nullptr;
        auto& siblings = current->children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == gone) {
                siblings.erase(it);
                break;
            }
    }
    void addResult(const DiagnosticData& d, int flags) override
    {
        add(QStringLiteral("%1:%2: %3").arg(d.path.nativePath()).arg(d.line).arg(d.text), flags);
        results << qMakePair(d.path.nativePath(), d.line);
        kinds << d.kind;
    }
    void addSuccess(const QString& text, int flags) override { add(QStringLiteral("success ") + text, flags); }
    void addError(const QString& text, int flags) override { add(QStringLiteral("error ") + text, flags); }
    void setPixmap(int line, const QPixmap&) override
    {
        if (line >= 0 && line < int(all.size()) && all[std::size_t(line)])
            all[std::size_t(line)]->pixmap = true;
    }
    void scrollToTop() override { ++scrolledToTop; }
    void clear() override
    {
        root.children.clear();
        all.clear();
        current = &root;
        results.clear();
        kinds.clear();
        ++cleared;
    }

    // The tree as it would be shown: each line indented two blanks a level, a group's icon as "*".
    QStringList lines() const
    {
        QStringList out;
        std::function<void(const Line&, int)> walk = [&](const Line& l, int depth) {
            for (const auto& c : l.children) {
                out << QString(2 * depth, u' ') + (c->pixmap ? QStringLiteral("* ") : QString()) + c->text;
                walk(*c, depth + 1);
            }
        };
        walk(root, 0);
        return out;
    }
    // The flags of the line with that text, -1 when there is none.
    int flagsOf(const QString& text) const
    {
        for (const Line* l : all)
            if (l && l->text == text)
                return l->flags;
        return -1;
    }

    QList<QPair<QString, int>> results;  // (file, line) of every result, in order
    QList<int> kinds;
    int scrolledToTop = 0;
    int cleared = 0;
    std::function<void()> onEndGroup;

private:
    Line* add(const QString& text, int flags)
    {
        auto l = std::make_unique<Line>();
        l->text = text;
        l->flags = flags;
        l->parent = current;
        Line* raw = l.get();
        current->children.push_back(std::move(l));
        all.push_back(raw);
        return raw;
    }

    Line root;
    Line* current = &root;
    std::vector<Line*> all;
};

class HostDouble : public FindHost {
public:
    ResultsLog makeResultsLog(QWidget* parent) override
    {
        auto* log = new LogDouble(parent);
        log->hide();
        logs << log;
        if (onMakeLog)
            onMakeLog(log);
        return {log, log};
    }
    void showOutputPane(const QString& title) override { shownPanes << title; }
    ProjectElement* solution() override { return solutionRoot; }
    ProjectElement* activeProject() override { return project; }

    QList<LogDouble*> logs;
    QStringList shownPanes;
    std::function<void(LogDouble*)> onMakeLog;
    ProjectElement* solutionRoot = nullptr;
    ProjectElement* project = nullptr;
};

}  // namespace findtest
