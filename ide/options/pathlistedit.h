#pragma once
// The editor of a list of paths, one per line, with buttons that delete the current line or move
// it to the top, up, down or to the bottom.
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

class QPathListEdit : public QWidget {
    Q_OBJECT
public:
    explicit QPathListEdit(QWidget* parent = nullptr);

    void setLabelText(const QString& text);
    // The lines that are not empty.
    QStringList paths() const;
    void setPaths(const QStringList& paths);
    QPlainTextEdit* editor() const { return edit; }

protected Q_SLOTS:
    void moveUpClicked();
    void moveDownClicked();
    void moveTopClicked();
    void moveBottomClicked();
    void deleteClicked();

private:
    // Every line, the last one always empty so that each real line ends with a line break.
    QStringList lines();
    // Puts the lines back as one edit and selects line `selected` (its line break included), the
    // cursor at its start.
    void setLines(const QStringList& lines, int selected);
    int currentLine() const;

    QLabel* label;
    QPlainTextEdit* edit;
};
