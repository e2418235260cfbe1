// The difference engine: 100,000 lines of the suite's sources with 1 % of them changed, and the
// method's worst case, 20,000 equal lines against 20,000 equal lines with different ends. Each
// beside the method read plainly (every member of a class visited, the engine's tests' reference).
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_timing.h"
#include "ide/editors/diff/diffengine.h"
#include "ide/editors/diff/tests/diffreference.h"

namespace {

QStringList sourceLines(int count)
{
    QStringList lines;
    QDirIterator it(QStringLiteral(KV_SOURCE_DIR), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && lines.size() < count) {
        const QString path = it.next();
        if (path.contains("/out/"))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(f.readAll()).split('\n');
    }
    while (lines.size() < count)
        lines += lines;
    return lines.mid(0, count);
}

void compareBoth(const char* what, const QStringList& a, const QStringList& b, double target)
{
    QList<DiffChange> changes;
    const double ms = medianMs(5, [&] { changes = DiffEngine().compare(a, b); });
    const double plain = medianMs(1, [&] { diffreference::compare(a, b); });
    const bool met = target <= 0 || ms <= target;
    missedTargets() += !met;
    std::printf("%-52s %9.2f ms (plain method %9.2f ms, %5.1fx)", what, ms, plain, plain / ms);
    if (target > 0)
        std::printf(" (target <= %.0f ms: %s)", target, met ? "met" : "MISSED");
    std::printf(", %lld records\n", static_cast<long long>(changes.size()));
}

}  // namespace

int main()
{
    const QStringList a = sourceLines(100000);
    QStringList b = a;
    QRandomGenerator random(143);
    for (int i = 0; i < 1000; ++i)
        b[random.bounded(int(b.size()))] = QStringLiteral("    changed line %1;").arg(i);
    compareBoth("100,000 source lines, 1 % changed", a, b, 100);

    const QStringList same = QStringList(20000, QStringLiteral("    }"));
    compareBoth("20,000 equal lines against 20,000, different ends", QStringList{"begin"} + same + QStringList{"end"},
                QStringList{"start"} + same + QStringList{"stop"}, 0);
    std::printf("bench_diff: %d target(s) missed\n", missedTargets());
    return 0;
}
