#pragma once
// The SourceSafe provider: a login to one registered database through the automation layer
// (vssautomation.h), each solution tied to the SourceSafe project that holds its solution file,
// each file mapped to an item path below that root, and each operation of the interface turned
// into calls on that item. Failed calls are shown with the server's description.
//
// What it promises, beside the interface's contract:
//  - No session file holds a password: it is kept in the password store for the database and the
//    user (an older session's enciphered one moves there once).
//  - A failed IsCheckedOut reads as not checked out; the status query goes on.
//  - An add whose item has no path, or one of whose project levels can be neither read nor made,
//    stops with the failed step's box.
//  - Temporary copies go to a private directory; a failed Get gives an empty result.
#include <QString>

#include <memory>

#include "core/base/tempdir.h"
#include "ide/scc/core/passwords.h"
#include "ide/scc/core/solutionroots.h"
#include "ide/scc/core/sourcecontrol.h"
#include "ide/scc/core/vssautomation.h"

#include "ide/scc/core/prompts.h"

class VisualSourceSafeInterface : public SourceCodeControlSystemInterface {
public:
    VisualSourceSafeInterface();
    ~VisualSourceSafeInterface() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() override { return loggedIn; }
    bool checkOutSupported() override { return true; }
    void beginStatusQuery() override { picker.reset(); }
    void endStatusQuery() override {}
    bool fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut, bool& different,
                    bool& oldVersion) override;
    void addFiles(ProjectElement* element, const QString& comment) override;
    void removeFile(ProjectElement* element) override;
    void getLatest(ProjectElement* element) override;
    QString getTemporaryCopy(ProjectElement* element) override;
    void checkOut(ProjectElement* element, const QString& comment, bool replaceLocalCopy) override;
    void undoCheckOut(ProjectElement* element, bool replaceLocalCopy) override;
    void checkIn(ProjectElement* element, const QString& comment) override;

    // The element's item, or null; path gets the item path whenever one is formed. May tie the
    // element's solution to a project on the way.
    std::unique_ptr<IVSSItem> itemForElement(ProjectElement* element, QString& path, bool showErrors);
    // An information box with the caption and the server's description of the failed call.
    static void showAutomationError(int result, const QString& caption);

    const QString& databaseFolder() const { return database; }
    const QString& user() const { return userName; }
    PasswordKey passwordKey() const { return {QStringLiteral("VSS"), QString(), database, userName}; }

private:
    // Opens the database in the folder; the result code.
    int open(IVSSDatabase& object, const QString& folder, const QString& user, const QString& password);
    void forget();

    std::unique_ptr<IVSSDatabase> vssDatabase;
    bool loggedIn = false;
    SolutionRoots roots;
    QString database, password, userName;
    std::unique_ptr<ProjectPicker> picker;
    PrivateDirectory copies;
};
