#pragma once
// The Tools menu's package commands: the files picked in a file dialog installed or removed, with
// every question and error in a message box, then the "Installed Packages" page shown, a status note
// and, after an install, the open solution loaded again so that the new target files take effect.
// The page itself is packagesPage's (project/supportpackages.h); packagesView shows it.
#include <QObject>
#include <QStringList>

#include <functional>

#include "project/supportpackages.h"

class QTextBrowser;
class QWidget;

// Message boxes captioned as the package commands word them.
class PackageMessageBoxes : public PackageQuestions {
public:
    explicit PackageMessageBoxes(QWidget* parent) : parent(parent) {}
    Answer overwriteNewer(const QString& dest) override;
    Answer error(const QString& text) override;
    void information(const QString& caption, const QString& text) override;
    void refused(const QString& text) override;

private:
    QWidget* parent;
};

class PackageCommands : public QObject {
    Q_OBJECT
public:
    // Over an installation and its pages (empty and null: the running program's).
    PackageCommands(QWidget* window, const QString& installationDirectory = QString(),
                    PackagesPageCache* pages = nullptr);

    // Where the files come from (tests answer without a dialog); null: the file dialog.
    using Picker = std::function<QStringList(QWidget*, const QString& caption, const QString& okText,
                                             const QString& directory)>;
    void setPicker(Picker picker) { pick = std::move(picker); }
    // The last status note.
    QString note() const { return lastNote; }

public Q_SLOTS:
    void installPackage();
    void unInstallPackage();

private:
    QStringList choose(const QString& caption, const QString& okText);
    void status(const QString& text);

    QWidget* window;
    QString root;
    PackagesPageCache* cache;
    Picker pick;
    QString lastNote;
};

// A help view's browser showing the page of a "dynamic://packages" address (from the cache, null:
// the program's); false, the browser unchanged, for another address.
bool showPackagesPage(QTextBrowser* browser, const QString& address, PackagesPageCache* pages = nullptr,
                      QString* title = nullptr);
