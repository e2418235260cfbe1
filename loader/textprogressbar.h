#pragma once
// The loader's progress display on a console: one line per task, redrawn in place after a carriage
// return as the target reports progress, and replaced by a "completed in" line with the rate when
// the task is done. Messages are printed above the bar. The bar never gets a negative width, however
// long the task's name or narrow the line.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdio>
#include <functional>

class TextProgressBar : public QObject {
    Q_OBJECT
public:
    // `width` columns (at least 1); the lines go to `out`.
    explicit TextProgressBar(int width, std::FILE* out = stdout);

    int width() const { return width_; }
    // The clock in milliseconds from any origin; tests set their own.
    void setClock(std::function<double()> milliseconds) { clock = std::move(milliseconds); }

public Q_SLOTS:
    // A done or total of -1 and a null task or units leave that part as it was; a task starts a new
    // run of the bar, and the call whose done reaches the total ends it.
    void progress(int done, int total, const char* task, const char* units);
    void message(const QString& text);

private:
    void draw();
    void clearLine();
    void print(const QString& text);

    int width_;
    std::FILE* out;
    int total = 0;
    int done = 0;
    QString task;
    QString units;
    int barWidth = 0;
    double started = 0;
    QElapsedTimer elapsed;
    std::function<double()> clock;
};
