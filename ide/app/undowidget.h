#pragma once
// The list inside the Undo and Redo drop-down menus: the current editor's steps, most recent
// first. Moving the mouse down the list selects every entry from the first to the one under the
// pointer and the caption counts them; releasing the left button there does that many steps and
// closes the menu. The main window builds a new one each time a menu is about to show.
#include <QListWidget>
#include <QString>
#include <QWidget>

class QLabel;
class QUndoWidget;

class QMyListBox : public QListWidget {
    Q_OBJECT
public:
    explicit QMyListBox(QUndoWidget* parent);

Q_SIGNALS:
    // Entry `index` chosen: index + 1 steps.
    void selected(int index);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QUndoWidget* owner;
};

class QUndoWidget : public QWidget {
    Q_OBJECT
public:
    // `word` is "Undo" or "Redo".
    QUndoWidget(QWidget* parent, const QString& word);

    QMyListBox* listBox() const { return list; }
    QLabel* captionLabel() const { return label; }
    // "%1 1 Action" for 0 or less, "%1 %2 Actions" with index + 1 above.
    void updateCaption(int index);

private:
    QString word;
    QMyListBox* list;
    QLabel* label;
};
