#pragma once
// The "New File" dialog: a file made from a file template, either as a file of a project (added to
// the explorer's tree, its text the template's from "templates.xml" with the new file's build
// macros expanded) or as a loose empty file; either way it is opened in an editor.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>

#include "core/qt/macroexpander.h"

class ProjectElement;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TreeDialogListView;

class NewFileTemplate : public QObject {
    Q_OBJECT
public:
    NewFileTemplate(QObject* parent, const QString& group, const QString& name, const QString& description,
                    const QString& extension, const QPixmap& icon);

    virtual QString group() const { return groupPath; }
    virtual QString name() const { return templateName; }
    virtual QString description() const { return text; }
    virtual QString extension() const { return suffix; }
    virtual QPixmap icon() const { return picture; }
    // The key of the template's text: group "/" name.
    QString reference() const { return groupPath + u'/' + templateName; }
    // Makes the file; the new file's element when it was added to the project of the item.
    virtual ProjectElement* create(QTreeWidgetItem* projectItem, const QString& path, const MacroTable& macros);

private:
    QString groupPath, templateName, text, suffix;
    QPixmap picture;
};

// The template text of a reference key in the installation's "bin/templates.xml" (the last match in
// document order), or a null string.
QString templateText(const QString& reference);
// Reads the texts from another file from now on (empty: the installation's again); forgets the
// document read.
void setTemplateTextFile(const QString& path);

class NewFileDialog : public QDialog {
    Q_OBJECT
public:
    NewFileDialog(QWidget* parent, QTreeWidgetItem* projectItem);

    void addTemplate(NewFileTemplate* fileTemplate);

    TreeDialogListView* categories() const { return tree; }
    QListWidget* templates() const { return icons; }
    QLabel* descriptionLabel() const { return description; }
    QRadioButton* looseButton() const { return loose; }
    QRadioButton* projectButton() const { return inProject; }
    QLineEdit* nameEdit() const { return name; }
    QLineEdit* locationEdit() const { return location; }
    QPushButton* okButton() const { return ok; }
    // The path OK makes from the fields and the current template ("" without one).
    QString filePath() const;

public Q_SLOTS:
    void setCurrentGroup(const QString& group);
    void accept() override;

protected Q_SLOTS:
    void browseClicked();
    void onGroupChanged(QTreeWidgetItem* item);
    void onItemChanged(QListWidgetItem* item);
    void textChanged();

private:
    QList<NewFileTemplate*> list;
    QHash<QListWidgetItem*, NewFileTemplate*> iconMap;
    QTreeWidgetItem* item = nullptr;
    bool itemInProject = false;
    TreeDialogListView* tree = nullptr;
    QListWidget* icons = nullptr;
    QLabel* description = nullptr;
    QRadioButton* loose = nullptr;
    QRadioButton* inProject = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* location = nullptr;
    QPushButton* ok = nullptr;
};
