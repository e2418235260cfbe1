#pragma once
// Support packages: files with the extension "kvq" that add target support to an installed suite.
// A package is an object archive of package rows (compressed or not); each member is one file to
// install, named by its path below the installation directory, with its time and whether it is
// read-only. Installing writes each member and registers it by its file name in one of four master
// lists (the project templates, the samples, the target support and the installed packages);
// removing deletes the files and unregisters them. The "dynamic://packages" pages list what is
// installed, from the package descriptions (the members named "..._package.xml").
//
// What it promises:
//  - Every member name is checked before anything of its package is written or removed: a name that
//    is absolute, climbs with "..", holds "\" or a control character, or reaches outside the
//    installation through a symbolic link refuses the whole package, and so does a file that is no
//    package. The user is told which.
//  - A compressed package is expanded into a private temporary file, removed when the package is done.
//  - An installed file is written whole or not at all (the old one stays on a failure); it gets the
//    member's time, and loses its write permission when the member says read-only. A file whose time
//    equals the member's is not written again, and a list that holds the member is not rewritten.
//  - Titles, versions and file names are escaped on the pages; descriptions are HTML as written.
#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>

class QUrl;

// What the package commands ask and tell the user; the IDE answers with message boxes.
class PackageQuestions {
public:
    enum Answer { Yes, No, Cancel, Ok };
    virtual ~PackageQuestions() = default;
    // dest + " exists and is dated later than package file - overwrite?": Yes, No or Cancel.
    virtual Answer overwriteNewer(const QString& dest) = 0;
    // An error box captioned "Install Package" with the text: Ok goes on, Cancel stops.
    virtual Answer error(const QString& text) = 0;
    // An information box.
    virtual void information(const QString& caption, const QString& text) = 0;
    // A package that is refused whole, with the reason.
    virtual void refused(const QString& text) = 0;
};

class SupportPackages {
public:
    // What a command did: the packages installed or removed, and whether the user stopped it.
    struct Outcome {
        int done = 0;
        bool stopped = false;
    };

    explicit SupportPackages(const QString& installationDirectory);

    Outcome install(const QStringList& packages, PackageQuestions& questions);
    Outcome remove(const QStringList& packages, PackageQuestions& questions);

    // Registers (add) or unregisters the member (a path relative to the installation directory) in
    // the master list `directory`/`listFile`, whose root element is `rootTag`. True when the list is
    // right now or the user answered Ok to an error; false when the user chose Cancel.
    bool updatePackageList(PackageQuestions& questions, bool add, const QString& directory, const QString& listFile,
                           const QString& rootTag, const QString& memberPath, bool createIfMissing);

    // The master list of a member file name: false when the name is registered nowhere.
    static bool masterListOf(const QString& fileName, QString& directory, QString& listFile, QString& rootTag,
                             bool& createIfMissing);

    QString installationDirectory() const { return root; }

private:
    struct Member;
    struct Package;
    // Opens the package and checks every member; false (the user told) when it is refused.
    bool open(const QString& file, bool installing, Package& package, PackageQuestions& questions);

    QString root;  // the installation directory as given, cleaned
};

// The rows of a package description's files by category: the title of the latest "group" above or
// before a "file", else "Solution Files" (".kvp"), "Documentation" (".htm", ".html") or "ZZ".
void writePackageFileRows(const QDomElement& element, QMap<QString, QStringList>& rowsByCategory,
                          const QString& category = QString());

// The "dynamic://packages" pages, built on first request after the cache was invalidated.
class PackagesPageCache {
public:
    explicit PackagesPageCache(const QString& installationDirectory);

    // The program's cache, over the running program's installation.
    static PackagesPageCache& instance();

    void invalidate() { built = false; }
    bool isBuilt() const { return built; }
    // The page of that name ("Installed Packages" is the index); empty for an unknown name.
    QString page(const QString& name);

private:
    void build();

    QString root;
    bool built = false;
    QMap<QString, QString> pages;
};

// For a URL whose host is "packages": the title (its path without the first character, or
// "Installed Packages") and that page of the program's cache; true. Other URLs change nothing.
bool packagesPage(const QUrl& url, QString& title, QString& html);
