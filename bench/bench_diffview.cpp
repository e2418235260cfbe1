// The difference viewer: 100,000 lines with 1 % of them changed, from compare() to the two panes
// painted on screen (offscreen platform).
#include <QApplication>
#include <QRandomGenerator>

#include <cstdio>

#include "bench/bench_timing.h"
#include "ide/editors/diffview/diffdisplaywidget.h"
#include "testsupport/guiapp.h"

int main()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    guitest::makeApplication("bench_diffview");
    QStringList a;
    for (int i = 0; i < 100000; ++i)
        a << QStringLiteral("    value_%1 = table[%2] + %3;").arg(i % 977).arg(i % 131).arg(i);
    QStringList b = a;
    QRandomGenerator random(144);
    for (int i = 0; i < 1000; ++i)
        b[random.bounded(int(b.size()))] = QStringLiteral("    changed line %1;").arg(i);

    DiffDisplayWidget viewer;
    viewer.resize(1000, 700);
    viewer.show();
    QApplication::processEvents();
    const double ms = medianMs(5, [&] {
        viewer.compare(a, b);
        viewer.repaint();
        for (QWidget* w : viewer.findChildren<QWidget*>())
            if (w->isVisible())
                w->repaint();
        QApplication::processEvents();
    });
    reportFigure("100,000 lines, 1 % changed, compared and shown", ms, "ms", 500, true);
    std::printf("bench_diffview: %d target(s) missed\n", missedTargets());
    return 0;
}
