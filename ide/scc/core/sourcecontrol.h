#pragma once
// The source-control provider interface that every provider meets, the file status it reports
// and the current provider (made by sourcecontrolfactory.h).
//
// What it promises:
//  - At most one provider is current; null means source control is off, and every caller treats it
//    so. The providers register with the session manager under a fixed element name ("CVS", ...).
//  - No operation reports a failure to its caller: a provider shows its own message and returns,
//    and the caller learns the outcome by asking for the file's status again.
#include <QString>

#include "ide/frame/base/sessionobject.h"

class ProjectElement;

// The five values the project explorer keeps for each item. The last four count only while
// controlled is set.
struct SourceControlStatus {
    bool controlled = false;
    QString repositoryPath;
    bool checkedOut = false;
    bool different = false;
    bool oldVersion = false;

    bool operator==(const SourceControlStatus&) const = default;
};

class SourceCodeControlSystemInterface : public SessionObject {
public:
    ~SourceCodeControlSystemInterface() override = default;

    // Asks for the connection data in the provider's own dialog and connects; Cancel leaves it
    // logged out.
    virtual void login() = 0;
    virtual void logout() = 0;
    virtual bool isLoggedIn() = 0;
    // Whether Check Out and Undo Check Out exist for this provider.
    virtual bool checkOutSupported() = 0;
    // Brackets a batch of fileStatus calls, within which answers may be cached.
    virtual void beginStatusQuery() = 0;
    virtual void endStatusQuery() = 0;
    // Whether the element's file is controlled; the outputs are written only when it is.
    virtual bool fileStatus(ProjectElement* element, QString& repositoryPath, bool& checkedOut, bool& different,
                            bool& oldVersion) = 0;
    virtual void addFiles(ProjectElement* element, const QString& comment) = 0;
    // The working file stays on disk.
    virtual void removeFile(ProjectElement* element) = 0;
    virtual void getLatest(ProjectElement* element) = 0;
    // The path of a new temporary file that holds the repository's version, made by the provider
    // (removeTemporaryCopy deletes it); empty when no copy was made.
    virtual QString getTemporaryCopy(ProjectElement* element) = 0;
    virtual void checkOut(ProjectElement* element, const QString& comment, bool replaceLocalCopy) = 0;
    virtual void undoCheckOut(ProjectElement* element, bool replaceLocalCopy) = 0;
    virtual void checkIn(ProjectElement* element, const QString& comment) = 0;
};

// The current provider, or null while source control is off.
SourceCodeControlSystemInterface* sourceControl();
// Makes a provider current (the factory's step, sourcecontrolfactory.h; tests install doubles
// with it). The caller keeps ownership of a provider it sets.
void setSourceControl(SourceCodeControlSystemInterface* provider);

// Deletes a temporary copy that a provider made and returns true; any other path is left alone and
// gives false.
bool removeTemporaryCopy(const QString& path);
// For providers: records a file as a temporary copy they made (removeTemporaryCopy may delete it).
void registerTemporaryCopy(const QString& path);
