// diffnormal FILE1 FILE2: the difference engine's records as a normal diff ("3a4", "5,7d4",
// "4,5c4,6" with "<" and ">" lines), for the tests to hand to patch and hold against diff. Lines end
// at line feeds only, as diff reads them; a file is UTF-8 when it is valid UTF-8, Latin-1 otherwise,
// and its lines are written back in the same form, so patch rebuilds it byte for byte. Exit status
// 0 for equal files, 1 for different ones, 2 for trouble. A test program, not part of the product.
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>

#include "core/base/inputfile.h"
#include "ide/editors/diff/diffengine.h"
#include "ide/editors/text/textfile.h"

namespace {

struct Text {
    QStringList lines;
    bool utf8 = true;
    bool endsWithNewline = true;  // or the last line stands without one
};

// A line feed never stands inside a line, so it marks the last line of a file that lacks one: that
// line differs from the same text with its line feed, as diff has it.
const QChar kNoNewline = u'\n';

bool readText(const char* path, Text& text)
{
    std::string bytes;
    InputError error;
    if (!readRegularFile(path, bytes, &error)) {
        std::fprintf(stderr, "diffnormal: %s: %s\n", path, error.reason().c_str());
        return false;
    }
    text.utf8 = isValidUtf8(bytes.data(), bytes.size());
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool complete = end != std::string::npos;
        if (!complete)
            end = bytes.size();
        const char* b = bytes.data() + start;
        const auto n = qsizetype(end - start);
        QString line = text.utf8 ? QString::fromUtf8(b, n) : QString::fromLatin1(b, n);
        if (!complete) {
            line += kNoNewline;
            text.endsWithNewline = false;
        }
        text.lines << line;
        start = end + 1;
    }
    return true;
}

void writeLines(std::string& out, const Text& text, int first, int last, const char* mark)
{
    for (int i = first; i <= last; ++i) {
        QString line = text.lines[i - 1];
        const bool bare = line.endsWith(kNoNewline);
        if (bare)
            line.chop(1);
        out += mark;
        out += text.utf8 ? line.toUtf8().toStdString() : line.toLatin1().toStdString();
        out += '\n';
        if (bare)
            out += "\\ No newline at end of file\n";
    }
}

std::string range(int first, int last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "," + std::to_string(last);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: diffnormal FILE1 FILE2\n");
        return 2;
    }
    Text a, b;
    if (!readText(argv[1], a) || !readText(argv[2], b))
        return 2;
    const QList<DiffChange> changes = DiffEngine().compare(a.lines, b.lines);
    std::string out;
    for (const DiffChange& c : changes) {
        switch (c.kind) {
        case DiffChange::Inserted:
            out += std::to_string(c.first0) + "a" + range(c.first1, c.last1) + "\n";
            writeLines(out, b, c.first1, c.last1, "> ");
            break;
        case DiffChange::Deleted:
            out += range(c.first0, c.last0) + "d" + std::to_string(c.first1) + "\n";
            writeLines(out, a, c.first0, c.last0, "< ");
            break;
        default:
            out += range(c.first0, c.last0) + "c" + range(c.first1, c.last1) + "\n";
            writeLines(out, a, c.first0, c.last0, "< ");
            out += "---\n";
            writeLines(out, b, c.first1, c.last1, "> ");
            break;
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "diffnormal: cannot write the output\n");
        return 2;
    }
    return changes.isEmpty() ? 0 : 1;
}
