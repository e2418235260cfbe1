#pragma once
// The difference viewer: two texts one beside or above the other, aligned line by line, inserted
// lines dark green, deleted lines blue, changed lines red, and blank filler lines where one side
// holds nothing, so that display line k of one pane always stands beside display line k of the
// other. The panes scroll together; the user steps from difference to difference.
#include <QColor>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include "ide/frame/textlogwidget.h"

class DiffDisplayWidget;
class QLabel;

// One pane: numbered lines in their difference's colour.
class DiffTextView : public TextLogWidget {
    Q_OBJECT
public:
    explicit DiffTextView(DiffDisplayWidget* viewer);

    const QColor& selectionBackgroundColor() const override;
    const QColor& selectionTextColor() const override;
    bool showSelection() const override { return true; }
    int lineNumberWidth() const { return numberWidth; }

    // A line of a text as the pane shows it: the number, a blank, the text in the colour code.
    static QString formatLine(int number, int width, int colourCode, const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int numberWidth = 4;
    DiffDisplayWidget* viewer;
};

class DiffDisplayWidget : public QWidget {
    Q_OBJECT
public:
    // Colour codes of the lines.
    enum { Unchanged = 30, Changed = 31, Inserted = 32, Deleted = 34 };

    explicit DiffDisplayWidget(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Compares the two texts (lists of lines) and fills both panes.
    void compare(const QStringList& first, const QStringList& second);

    DiffTextView* firstView() const { return views[0]; }
    DiffTextView* secondView() const { return views[1]; }
    // The display lines of each difference, start to end - 1 in both panes, and its colour.
    const QList<QPair<int, int>>& differences() const { return ranges; }
    const QList<QColor>& differenceColours() const { return colours; }
    int currentDifference() const { return current; }
    QLabel* statusLabel() const { return status; }
    bool isSideBySide() const { return sideBySide; }

    static QColor insertedColour() { return Qt::darkGreen; }
    static QColor deletedColour() { return Qt::blue; }
    static QColor changedColour() { return Qt::red; }

public Q_SLOTS:
    void locateDifference();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();

Q_SIGNALS:
    void note(const QString& text);
    void message(const QString& text);

protected Q_SLOTS:
    void setContentsPos(int column, int line);
    void selectionChanged();

private:
    void layOut(bool sideBySide);

    DiffTextView* views[2];
    QList<QPair<int, int>> ranges;
    QList<QColor> colours;
    int current = 0;
    QLabel* legend[3];
    QLabel* status;
    bool sideBySide = true;
};
