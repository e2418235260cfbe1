#pragma once
// The "Debug I/O Terminal": what a target program prints through the debug I/O server, and what
// the user types for its input requests. Typed text shows in the same log and stays pending, line
// by line, until the program takes it; output that arrives meanwhile goes above the unfinished
// input, which stays at the end. The log keeps at most kMaxDebugTerminalLines lines.
#include <QWidget>

#include "ide/frame/textlogwidget.h"
#include "targets/debugio/targetioterminal.h"

class QMenu;

class TargetIOServerTerminal : public TextLogWidget, public TargetIOTerminal {
    Q_OBJECT
public:
    explicit TargetIOServerTerminal(QWidget* parent = nullptr);

    // For the server.
    void appendOutput(const QString& text) override;
    bool hasInput() const override { return input.hasInput(); }
    int completedLineCount() const override { return input.completedLineCount(); }
    QChar takeChar() override { return input.takeChar(); }
    QString takeLine() override { return input.takeLine(); }
    void clearInput() override { input.clear(); }

    // For the user: each line feed completes a line.
    virtual void typeText(const QString& text);
    const QStringList& pendingInput() const { return input.pending(); }

public Q_SLOTS:
    void clear() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Line ends of any kind complete lines; other control characters are dropped.
    void pasteText(const QString& text) override;

private:
    TargetIOPendingInput input;
};

class TargetIOServerWindow : public QWidget {
    Q_OBJECT
public:
    explicit TargetIOServerWindow(QWidget* parent = nullptr);

    TargetIOServerTerminal* terminal() const { return term; }
    // The window's context menu as it shows at the mouse; the caller owns it.
    QMenu* makeContextMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TargetIOServerTerminal* term;
};
