#pragma once
// The four watch windows: expressions the user chose, each evaluated in the context (file and line)
// in which it was added, refreshed at every stop and kept, values aside, between sessions and in
// the session file. Typing into the empty last row adds a watch; renaming a watch re-evaluates it;
// clearing its name deletes it. The quick watch dialog evaluates one expression with the same view.
// Expressions that would change the target (assignments, increments) are refused: a watch is read
// at every stop, and must not write there.
#include <QDialog>
#include <QPointer>

#include "ide/debugui/displaywindow.h"
#include "ide/debugui/variableview.h"
#include "ide/frame/base/sessionobject.h"

class QLineEdit;
class QToolBar;
class QVBoxLayout;

// The text of a watch that assigns or increments; empty for one that only reads.
QString sideEffectError(const QString& expression);

class WatchVariableView : public VariableView {
    Q_OBJECT
public:
    explicit WatchVariableView(QWidget* parent) : VariableView(parent, -1) {}

    void updateFromDebugger(DebugFrame* frame) override;
    void showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos, int column) override;
    // Lists one expression under a name; false, with the message, when it cannot be evaluated.
    bool listWatch(DebugFrame* frame, const QString& file, int line, const QString& name, const QString& expression,
                   QString* error);

public Q_SLOTS:
    void del();
};

class WatchWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT
public:
    WatchWindow(QWidget* parent, const char* name, bool acceptsNew);
    ~WatchWindow() override;

    void update() override;
    void reset() override;

    void addWatch(const QString& expression) { evaluateWatch(QString(), 0, expression, expression); }
    void addWatch(const QString& name, const QString& expression) { evaluateWatch(QString(), 0, name, expression); }
    void addWatchAt(const QString& file, int line, const QString& expression)
    {
        evaluateWatch(file, line, expression, expression);
    }
    void removeWatch(const QString& file, int line, const QString& text);
    void evaluateWatch(const QString& file, int line, const QString& name, const QString& expression);
    void ensureEmptyRow();

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

    WatchVariableView* view() const { return view_; }
    QToolBar* toolBar() const { return toolBar_; }

    // The window that receives watches from the editors and the symbol browser.
    static WatchWindow* currentWatchWindow();
    static void setCurrentWatchWindow(WatchWindow* window);

public Q_SLOTS:
    void removeFromWatch() { view_->del(); }
    void clearAllWatches();
    void editorLinesChanged(const Path& file, int line, int count);

private Q_SLOTS:
    void renamedItem(QTreeWidgetItem* item, int column, const QString& text);
    void clickedItem(QTreeWidgetItem* item, int column);

protected:
    QVBoxLayout* layout_;
    WatchVariableView* view_;
    QToolBar* toolBar_;
    VariableViewItem* errorRow = nullptr;
    QString rememberedName;
    bool acceptsNew;
};

class QuickWatchVariableView : public WatchVariableView {
    Q_OBJECT
public:
    QuickWatchVariableView(QWidget* parent, const QString& file, int line)
        : WatchVariableView(parent), file(file), line(line)
    {
    }
    void evaluate(const QString& expression);
    void assignValue(VariableViewItem* row, const DebugValue& value) override;
    void refresh() override { evaluate(expression); }
    const QString& currentExpression() const { return expression; }

private:
    QString expression;
    QString file;
    int line;
};

class QuickWatchDialog : public QDialog {
    Q_OBJECT
public:
    QuickWatchDialog(QWidget* parent, const QString& file, int line);
    void setExpression(const QString& text);
    QLineEdit* expressionEdit() const { return edit; }
    QuickWatchVariableView* view() const { return view_; }

public Q_SLOTS:
    void updateExpression();

private:
    QLineEdit* edit;
    QuickWatchVariableView* view_;
};

// The watch window that fills itself from the expressions on the caret line.
class AutosWindow : public WatchWindow {
    Q_OBJECT
public:
    explicit AutosWindow(QWidget* parent);
    void update() override;
    void reset() override;
    void setFirstUpdate() { keepRows = true; }
    // Scans a line as the caret line's scan does (for the tests: keywords from the list given).
    void scanText(const QString& text, const QStringList& keywords = {});

private:
    void scanLine();
    void readToken();
    void parseExpression();
    void addAuto(const QString& text);

    QString lineText;
    QStringList keywordList;
    int position = 0;
    int tokenStart = 0;
    int token = 1;
    bool keepRows = false;
};

// The globals and the locals of the selected frame: one behaviour for both.
class ScopeVariableView : public VariableView {
    Q_OBJECT
public:
    ScopeVariableView(QWidget* parent, bool locals) : VariableView(parent, -1), locals(locals) {}
    void updateFromDebugger(DebugFrame* frame) override;

private:
    bool locals;
};

class GlobalsVariableView : public ScopeVariableView {
    Q_OBJECT
public:
    explicit GlobalsVariableView(QWidget* parent) : ScopeVariableView(parent, false) {}
};

class LocalsVariableView : public ScopeVariableView {
    Q_OBJECT
public:
    explicit LocalsVariableView(QWidget* parent) : ScopeVariableView(parent, true) {}
};

class ScopeWindow : public DisplayWindow {
    Q_OBJECT
public:
    void update() override;
    void reset() override { view_->clear(); }
    VariableView* view() const { return view_; }
    QToolBar* toolBar() const { return toolBar_; }

protected:
    ScopeWindow(QWidget* parent, const char* name, bool locals);

    ScopeVariableView* view_;
    QToolBar* toolBar_;
};

class GlobalsWindow : public ScopeWindow {
    Q_OBJECT
public:
    explicit GlobalsWindow(QWidget* parent);
};

class LocalsWindow : public ScopeWindow {
    Q_OBJECT
public:
    explicit LocalsWindow(QWidget* parent);
};

// The watch tool bar of a view: formats, Locate Memory, and with `sort` the sort actions.
QToolBar* makeWatchToolBar(QWidget* window, VariableView* view, bool sort, bool watchActions);
