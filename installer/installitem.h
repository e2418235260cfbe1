#pragma once
// The tree of configuration items: everything the installer puts on the machine, each item able to
// install itself, remove itself and find out whether it is there. The application runs three walks
// on the root (install, uninstall, check) and keeps the tree's state in the file "IConf.xml".
//
// The walks report through the root's signals starting, finished and skipped, ask the user through
// the installer's message box when an item fails, and stop with InstallShutdownException at the
// next item once the user has confirmed Cancel.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class InstallConfigurationItem;

// Makes the view entry of an item under its parent's entry (none: at top level) and returns it.
class InstallConfigurationItemBuilder {
public:
    virtual ~InstallConfigurationItemBuilder() = default;
    virtual QObject* build(QObject* parent, InstallConfigurationItem* item) = 0;
};

class InstallConfigurationItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool install READ willInstall WRITE setInstall STORED true)
    Q_PROPERTY(InstalledState installed READ installed WRITE setInstalled STORED true)
public:
    enum InstalledState { notInstalled = 0, partiallyInstalled = 1, fullyInstalled = 2 };
    Q_ENUM(InstalledState)

    // The name and description are expanded once, here.
    InstallConfigurationItem(InstallConfigurationItem* parent, const QString& name, const QString& description,
                             int level = 0, bool visible = true, int osMask = -1);
    ~InstallConfigurationItem() override;

    const QString& name() const { return name_; }
    const QString& description() const { return description_; }
    int level() const { return level_; }
    bool visible() const { return visible_; }
    int osMask() const { return osMask_; }
    bool installFlag() const { return installFlag_; }
    bool removable() const { return removable_; }
    InstalledState installed() const { return installed_; }
    const QList<InstallConfigurationItem*>& children() const { return children_; }
    InstallConfigurationItem* parentItem() const { return parent_; }
    InstallConfigurationItem* root();

    // Whether the item applies to this system (its mask meets osVersionBit).
    bool applies() const;
    bool willInstall() const;
    bool parentWillInstall() const;
    bool isShown() const;
    int itemCount() const;
    int countMatching(InstalledState state, bool willInstall) const;
    void collectItems(const char* className, QList<InstallConfigurationItem*>& list);
    void buildView(InstallConfigurationItemBuilder* builder, QObject* handle, bool withSelf);
    bool hasOptionalParts() const;

    // The installed-state file, on the root. Loading matches items by position and class; false
    // (with the reason in `error`) when the file cannot be read, does not parse or does not fit.
    bool saveState(const QString& path, QString* error = nullptr);
    bool loadState(const QString& path, QString* error = nullptr);
    QByteArray stateDocument();
    bool loadStateDocument(const QByteArray& bytes, QString* error = nullptr);

public slots:
    bool install();
    bool uninstall();
    bool checkInstalled();
    void setInstall(bool install);
    void setInstall(bool install, bool recursive);
    void setInstalled(InstalledState installed);
    void setInstalled(InstalledState installed, bool recursive);
    void setUninstall(bool uninstall);
    void checkWillInstall();
    // As checkWillInstall(), but every item below is looked at, whether or not this one changed:
    // what a change of mode calls.
    void checkWillInstallBelow();

signals:
    void totalSteps(int steps);
    void progress(int step);
    void progress(const QString& string);
    void willInstallChanged(int willInstall);

protected:
    // The item's own work; failures are InstallException (or InstallUserCancelException).
    virtual void installItem();
    virtual void uninstallItem();
    virtual void checkItemInstalled();

private:
    class InstallConfigurationList* list();
    void announce(int which);  // starting (0) or finished (1) on the root, then the shutdown check

    QString name_;
    QString description_;
    int level_;
    bool visible_;
    int osMask_;
    InstallConfigurationItem* parent_;
    QList<InstallConfigurationItem*> children_;
    bool installFlag_;
    bool removable_ = true;
    InstalledState installed_ = notInstalled;
    int lastWillInstall_ = -1;
};

// The root of the tree. Its signals report every walk, whichever item is at work; it also counts
// the items that failed in the last install or uninstall walk (the user may have gone on).
class InstallConfigurationList : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallConfigurationList();

    const QStringList& failedItems() const { return failedItems_; }
    void clearFailures() { failedItems_.clear(); }
    void noteFailure(const QString& item) { failedItems_ << item; }

signals:
    void starting(InstallConfigurationItem* item);
    void finished(InstallConfigurationItem* item);
    void skipped(int count);

private:
    QStringList failedItems_;
};

// Classes the environment-variables page lists; nothing in this product makes one.
class InstallEnvironmentConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    using InstallConfigurationItem::InstallConfigurationItem;
    // The variable the page's entry names.
    virtual QString variable() const { return name(); }
};

class InstallSystemEnvironmentConfigurationItem : public InstallEnvironmentConfigurationItem {
    Q_OBJECT
public:
    using InstallEnvironmentConfigurationItem::InstallEnvironmentConfigurationItem;
};
