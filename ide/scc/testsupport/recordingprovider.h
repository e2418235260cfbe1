/*
 * Stands in for a real provider by appending a text line to one shared list for each action asked
 * of it, so a test can check which calls arrived and in what order. Status answers come from a map
 * the test fills beforehand, and login state and check-out support are plain members that it can
 * set at any time. No repository lies behind it: adding, checking out and checking in leave
 * nothing but their log line.
 */
#pragma once
// A provider for tests and the shots program: statuses set per element, every call recorded as a
// line ("checkOut /w/a.c comment=x replace=1"), login and check-out support as the test says.
#include <QFile>
#include <QMap>
#include <QStringList>

#include "project/projectelement.h"
#include "ide/scc/core/sourcecontrol.h"

class RecordingProvider : public SourceCodeControlSystemInterface {
public:
    void saveSession(QDomDocument&, QDomElement&) override { calls << QStringLiteral("saveSession"); }
    void loadSession(QDomDocument&, QDomElement&) override { calls << QStringLiteral("loadSession"); }
    void login() override
    {
        calls << QStringLiteral("login");
        loggedIn = true;
    }
    void logout() override
    {
        calls << QStringLiteral("logout");
        loggedIn = false;
    }
    bool isLoggedIn() override { return loggedIn; }
    bool checkOutSupported() override { return canCheckOut; }
    void beginStatusQuery() override { calls << QStringLiteral("beginStatusQuery"); }
    void endStatusQuery() override { calls << QStringLiteral("endStatusQuery"); }
    // Counts the question in statusQuestions instead of the call list, so the number of polls does
    // not disturb comparisons of calls. An element without an entry, or with one not marked
    // controlled, gives false and leaves the output arguments untouched.
    bool fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut, bool& different,
                    bool& oldVersion) override
    {
        ++statusQuestions;
        const auto it = statuses.constFind(element);
        if (it == statuses.constEnd() || !it->controlled)
            return false;
        repositoryPath = it->repositoryPath;
        checkedOut = it->checkedOut;
        different = it->different;
        oldVersion = it->oldVersion;
        return true;
    }
    void addFiles(ProjectElement* e, const QString& comment) override
    {
        calls << QStringLiteral("addFiles %1 comment=%2").arg(path(e), comment);
    }
    void removeFile(ProjectElement* e) override { calls << QStringLiteral("removeFile ") + path(e); }
    void getLatest(ProjectElement* e) override { calls << QStringLiteral("getLatest ") + path(e); }
    // With an empty copyPath the call is still logged and a null string comes back, which lets a
    // test play a provider that has no copy to give.
    QString getTemporaryCopy(ProjectElement* e) override
    {
        calls << QStringLiteral("getTemporaryCopy ") + path(e);
        if (copyPath.isEmpty())
            return QString();
        QFile f(copyPath);
        if (f.open(QIODevice::WriteOnly))
            f.write(copyBytes);
        registerTemporaryCopy(copyPath);
        return copyPath;
    }
    void checkOut(ProjectElement* e, const QString& comment, bool replace) override
    {
        calls << QStringLiteral("checkOut %1 comment=%2 replace=%3").arg(path(e), comment).arg(int(replace));
    }
    void undoCheckOut(ProjectElement* e, bool replace) override
    {
        calls << QStringLiteral("undoCheckOut %1 replace=%2").arg(path(e)).arg(int(replace));
    }
    void checkIn(ProjectElement* e, const QString& comment) override
    {
        calls << QStringLiteral("checkIn %1 comment=%2").arg(path(e), comment);
    }

    // The provider's calls that change something, without the status questions and batches.
    QStringList commands() const
    {
        // Only the two batch markers are dropped; login, logout and session entries stay in.
        // Status questions need no filter because fileStatus adds nothing to calls.
        QStringList out;
        for (const QString& c : calls)
            if (c != QLatin1String("beginStatusQuery") && c != QLatin1String("endStatusQuery"))
                out << c;
        return out;
    }

    // A null element is written as "(none)", so a call made without one can be recorded too.
    static QString path(ProjectElement* e) { return e ? e->path().nativePath() : QStringLiteral("(none)"); }

    // Keyed by the element's address. The elements are not owned here, so an entry is of use only
    // while its element lives.
    QMap<ProjectElement*, SourceControlStatus> statuses;
    bool loggedIn = true;
    bool canCheckOut = true;
    QStringList calls;
    int statusQuestions = 0;
    // Where getTemporaryCopy writes its copy (none when empty) and what it writes.
    QString copyPath;
    QByteArray copyBytes;
};
