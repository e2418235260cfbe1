#pragma once
// The terminal that the debug I/O server shows a program's output in and takes its typed input
// from. The IDE's terminal window implements it over its text log; a headless session and the
// tests use TargetIOTextTerminal. Typed input stays pending, line by line, until the program
// consumes it: the last entry is the line being typed, those before it completed lines.
#include <QString>
#include <QStringList>

class TargetIOTerminal {
public:
    virtual ~TargetIOTerminal() = default;
    // Shows program output.
    virtual void appendOutput(const QString& text) = 0;
    // A completed line, or characters on the line being typed.
    virtual bool hasInput() const = 0;
    virtual int completedLineCount() const = 0;
    // The first typed character: of the first pending entry when it is not empty; else, when a line
    // was completed after it, a line feed (and the empty entry goes); else the null character.
    virtual QChar takeChar() = 0;
    // The first completed line (empty, not null, when it was empty), or a null string.
    virtual QString takeLine() = 0;
    virtual void clearInput() = 0;
};

// The pending input as data, so that a window and a headless terminal keep it alike.
class TargetIOPendingInput {
public:
    // Splits at line feeds (empty parts kept): the first part goes to the line being typed, each
    // further part starts a new entry.
    void typeText(const QString& text);
    // Backspace on the line being typed; false when it is empty.
    bool removeLastTyped();
    bool hasInput() const { return entries.size() > 1 || !entries.last().isEmpty(); }
    int completedLineCount() const { return int(entries.size()) - 1; }
    QChar takeChar();
    QString takeLine();
    void clear() { entries = QStringList{QString()}; }
    const QStringList& pending() const { return entries; }

private:
    QStringList entries{QString()};
};

// A terminal without a window: output collects in a text, input is typed by the caller.
class TargetIOTextTerminal : public TargetIOTerminal {
public:
    void appendOutput(const QString& text) override { output += text; }
    bool hasInput() const override { return input.hasInput(); }
    int completedLineCount() const override { return input.completedLineCount(); }
    QChar takeChar() override { return input.takeChar(); }
    QString takeLine() override { return input.takeLine(); }
    void clearInput() override { input.clear(); }
    void typeText(const QString& text) { input.typeText(text); }

    QString output;
    TargetIOPendingInput input;
};
