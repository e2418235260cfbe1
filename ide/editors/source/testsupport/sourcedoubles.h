/*
 * Lets a test drive the editor without a running IDE: building the double makes it the global
 * host, the test fills the public fields, runs an editor command and compares calls with the lines
 * it expects. Methods that stand for an action only append to calls and change no table, so after
 * setBreakpoint or addBookmark the answers of breakpointState and bookmarkLines stay as the test
 * set them. Plain queries such as debugState, findSymbol and bookmarkLines leave no line in calls.
 */
#pragma once
// The source editor's stand-in for the IDE: it records every call as a line of text, answers the
// debugger's, breakpoints' and bookmarks' questions from tables the test fills, and installs itself
// as the program's host while it lives.
#include <QHash>
#include <QMap>
#include <QStringList>

#include "ide/editors/source/sourceeditorhost.h"

class SourceHostDouble : public SourceEditorHost {
public:
    // One global pointer holds the host, so the double built last is the one the editor talks to.
    SourceHostDouble() { setSourceEditorHost(this); }
    ~SourceHostDouble() override
    {
        // Uninstalls only itself: if a second double was built meanwhile, destroying this one must
        // leave the second in place.
        if (sourceEditorHost() == this)
            setSourceEditorHost(nullptr);
    }

    ActivityState debugState() override { return debugging; }
    void previewText(const QString& text) override { calls << QStringLiteral("preview ") + text; }
    void navigateTo(const Path& file, int line, int column) override
    {
        calls << QStringLiteral("navigate %1 %2 %3").arg(file.nativePath()).arg(line).arg(column);
    }
    void checkOut() override { calls << QStringLiteral("checkOut"); }
    SourceControlExplorer* projectExplorer() override { return explorer; }
    bool isSolutionOpen() override { return solutionOpen; }
    QString findIncludeFile(const QString& name, bool system) override
    {
        // The flag is written as a number, so a lookup of stdio.h as a system header reads
        // "findInclude stdio.h 1". A name not in the table yields an empty string, which sends the
        // editor on to its own search on disk.
        calls << QStringLiteral("findInclude %1 %2").arg(name).arg(int(system));
        return includes.value(name);
    }
    QList<DiagnosticData> buildDiagnostics() override { return diagnostics; }
    void runScript(const QString& text, bool flag) override
    {
        calls << QStringLiteral("script %1 %2").arg(int(flag)).arg(text);
    }

    bool isCodeLine(int mode, const QString& file, int line, bool* breakpoint) override
    {
        calls << QStringLiteral("isCodeLine %1 %2 %3").arg(mode).arg(file).arg(line);
        if (!codeLines.contains(line))
            return false;
        *breakpoint = codeLines.value(line);
        return true;
    }
    int lineAddress(int mode, const QString& file, int line) override
    {
        calls << QStringLiteral("lineAddress %1 %2 %3").arg(mode).arg(file).arg(line);
        // The tables are keyed by line alone; file and mode are only recorded, so one table
        // answers for every file.
        return addresses.value(line, -1);
    }
    int breakpointState(const Path& file, int line, int mode) override
    {
        calls << QStringLiteral("breakpointState %1 %2 %3").arg(file.nativePath()).arg(line).arg(mode);
        return breakpoints.value(line, -1);
    }
    void setBreakpoint(const Path& file, int line, int mode, int action) override
    {
        calls << QStringLiteral("setBreakpoint %1 %2 %3 %4").arg(file.nativePath()).arg(line).arg(mode).arg(action);
    }
    void setExpressionBreakpoint(const Path& file, int line, const QString& expression) override
    {
        calls << QStringLiteral("expressionBreakpoint %1 %2 %3").arg(file.nativePath()).arg(line).arg(expression);
    }
    void addWatch(const QString& file, int line, const QString& expression) override
    {
        calls << QStringLiteral("addWatch %1 %2 %3").arg(file).arg(line).arg(expression);
    }
    void removeWatch(const QString& file, int line, const QString& expression) override
    {
        calls << QStringLiteral("removeWatch %1 %2 %3").arg(file).arg(line).arg(expression);
    }
    void showWatchWindow() override { calls << QStringLiteral("showWatchWindow"); }
    void locateMemory(const QString& address, const QString& size) override
    {
        calls << QStringLiteral("locateMemory %1 %2").arg(address, size);
    }
    void quickWatch(QWidget*, const QString& file, int line, const QString& expression) override
    {
        calls << QStringLiteral("quickWatch %1 %2 %3").arg(file).arg(line).arg(expression);
    }
    void addBookmark(const Path& file, int line, int column, int number) override
    {
        calls << QStringLiteral("addBookmark %1 %2 %3 %4").arg(file.nativePath()).arg(line).arg(column).arg(number);
    }
    void removeBookmark(const Path& file, int line) override
    {
        calls << QStringLiteral("removeBookmark %1 %2").arg(file.nativePath()).arg(line);
    }
    QList<int> bookmarkLines(const Path&) override { return bookmarks; }
    bool findSymbol(const QString& name, Symbol& symbol) override
    {
        // For an unknown name the caller's symbol keeps what it held.
        if (!symbols.contains(name))
            return false;
        symbol = symbols.value(name);
        return true;
    }

    // In order of arrival. The double never empties it, so a test of several steps clears it
    // between them.
    QStringList calls;
    ActivityState debugging = ActivityState::Idle;
    SourceControlExplorer* explorer = nullptr;
    bool solutionOpen = false;
    QHash<QString, QString> includes;
    QList<DiagnosticData> diagnostics;
    QMap<int, bool> codeLines;    // line from 1: whether an enabled breakpoint is set there
    QMap<int, int> addresses;     // line from 1
    QMap<int, int> breakpoints;   // line from 1: the breakpoint window's state
    QList<int> bookmarks;         // lines from 0
    QHash<QString, Symbol> symbols;
};
