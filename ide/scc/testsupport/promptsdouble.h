/*
 * Stands in for the dialogs and the password store that providers use, so that they run without a
 * user. Each prompt first records what it was given and then answers, either from a fixed flag and
 * text that serve every call or from a queue that loses its front entry with each use. An empty
 * queue counts as No or Cancel, so an unexpected question cannot block a run. Scripted pickers
 * share one queue and one prompt list owned by the prompts object, while passwords are held
 * separately in a plain map.
 */
#pragma once
// The providers' questions answered from a script and their messages recorded ("caption|text"),
// and passwords kept in memory, for tests and the shots program.
#include <QMap>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "ide/scc/core/passwords.h"
#include "ide/scc/core/prompts.h"

namespace sccdouble {

// A picker that answers each run from a script: a path accepts with that selection, nothing cancels.
class ScriptedPicker : public ProjectPicker {
public:
    // Both pointers are borrowed from the prompts object, which must outlive the picker.
    explicit ScriptedPicker(std::deque<std::optional<QString>>* answers, QStringList* prompts)
        : answers(answers), prompts(prompts)
    {
    }
    void setPrompt(const QString& text) override { prompt = text; }
    // Records the prompt as it stands now, so setPrompt() has to come first. A cancelled run
    // leaves the selection of an earlier run in place.
    bool run() override
    {
        *prompts << prompt;
        if (answers->empty())
            return false;
        const std::optional<QString> a = answers->front();
        answers->pop_front();
        if (a)
            selected = *a;
        return a.has_value();
    }
    QString selectedProject() const override { return selected; }

private:
    std::deque<std::optional<QString>>* answers;
    QStringList* prompts;
    QString prompt;
    QString selected;
};

class RecordingPrompts : public SourceControlPrompts {
public:
    // A login dialog's answer: the user, password and database to accept with (a null text keeps
    // what was shown), or nothing to cancel.
    struct Login {
        // Null and empty differ here: an empty but non-null password replaces the one shown.
        QString user, password, database;
    };

    void information(const QString& caption, const QString& text) override { messages << caption + u'|' + text; }
    void note(const QString& text) override { notes << text; }
    bool cvsLogin(QString& root) override
    {
        logins << root;
        if (!acceptLogin)
            return false;
        // The answer is not used up, so every login gets the same root until the field is changed.
        if (!loginAnswer.isNull())
            root = loginAnswer;
        return true;
    }
    bool ask(Question kind, const QString& caption, const QString& text) override
    {
        // The kind is recorded as its number, so reordering the Question values changes the
        // recorded lines.
        questions << QString::number(int(kind)) + u'|' + caption + u'|' + text;
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    bool vssLogin(QString& user, QString& password, const QStringList& databases, QString& database) override
    {
        // The dialog line tells only whether a password was filled in; its text goes to
        // shownPasswords at the same index.
        loginDialogs << user + u'|' + (password.isEmpty() ? QString() : QStringLiteral("(password)")) + u'|' +
                            databases.join(u',');
        shownPasswords << password;
        if (loginAnswers.empty())
            return false;
        // Copied, because pop_front() destroys the entry.
        const std::optional<Login> a = loginAnswers.front();
        loginAnswers.pop_front();
        if (!a)
            return false;
        if (!a->user.isNull())
            user = a->user;
        if (!a->password.isNull())
            password = a->password;
        // A null database picks the first one offered, or a null string if the list is empty; the
        // value passed in is not kept.
        database = a->database.isNull() ? databases.value(0) : a->database;
        return true;
    }
    bool sosServer(QString& server, QString& port) override
    {
        serverDialogs << server + u'|' + port;
        if (!acceptServer)
            return false;
        if (!serverAnswer.isNull())
            server = serverAnswer;
        if (!portAnswer.isNull())
            port = portAnswer;
        return true;
    }
    bool allowPlainLogin(const QString& server) override
    {
        plainAsked << server;
        return allowPlain;
    }
    std::unique_ptr<ProjectPicker> vssPicker(IVSSDatabase* database) override
    {
        // A factory set by the test replaces the script: the queue is not handed out and
        // pickersMade does not rise.
        if (makeVssPicker)
            return makeVssPicker(database);
        ++pickersMade;
        return std::make_unique<ScriptedPicker>(&pickerAnswers, &pickerPrompts);
    }
    std::unique_ptr<ProjectPicker> sosPicker(SourceOffSiteInterface* provider) override
    {
        if (makeSosPicker)
            return makeSosPicker(provider);
        ++pickersMade;
        return std::make_unique<ScriptedPicker>(&pickerAnswers, &pickerPrompts);
    }

    QStringList messages;
    QStringList notes;
    QStringList logins;
    bool acceptLogin = true;
    QString loginAnswer;  // null: accept the text shown

    QStringList questions;  // "kind|caption|text"
    std::deque<bool> answers;
    QStringList loginDialogs;  // "user|(password)|databases"
    QStringList shownPasswords;
    std::deque<std::optional<Login>> loginAnswers;
    QStringList serverDialogs;  // "server|port"
    bool acceptServer = true;
    QString serverAnswer, portAnswer;
    QStringList plainAsked;
    bool allowPlain = false;
    // Both kinds of picker take from this queue in the order they are run, not the order they are
    // made.
    std::deque<std::optional<QString>> pickerAnswers;
    QStringList pickerPrompts;
    int pickersMade = 0;
    std::function<std::unique_ptr<ProjectPicker>(IVSSDatabase*)> makeVssPicker;
    std::function<std::unique_ptr<ProjectPicker>(SourceOffSiteInterface*)> makeSosPicker;
};

class MemoryPasswords : public PasswordStore {
public:
    // An empty part keeps its bar, so a key without a database reads "provider|server||user".
    static QString keyText(const PasswordKey& k)
    {
        return QStringList{k.provider, k.server, k.database, k.user}.join(u'|');
    }
    QString password(const PasswordKey& key) override { return kept.value(keyText(key)); }
    bool setPassword(const PasswordKey& key, const QString& password) override
    {
        // An empty password removes the entry, so reading it back gives a null string, just as for
        // a key that was never set.
        if (password.isEmpty())
            kept.remove(keyText(key));
        else
            kept.insert(keyText(key), password);
        return true;
    }
    QMap<QString, QString> kept;
};

}  // namespace sccdouble
