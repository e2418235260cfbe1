#include "loader/textprogressbar.h"

#include <algorithm>

#include "core/base/numbers.h"
#include "loader/loader_limits.h"

TextProgressBar::TextProgressBar(int width, std::FILE* out) : width_(std::max(width, 1)), out(out)
{
    elapsed.start();
    clock = [this] { return double(elapsed.nsecsElapsed()) / 1e6; };
}

void TextProgressBar::print(const QString& text) { std::fputs(text.toUtf8().constData(), out); }

void TextProgressBar::progress(int doneArgument, int totalArgument, const char* taskArgument, const char* unitsArgument)
{
    if (taskArgument) {
        task = QString::fromUtf8(taskArgument);
        barWidth = std::max(0, width_ - int(task.size()) - loader_limits::kBarFrameColumns);
        started = clock();
    }
    if (unitsArgument)
        units = QString::fromUtf8(unitsArgument);
    if (totalArgument != -1)
        total = totalArgument;
    if (doneArgument != -1)
        done = doneArgument;
    draw();
    if (doneArgument == total) {
        clearLine();
        const double e = clock() - started;
        if (e > 1000)
            print(task + QStringLiteral(" completed in ") + formatDouble(e * 0.001, "%0.1f") +
                  QStringLiteral(" seconds"));
        else
            print(task + QStringLiteral(" completed in ") + formatDouble(e, "%0.1f") + QStringLiteral(" milliseconds"));
        if (!units.isEmpty()) {
            // A task too quick to time is rated as if it took a millisecond.
            const double seconds = (e == 0 ? 1.0 : e) * 0.001;
            print(QStringLiteral(" (") + formatDouble(done / seconds, "%0.1f") + QStringLiteral(" ") + units +
                  QStringLiteral("/sec)"));
        }
        print(QStringLiteral("\n"));
        task = QString();
        units = QString();
    }
    std::fflush(out);
}

void TextProgressBar::draw()
{
    if (task.isEmpty())
        return;
    // The share done, within the bar: more done than the total (or anything done of nothing) fills it.
    double share = 0;
    if (done != 0)
        share = total > 0 ? std::clamp(double(done) / total, 0.0, 1.0) : 1.0;
    const int stars = int(share * barWidth);
    QString line = QStringLiteral("\r") + task + QStringLiteral(" [");
    line += QString(std::max(stars, 0), u'*');
    line += QString(std::max(barWidth - std::max(stars, 0), 0), u'.');
    line += QStringLiteral("] ");
    line += QString::asprintf("%3d%% ", int(share * 100));
    print(line);
}

void TextProgressBar::clearLine() { print(QStringLiteral("\r") + QString(width_ - 1, u' ') + QStringLiteral("\r")); }

void TextProgressBar::message(const QString& text)
{
    clearLine();
    print(text + QStringLiteral("\n"));
    draw();
    std::fflush(out);
}
