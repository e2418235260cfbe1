#pragma once
// The providers' questions answered from a script and their messages recorded ("caption|text"),
// and passwords kept in memory, for tests and the shots program.
#include <QMap>
#include <QStringList>

#include "ide/scc/core/passwords.h"
#include "ide/scc/core/prompts.h"

namespace sccdouble {

class RecordingPrompts : public SourceControlPrompts {
public:
    void information(const QString& caption, const QString& text) override { messages << caption + u'|' + text; }
    bool cvsLogin(QString& root) override
    {
        logins << root;
        if (!acceptLogin)
            return false;
        if (!loginAnswer.isNull())
            root = loginAnswer;
        return true;
    }
    QStringList messages;
    QStringList logins;
    bool acceptLogin = true;
    QString loginAnswer;  // null: accept the text shown
};

class MemoryPasswords : public PasswordStore {
public:
    static QString keyText(const PasswordKey& k) { return QStringList{k.provider, k.server, k.database, k.user}.join(u'|'); }
    QString password(const PasswordKey& key) override { return kept.value(keyText(key)); }
    bool setPassword(const PasswordKey& key, const QString& password) override
    {
        if (password.isEmpty())
            kept.remove(keyText(key));
        else
            kept.insert(keyText(key), password);
        return true;
    }
    QMap<QString, QString> kept;
};

}  // namespace sccdouble
