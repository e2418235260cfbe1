#pragma once
// The environment options dialog: the IDE's settings as pages in a tree. Pages are built when first
// shown; OK applies every acceptor of the pages that were built, Cancel applies nothing. The page
// that was current when the dialog closed is remembered until the program ends.
#include <QList>

#include "ide/options/treedialog.h"

class PropertyAcceptorInterface;

class EnvironmentOptionsDialog : public TreeDialog {
    Q_OBJECT
public:
    explicit EnvironmentOptionsDialog(QWidget* parent = nullptr);

    void showLastPage();
    // The remembered page path (empty until a dialog has closed).
    static QString lastPagePath();
    static void setLastPagePath(const QString& path);

    // The acceptors that exist now, in the order of the dialog's widget tree (a list view's items
    // before the view, each item's children before the item).
    QList<PropertyAcceptorInterface*> acceptors() const;

public Q_SLOTS:
    void accept() override;
    void reject() override;
    // Applies every acceptor. Where two edit one setting, the one the user changed is applied last,
    // so that it decides.
    void update();
};

// With the product layer's pages: the target and the terminal emulator.
class KelvaneEnvironmentOptionsDialog : public EnvironmentOptionsDialog {
    Q_OBJECT
public:
    explicit KelvaneEnvironmentOptionsDialog(QWidget* parent = nullptr);
};
