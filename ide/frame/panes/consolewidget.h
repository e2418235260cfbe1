#pragma once
// A text log with one line of input at its end: a prompt, a line edited with the keyboard, a
// history of the lines entered, and each entered line announced by inputReady. The input line is
// always the log's last line (the prompt and the text), the log's cursor at its caret.
#include <QString>
#include <QStringList>

#include "ide/frame/textlogwidget.h"

class QMenu;

class ConsoleWidget : public TextLogWidget {
    Q_OBJECT
public:
    explicit ConsoleWidget(QWidget* parent = nullptr);

    bool isInputActive() const { return inputActive; }
    int inputCursor() const { return caret; }
    int historyIndex() const { return historyAt; }
    const QStringList& inputHistory() const { return history; }
    bool historyIsEmpty() const { return history.isEmpty(); }
    bool isOverwrite() const { return overwrite; }
    QString promptText() const { return prompt; }

public Q_SLOTS:
    void startInput();
    void startInput(const QString& prompt);
    void lineStart();
    void lineEnd();
    void del();
    void deleteBack();
    void overwriteToggle();
    // A "History" submenu of the entered lines, newest first (none while the history is empty).
    void addHistoryMenu(QMenu* menu);
    void clear() override;
    void setInputString(const QString& text);
    QString inputString() const { return input; }
    void historySelected(int index);

Q_SIGNALS:
    void inputReady(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Types each character: a carriage return enters the line, printable ASCII is typed, the rest
    // is dropped.
    void pasteText(const QString& text) override;

private:
    bool showInput(const QString& text, int cursor);
    void placeCursor();
    void typeChar(QChar c);
    void enterLine();

    bool inputActive = false;
    int caret = 0;
    int historyAt = -1;
    QString prompt;
    QString input;
    QStringList history;
    bool overwrite = false;
};
