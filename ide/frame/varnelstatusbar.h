#pragma once
// The IDE's status bar: errors, warnings, notes and find results show as coloured boxes (dark red,
// yellow, the highlight colour, green) that stay at least "Environment/Error Display Timeout"
// seconds: a plain status text arriving sooner is drawn under the box, one arriving later replaces
// it. There is one status bar: when the last coloured message came is shared by the program.
#include <QDateTime>
#include <QStatusBar>

#include <functional>

class VarnelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum Kind { None = 0, Find = 1, Note = 2, Warning = 3, Error = 4 };

    explicit VarnelStatusBar(QWidget* parent = nullptr, const char* name = nullptr);

    int messageKind() const { return kind; }
    QString messageText() const { return text; }
    // The clock the time-out is measured by (the wall clock unless a test sets one); null restores it.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

public Q_SLOTS:
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);
    void find(const QString& text);

Q_SIGNALS:
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private Q_SLOTS:
    void newText(const QString& text);

private:
    void post(Kind kind, const QString& text);

    int kind = None;
    QString text;
};
