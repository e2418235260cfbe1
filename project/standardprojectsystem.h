#pragma once
// The project systems of the suite. StandardProjectSystem settles the project types, the file types
// and how a file's type is found (its "file_type" in "Common", else the type found before, else its
// extension or, for ".xml", its document type), and which build properties each kind of element shows.
// MSP430ProjectSystem is the one the programs make: the KVAX file extensions and the KVAX and MSP430
// options. The definitions themselves are the build's (buildproperties.h).
#include "project/projectsystem.h"
#include "project/propertygroups.h"

#include "core/base/identity.h"
#include "core/qt/property.h"

#include <QString>
#include <QStringList>
#include <memory>

class StandardProjectSystem : public ProjectSystem {
    Q_OBJECT
public:
    // "Executable", "Library", "Object file", "Staging", "Combining", "Externally Built Executable".
    static QStringList standardProjectTypes();
    // "C", "C++", "Basic", "Assembly", ... "Object file" (not "Forth", which only extensions give).
    static QStringList standardFileTypes();

    StandardProjectSystem();
    ~StandardProjectSystem() override;

    PropertyValueList* propertyValues(ProjectElement* node, const QString& configuration) override;
    QString fileType(const ProjectElement* node) override;

    virtual void addCompilerProperties(PropertyClassList& list);
    virtual void addCppCompilerProperties(PropertyClassList& list);
    virtual void addBasicCompilerProperties(PropertyClassList& list);
    virtual void addForthCompilerProperties(PropertyClassList& list);
    virtual void addAssemblerProperties(PropertyClassList& list);
    virtual void addLinkerProperties(PropertyClassList& list);
    virtual void addLibraryProperties(PropertyClassList& list);
    virtual void addProjectTypeProperties(PropertyClassList& list, const QString& projectType);
    virtual void addSolutionProperties(PropertyClassList& list);
    virtual void addTargetScriptProperties(PropertyClassList& list);
    virtual QString assemblerFileExtension();

    // The lists the virtual operations are built from.
    static void addCommonCompilerProperties(PropertyClassList& list);
    static void addStandardLinkerProperties(PropertyClassList& list);

    PropertyGroupTable& propertyGroups() { return *groups; }

private:
    std::unique_ptr<PropertyGroupTable> groups;
};

// What the KVAX tool chain adds to the lists; no state and no virtual operations of its own.
class KVAXProjectSystem {
public:
    // The standard linker list, then the KVAX linker options.
    static void addLinkerProperties(PropertyClassList& list);
};

class MSP430ProjectSystem : public StandardProjectSystem, public KVAXProjectSystem {
    Q_OBJECT
public:
    MSP430ProjectSystem() = default;

    QString objectFileExtension() override { return QString::fromLatin1(objectFileSuffix()); }
    QString libraryFileExtension() override { return QString::fromLatin1(libraryFileSuffix()); }
    QString executableFileExtension() override { return QString::fromLatin1(executableFileSuffix()); }
    QString assemblerFileExtension() override;

    void addCompilerProperties(PropertyClassList& list) override;
    void addBasicCompilerProperties(PropertyClassList& list) override;
    void addAssemblerProperties(PropertyClassList& list) override;
    void addLinkerProperties(PropertyClassList& list) override;
    void addLibraryProperties(PropertyClassList& list) override;
};
