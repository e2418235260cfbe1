#pragma once
// The CVS provider: every operation runs the cvs program that the CVSExecutable setting names and
// waits for it; the output of "status" and "editors" fills a status cache per directory. The
// CVSROOT comes from the login dialog or the session file; a password in it is kept in the
// password store, never in the session.
//
// Command lines: "-d" and the CVSROOT come first unless the CVSROOT is empty (then cvs reads each
// working copy's CVS/Root); file operands follow "--", so no file name is taken for an option.
// Check Out is "edit" without a comment (cvs has no "edit -m"); Undo Check Out runs "unedit" with
// the working file in place and "y" for its question, the file backed up first and put back on
// any failure.
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

#include "core/base/tempdir.h"
#include "ide/scc/core/cvsrunner.h"
#include "ide/scc/core/passwords.h"
#include "ide/scc/core/sourcecontrol.h"

class QByteArray;

struct CVSFileStatus {
    bool different = false;
    bool oldVersion = false;
    QString repositoryPath;
    bool checkedOut = false;

    bool operator==(const CVSFileStatus&) const = default;
};

// File name (without directory) to its status.
using CVSDirectoryStatus = QMap<QString, CVSFileStatus>;

class CVSInterface : public SourceCodeControlSystemInterface {
public:
    CVSInterface();
    ~CVSInterface() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() override { return loggedIn; }
    bool checkOutSupported() override;
    void beginStatusQuery() override;
    void endStatusQuery() override { inBatch = false; }
    bool fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut, bool& different,
                    bool& oldVersion) override;
    void addFiles(ProjectElement* element, const QString& comment) override;
    void removeFile(ProjectElement* element) override;
    void getLatest(ProjectElement* element) override;
    QString getTemporaryCopy(ProjectElement* element) override;
    void checkOut(ProjectElement* element, const QString& comment, bool replaceLocalCopy) override;
    void undoCheckOut(ProjectElement* element, bool replaceLocalCopy) override;
    void checkIn(ProjectElement* element, const QString& comment) override;

    // The CVSROOT in use (with its password, when it has one).
    const QString& cvsRoot() const { return root; }
    CvsRunner& runner() { return cvs; }
    // How many times cvs was started since the provider was made.
    int runCount() const { return runs; }

    // Fill a directory status from the output of "status" and "editors".
    static void parseStatus(CVSDirectoryStatus& status, const QStringList& lines);
    static void parseEditors(const QString& directory, CVSDirectoryStatus& status, const QStringList& lines);

    // The CVSROOT of the working copy in the directory (its CVS/Root), empty without one.
    static QString workingCopyRoot(const QString& directory);
    // Whether a session file's CVSROOT may be used for the solution in the directory: only the
    // empty one, the CVSROOT of the settings or the working copy's own, compared without passwords.
    static bool sessionRootAllowed(const QString& text, const QString& directory);

    // The key in the password store of the password of a CVSROOT written without it.
    static PasswordKey passwordKeyOf(const QString& cvsRoot);

    // The internal steps, public for the tests.
    int runCvs(const QString& command, const QStringList& globalOptions, const QStringList& commandOptions,
               const QString& workingDirectory, const QString& file, QStringList& out, QStringList& err,
               const QByteArray* input = nullptr, QByteArray* output = nullptr);
    int runCvsForFile(const QString& command, const QStringList& globalOptions, const QStringList& commandOptions,
                      ProjectElement* element, QStringList& out, QStringList& err, const QByteArray* input = nullptr,
                      QByteArray* output = nullptr);
    bool findControlledDirectory(QString& directory);
    const CVSFileStatus* lookupStatus(ProjectElement* element);

private:
    bool editSupported() const;
    // Shows a failed command: the element's path, "\n" and the error lines.
    void reportFailure(const QString& title, ProjectElement* element, const QStringList& err) const;
    // Takes a CVSROOT if it may be used; otherwise says why and keeps the current one.
    bool acceptRoot(const QString& text, const QString& caption);
    bool makePrivateDirectory();

    bool inBatch = false;
    bool loggedIn = false;
    QString root;
    CvsRunner cvs;
    int runs = 0;
    // Directory to its status; a null entry marks a directory that is not under CVS.
    std::map<QString, std::unique_ptr<CVSDirectoryStatus>> cache;
    // Where the temporary copies go.
    PrivateDirectory copies;
};
