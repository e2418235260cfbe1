#include "buildsystem/diagnostics.h"

#include <QRegularExpression>

namespace {

struct Severity {
    QLatin1StringView marker;  // what the line must contain
    int kind;
    QRegularExpression full;   // file(line): word ... : text
    QRegularExpression brief;  // : word: text
};

Severity makeSeverity(const char* marker, const char* word, int kind)
{
    const QString w = QString::fromLatin1(word);
    Severity s{QLatin1StringView(marker), kind,
               QRegularExpression(QStringLiteral("(.*)\\((\\d+)\\): ") + w + QStringLiteral(".*:\\s(.+$)")),
               QRegularExpression(QStringLiteral(": ") + w + QStringLiteral(":\\s(.+$)"))};
    s.full.optimize();
    s.brief.optimize();
    return s;
}

// Compiled once for the program: the parser reads every line a build prints.
const Severity* severities()
{
    static const Severity table[] = {
        makeSeverity(": note", "note", DiagnosticData::Note),
        makeSeverity(": warning", "warning", DiagnosticData::Warning),
        makeSeverity(": error", "error", DiagnosticData::Error),
        makeSeverity(": fatal", "fatal", DiagnosticData::Fatal),
    };
    return table;
}

}  // namespace

bool KVAXDiagnosticParser::parse(const QString&, const QString& line, DiagnosticData& result)
{
    const Severity* table = severities();
    const Severity* s = nullptr;
    for (int i = 0; i < 4 && !s; ++i)
        if (line.contains(table[i].marker))
            s = &table[i];
    if (!s)
        return false;
    QRegularExpressionMatch m = s->full.match(line);
    if (m.hasMatch()) {
        QString file = m.captured(1);
        file.replace(u'\\', u'/');
        result = DiagnosticData(Path(file), m.capturedView(2).toInt(), m.captured(3), s->kind);
        return true;
    }
    m = s->brief.match(line);
    if (m.hasMatch() && m.capturedStart(0) > 0) {
        result = DiagnosticData(Path(), -1, m.captured(1), s->kind);
        return true;
    }
    return false;
}
