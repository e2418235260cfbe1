// The readers of what "cvs status" and "cvs editors" print.
#include "core/qt/path.h"
#include "ide/scc/core/cvsinterface.h"

namespace {

// One row of the table below. The text is looked for anywhere in what follows "Status: ", and a
// match hands over both flags: "Needs Merge" sets the two, "Locally Modified" only the first.
struct StatusWord {
    const char* text;
    bool different;
    bool oldVersion;
};
// Searched in this order; the first found counts. Debian's cvs calls a conflict that has not been
// edited since the merge "Unresolved Conflict".
const StatusWord kStatusWords[] = {
    {"Up-to-date", false, false},
    {"Locally Modified", true, false},
    {"File had conflicts on merge", true, false},
    {"Unresolved Conflict", true, false},
    {"Needs Merge", true, true},
    {"Needs Checkout", false, true},
    {"Needs Patch", false, true},
};

// What cvs writes in place of the name of a file that is missing from the working directory.
const QLatin1String kNoFile("no file ");

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

void CVSInterface::parseStatus(CVSDirectoryStatus& status, const QStringList& lines)
{
    bool different = false, oldVersion = false, haveStatus = false;
    QString name;
    for (const QString& line : lines) {
        const qsizetype file = line.indexOf(QLatin1String("File:"));
        // Both labels must stand on one line, in this order; otherwise state is -1 and the line
        // can only count as a revision line.
        const qsizetype state = file < 0 ? -1 : line.indexOf(QLatin1String("Status:"), file + 5);
        if (state >= 0) {
            const QString word = line.mid(state + 8);
            // A word without a row, such as "Locally Added", changes nothing here, haveStatus
            // included.
            for (const StatusWord& w : kStatusWords) {
                if (word.contains(QLatin1String(w.text))) {
                    different = w.different;
                    oldVersion = w.oldVersion;
                    haveStatus = true;
                    break;
                }
            }
            // Steps back over the blanks that pad the name. With "File: a.c", three spaces, a tab
            // and "Status:", state is 13, end falls to 9 and mid(6, 3) gives "a.c".
            qsizetype end = state;
            while (end > file + 6 && isBlank(line.at(end - 1)))
                --end;
            name = end > file + 6 ? line.mid(file + 6, end - (file + 6)) : QString();
            if (name.startsWith(kNoFile))
                name.remove(0, kNoFile.size());
        }
        if (haveStatus && line.contains(QLatin1String("   Repository revision:"))) {
            const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
            if (tab < 0)
                continue;
            CVSFileStatus& entry = status[name];
            entry.different = different;
            entry.oldVersion = oldVersion;
            entry.repositoryPath = line.mid(tab + 1);
            // Reset for parseEditors, which only sets the flag and only finds names entered here,
            // so it has to run after this method.
            entry.checkedOut = false;
            // Closes this file's block: another revision line counts only after a new status line.
            haveStatus = false;
        }
    }
}

void CVSInterface::parseEditors(const QString& directory, CVSDirectoryStatus& status, const QStringList& lines)
{
    const Path here(directory);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (fields.size() < 5)
            continue;
        // Field 0 is the file name and field 4 the directory of the edit; an edit made in another
        // directory leaves the flag alone.
        const auto entry = status.find(fields.at(0));
        if (entry != status.end() && Path(fields.at(4)) == here)
            entry->checkedOut = true;
    }
}
