#pragma once
// The installer's one table of macros and its expansion. Every path, settings key, caption and
// message of the installer is written with references "$(Name)"; they are expanded when used, so
// they always see the latest values (the pages change some while the user types).
//
// Names are compared exactly and visited in ascending character-code order. A path macro's value
// is substituted in native form (one trailing "/" dropped, the root "/" kept); a "\" is a character
// of a name here, as the system takes it, so it stays.
// Expansion repeats whole passes until one changes nothing; a value that refers to itself ends the
// expansion with an InstallException naming the macro (kMaxMacroPasses, kMaxExpandedLength).
#include <QMap>
#include <QString>

class InstallMacros {
public:
    struct Entry {
        QString value;
        bool path = false;
        QString reference;     // "$(" name ")"
        QString substitution;  // the value, in native form for a path macro
    };

    static InstallMacros& instance();

    // The entry of a name, made (empty, no path flag) when missing.
    Entry& entry(const QString& name);
    bool contains(const QString& name) const { return entries_.contains(name); }
    QString value(const QString& name) const { return entries_.value(name).value; }
    void setMacro(const QString& name, const QString& value);      // keeps the path flag
    void setPathMacro(const QString& name, const QString& value);  // sets it
    QString expand(const QString& text) const;
    // Passes the last expand() took, the one that changed nothing included (0 for a text without
    // references).
    int lastPasses() const { return lastPasses_; }
    void clear() { entries_.clear(); }

private:
    static void refresh(const QString& name, Entry& entry);

    QMap<QString, Entry> entries_;
    mutable int lastPasses_ = 0;
};

void setMacro(const QString& name, const QString& value);
void setPathMacro(const QString& name, const QString& value);
QString expandMacros(const QString& text);
// A path as this system names it, for substitution and for what the questions show: one trailing
// "/" dropped, the root kept, every other character as it stands.
QString nativePath(const QString& path);

// Fills the table when the installer starts: the given values (stored unexpanded) and the places of
// this system (installsystem.h) under QtDllName, CurrentDir, OSRootDir, OSDir, HomeDir and TmpDir.
void setProductIdentity(const QString& company, const QString& product, const QString& version,
                        const QString& sourceDirectory, const QString& destinationDirectory,
                        const QString& programFolder, const QString& installerDirectory, const QString& productKey);

// Why a destination folder cannot be installed to, or empty when it can: it must be absolute,
// neither the root nor the home folder once its links, "." and ".." are resolved, and hold no
// macro reference.
QString destinationProblem(const QString& destination);
