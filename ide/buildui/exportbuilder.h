#pragma once
// A build written down as a POSIX shell script instead of run: a "cd" line whenever the directory of
// the next commands changes, and one line per command, every word that a shell would read otherwise
// in single quotes. Built-in commands take their shell form ("cp", "rm"); one without a shell form,
// and every error of the build, becomes a line that reports "ERROR occured " and the text and ends
// the script with status 1, so that running it never carries on past what could not be exported.
// The main window builds with it (forced and quiet, with dependencies) and shows lines() in a new
// text document.
#include "project/builder.h"

#include <QString>
#include <QStringList>

class ExportBuilder : public Builder {
public:
    void beginGroup(ProjectElement*, const QString&, bool) override {}
    void endGroup(ProjectElement*) override {}
    void reset() override {}
    void setWorkingDirectory(const QString& directory) override;
    void setCommand(const QStringList& arguments) override;
    void setOutputs(const QStringList&) override {}
    void execute() override {}
    void error(const QString& text) override;

    const QStringList& lines() const { return collected; }
    // The lines joined, each with its line end.
    QString text() const;

private:
    QStringList collected;
    QString lastDirectory;
};
