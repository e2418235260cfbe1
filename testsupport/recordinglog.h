#pragma once
// A job queue's log kept as its lines, split as the log pane splits them: the first piece of a text
// continues the last line, each further piece starts a new one.
#include <QString>
#include <QStringList>

#include "core/qt/jobqueue.h"

namespace testsupport {

class RecordingLog : public TextLogSink {
public:
    QStringList lines{QString()};
    void appendLine(const QString& text) override
    {
        const QStringList pieces = text.split(u'\n');
        lines.last() += pieces.first();
        for (qsizetype i = 1; i < pieces.size(); ++i)
            lines << pieces[i];
    }
    QString text() const { return lines.join(u'\n'); }
};

}  // namespace testsupport
