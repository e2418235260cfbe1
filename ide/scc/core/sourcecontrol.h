#pragma once
// The source-control provider interface that every provider meets, the file status it reports,
// the current provider and its factory.
//
// What it promises:
//  - At most one provider is current; null means source control is off, and every caller treats it
//    so. The providers register with the session manager under a fixed element name ("CVS", ...).
//  - No operation reports a failure to its caller: a provider shows its own message and returns,
//    and the caller learns the outcome by asking for the file's status again.
//  - A change of provider logs out, unregisters and deletes the current one before the new one is
//    made, so no provider outlives its registration.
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

// What the factory needs of the session manager: the session manager satisfies it.
class SessionRegistry {
public:
    virtual ~SessionRegistry() = default;
    // A later registration under the same name replaces the earlier one.
    virtual void registerObject(const QString& name, SessionObject* object) = 0;
    virtual void unregisterObject(SessionObject* object) = 0;
};

// The current provider, or null while source control is off.
SourceCodeControlSystemInterface* sourceControl();
// Makes a provider current without the factory (the factory's own step; tests install doubles
// with it). The caller keeps ownership of a provider it sets.
void setSourceControl(SourceCodeControlSystemInterface* provider);

// Makes the provider that the Provider setting names (compared exactly) and registers it under its
// element name. A provider already current is logged out, unregistered and deleted first. A text
// that names no provider makes nothing and leaves the current one as it was; false then. The new
// provider is not logged in.
bool createSourceControlInterface(SessionRegistry& sessions);
// Unregisters and deletes the current provider, if any.
void destroySourceControlInterface(SessionRegistry& sessions);

// The element name under which the provider of that Provider text registers; empty for a text that
// names no provider this build can make.
QString sourceControlElementName(const QString& providerText);

// Deletes a temporary copy that a provider made and returns true; any other path is left alone and
// gives false.
bool removeTemporaryCopy(const QString& path);
// For providers: records a file as a temporary copy they made (removeTemporaryCopy may delete it).
void registerTemporaryCopy(const QString& path);
