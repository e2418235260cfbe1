#pragma once
// The Output window: the IDE's output panes (the build log, the target log, find-in-files results
// and the rest), one shown at a time, chosen by title from a selector on its tool bar. A build log
// pane gets two buttons for its tree and flat views and steps through its diagnostics with the
// shared "Next Location" command. Titles may hold "&" for the menus; the selector shows them
// without it and both forms find a pane.
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QStackedWidget;
class QToolBar;
class QToolButton;

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);

    // Adds the pane under the next id; it is not raised.
    void addPane(const QString& title, QWidget* pane);
    // Raises every pane whose title (without "&") is this one's.
    void showPane(const QString& title);
    bool isCurrentPane(const QString& title) const;
    QStringList paneNames() const;
    QWidget* currentPane() const;

    QComboBox* selector() const { return chooser; }
    QToolButton* treeViewButton() const { return treeButton; }
    QToolButton* flatViewButton() const { return flatButton; }
    QToolBar* toolBar() const { return tools; }

public Q_SLOTS:
    void locateNext();
    void locatePrevious();
    void showHierarchical();
    void showFlat();
    void raiseWidget(int id);

private:
    void setViewButtons(bool hierarchical);

    QToolBar* tools;
    QComboBox* chooser;
    QStackedWidget* stack;
    QToolButton* treeButton;
    QToolButton* flatButton;
    int nextId = 0;
    QHash<int, QPointer<QWidget>> panes;
    QMap<QString, QPointer<QWidget>> byTitle;
};
