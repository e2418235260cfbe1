#pragma once
// The hex validator's fixup as the walk over the text in place that defines it: quadratic, the
// oracle that the one-pass fixup is compared with.
#include <QString>

inline QString walkFixup(QString t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i % 3 == 2) {
            if (t[i] != QLatin1Char(' '))
                t.insert(i, QLatin1Char(' '));
        } else if (t[i] == QLatin1Char(' ')) {
            t.remove(i, 1);
        }
    }
    if (t.size() % 3 == 1)
        t.insert(t.size() - 1, QLatin1Char('0'));
    return t;
}
