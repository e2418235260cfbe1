#pragma once
// The "Project Options" dialog: the properties of any node of the open solution in any
// configuration, one property grid per category, and a pane explaining the chosen property. Every
// edit made while it is open is one edit of the project system: OK keeps them all, Cancel (or
// closing the window) drops them, whichever nodes and configurations they were made in.
#include <QDialog>
#include <QHash>

#include <memory>

#include "ide/projectui/projectwindow.h"

class PropertyListView;
class PropertyValueList;
class QComboBox;
class QLabel;
class VarnelListView;
class VarnelTabGroup;

class ProjectOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectOptionsDialog(QWidget* parent);
    ~ProjectOptionsDialog() override;

    VarnelListView* nodeTree() const { return tree; }
    QComboBox* configurationBox() const { return configurations; }
    VarnelTabGroup* pageGroup() const { return group; }
    QLabel* description() const { return label; }
    // The page of a category title ("Compiler" for "Compiler Options"), or null.
    PropertyListView* page(const QString& title) const;
    // A category's page title: the text without a trailing " Options".
    static QString categoryTitle(const QString& category);

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected Q_SLOTS:
    void currentChanged();
    void updateDescription();

private:
    VarnelListView* tree = nullptr;
    QComboBox* configurations = nullptr;
    VarnelTabGroup* group = nullptr;
    QLabel* label = nullptr;
    ProjectPropertyOperations operations;
    // The list each page shows (a page does not own it).
    QHash<PropertyListView*, PropertyValueList*> lists;
};
