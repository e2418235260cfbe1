#pragma once
// Every path below a directory, sorted: what targets compare before and after a run to see what
// it wrote.
#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace fuzzwork {

inline QStringList listing(const QString& directory)
{
    QStringList out;
    QDirIterator it(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

}  // namespace fuzzwork
