#pragma once
// The SourceOffSite provider: one connection and one login to a SourceOffSite server, each solution
// tied to the project that holds its solution file, each file mapped below that root, and each
// operation of the interface turned into client commands (sosmessage.h, soscommands.h).
//
// What it promises, beside the interface's contract:
//  - No session file holds a password: it is kept in the password store for the server, port,
//    database and user (an older session's enciphered one moves there once).
//  - Restoring a session shows the stored server and port first and connects only after OK; the
//    password offered is the store's for that server.
//  - A server that greets with the plain Challenge gets the password only after the user allowed
//    plain logins for it (asked once, with a warning); the answer is kept in the settings.
//  - Each login attempt has a connection of its own; a failed or cancelled login leaves none open.
//  - Temporary copies go to a private directory; a fetch that fails gives an empty result.
//  - Deleting the provider logs out: the cache is written and the connection closed.
//  - The SOSHome directory (the setting, else the user's data directory) is made with mode 0700.
#include <QString>
#include <QStringList>

#include <memory>

#include "core/base/tempdir.h"
#include "ide/scc/core/passwords.h"
#include "ide/scc/core/solutionroots.h"
#include "ide/scc/core/soscache.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/core/sourcecontrol.h"

#include "ide/scc/core/prompts.h"

class SourceOffSiteInterface : public SourceCodeControlSystemInterface {
public:
    SourceOffSiteInterface();
    ~SourceOffSiteInterface() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() override { return loggedIn; }
    bool checkOutSupported() override { return true; }
    void beginStatusQuery() override;
    void endStatusQuery() override { inQuery = false; }
    bool fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut, bool& different,
                    bool& oldVersion) override;
    void addFiles(ProjectElement* element, const QString& comment) override;
    void removeFile(ProjectElement* element) override;
    void getLatest(ProjectElement* element) override;
    QString getTemporaryCopy(ProjectElement* element) override;
    void checkOut(ProjectElement* element, const QString& comment, bool replaceLocalCopy) override;
    void undoCheckOut(ProjectElement* element, bool replaceLocalCopy) override;
    void checkIn(ProjectElement* element, const QString& comment) override;

    bool loginToServer();
    // The element's repository path, split at its last "/"; false when it has none.
    bool repositoryPath(ProjectElement* element, QString& fullPath, QString& project, QString& fileName);
    // An information box with the caption and the client's last error text.
    void showClientError(const QString& caption);

    // What the project picker uses.
    int connection() const { return socket; }
    SOSRequest& clientRequest() { return request; }
    SOSProject** cacheRoot() { return &root; }
    // The request for a call on a project: the project and code given, no file.
    SOSRequest& projectRequest(const QByteArray& project, int code);

    // The SOSHome directory in use: the setting's text, else the user's data directory.
    static QString homeDirectory();
    // Whether the user allowed plain logins to the server; allowPlainLogins records that they did.
    static bool plainLoginsAllowed(const QString& server);
    static void allowPlainLogins(const QString& server);
    PasswordKey passwordKey() const;

    const QString& server() const { return serverName; }
    int serverPort() const { return port; }
    const QString& user() const { return userName; }
    const QString& databaseName() const { return database; }

private:
    // Connects and reads the greeting's database list; false (after its box) when it could not.
    bool readDatabases(QStringList& databases);
    // The connect step of a login; false after the "GetDatabases" box.
    bool connectToServer();
    void disconnect();
    // Sets the request for one file operation on the element; false when it has no repository path.
    bool prepareFileRequest(ProjectElement* element);
    void clearFileFields();
    // Adds the element's file (project and file set in the request), checks it out, reads its
    // information and leaves the working file writable; each failed step shows its box.
    void addAndCheckOut(ProjectElement* element);
    // Asks for user, password and database until a login succeeds or the user cancels.
    void loginLoop(const QStringList& databases);
    void dropPicker();

    bool loggedIn = false;
    int socket = -1;
    QString serverName;
    int port = 8888;
    QString userName, password, database;
    SolutionRoots roots;
    QStringList fetchedProjects;
    std::unique_ptr<ProjectPicker> picker;
    SOSRequest request;
    SOSCacheFile cacheFile;
    SOSProject* root = nullptr;
    bool inQuery = false;
    PrivateDirectory copies;
};
