#pragma once
// The items that change the desktop's configuration rather than copy files.
//  - A settings key: a group of the installer's settings file ($(Company)/$(Product).conf in the
//    system's or the user's XDG configuration folder), one value per registered name.
//  - A shortcut: a desktop entry "brackwen-<link name>.desktop" among the applications; the link's
//    folder becomes a submenu (a merged menu file and a .directory entry per level).
//  - A file association: a shared-mime-info package for the extension, typed "application/x-" and
//    the class name, with a hidden handler entry made the default in mimeapps.list; the former
//    default is recorded and given back on removal while its entry exists.
// Every write that fails throws InstallException with the system's reason.
#include <QHash>
#include <QString>
#include <QStringList>

#include "installer/installitem.h"

class InstallSettingKeyConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallSettingKeyConfigurationItem(const QString& keyPath, InstallConfigurationItem* parent, const QString& name,
                                       const QString& description, int level = 0, bool visible = true);

    void addValueName(const QString& name) { valueNames_ << name; }
    const QStringList& valueNames() const { return valueNames_; }
    // Both throw "Unregistered key: <name>" for a name that was not added.
    void setValue(const QString& name, const QString& value);
    QString value(const QString& name, const QString& defaultValue);
    // The registered values there are (the settings file as it stands), and the key made to hold
    // exactly those again: the others removed, the file and its folder gone when nothing is left.
    QHash<QString, QString> recordedValues();
    void restoreValues(const QHash<QString, QString>& values);
    // The settings file and the group of this key, expanded.
    static QString settingsFile();
    QString group() const;

protected:
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    void checkName(const QString& name) const;

    QString keyPath_;
    QStringList valueNames_;
};

class InstallShortcutConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    // `folder`: 0 the link is a path as it stands, 1 or 2 it names a menu entry (below the menu's
    // folders). The scope, not `allUsers`, decides between the system's and the user's menu.
    InstallShortcutConfigurationItem(int allUsers, int folder, const QString& link, const QString& target,
                                     const QString& workingDirectory, const QString& arguments,
                                     InstallConfigurationItem* parent, const QString& name,
                                     const QString& description, int level = 0, bool visible = true);

    QString shortcutPath() const;
    // The entry's text as it is written.
    QByteArray entryText() const;
    // The submenu's folders (the link's folder part, by component); empty for folder 0.
    QStringList menuFolders() const;
    QString menuFile() const;
    QString directoryFile(int depth) const;

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    QString linkName() const;
    void addToMenu();
    void removeFromMenu();

    int allUsers_;
    int folder_;
    QString link_, target_, workingDirectory_, arguments_;
};

class InstallFileAssociationConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
    Q_PROPERTY(QString associationName READ associationName WRITE setAssociationName STORED true)
    Q_PROPERTY(QString lastAssociationName READ lastAssociationName WRITE setLastAssociationName STORED true)
public:
    InstallFileAssociationConfigurationItem(int allUsers, const QString& extension, const QString& typeDescription,
                                            const QString& associationName, InstallConfigurationItem* parent,
                                            const QString& name, const QString& description, int level = 0,
                                            bool visible = true, int osMask = -1);

    const QString& extension() const { return extension_; }
    const QString& typeDescription() const { return typeDescription_; }
    QString associationName() const { return associationName_; }
    void setAssociationName(const QString& name) { associationName_ = name; }
    QString lastAssociationName() const { return lastAssociationName_; }
    void setLastAssociationName(const QString& name) { lastAssociationName_ = name; }
    // Kept for the shape of the item: a program file is no picture, so no entry takes it.
    void setIcon(const QString& icon) { icon_ = icon; }
    // A verb: its text (with "&" marking its key) and the command as an argument vector with the
    // field code "%f" for the file. The first verb is the handler.
    void addVerb(const QString& verb, const QStringList& command);

    // "application/x-" and the expanded class name in lower case, other characters "-".
    QString mimeType() const;
    QString handlerId() const;
    QString handlerPath() const;
    QString packagePath() const;

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    struct Verb {
        QString verb;
        QStringList command;
    };
    QString classPart() const;
    bool entryExists(const QString& id) const;

    int allUsers_;
    QString extension_;
    QString typeDescription_;
    QString associationName_;
    QString lastAssociationName_;
    QString icon_;
    QList<Verb> verbs_;
};
