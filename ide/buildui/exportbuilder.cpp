/*
 * Each call appends finished lines to one list, so the order of calls is the order of the script,
 * and the directory set last is what later directories are compared with and what built-in
 * commands are exported against.
 */
#include "ide/buildui/exportbuilder.h"

#include "buildsystem/standardbuildsystem.h"
#include "buildsystem/usercommand.h"

void ExportBuilder::setWorkingDirectory(const QString& directory)
{
    if (!lastDirectory.isNull() && directory == lastDirectory)
        return;
    QString shown = directory;
    shown.replace(u'\\', u'/');
    // The length test keeps the root "/" from becoming an empty word.
    if (shown.size() > 1 && shown.endsWith(u'/'))
        shown.chop(1);
    collected << QStringLiteral("cd ") + shellWord(shown);
    lastDirectory = directory;
}

void ExportBuilder::setCommand(const QStringList& arguments)
{
    QString text;
    StandardBuildSystem* system = StandardBuildSystem::instance();
    // True with an empty text means a built-in without a shell form.
    if (system && system->exportInternalCommand(lastDirectory, arguments, text)) {
        if (text.isEmpty())
            error(arguments.value(0) + QStringLiteral(" not exportable"));
        else
            collected << text;
        return;
    }
    collected << shellCommandLine(arguments);
}

void ExportBuilder::error(const QString& text)
{
    collected << QStringLiteral("echo ") + shellQuoted(QStringLiteral("ERROR occured ") + text) +
                     QStringLiteral(" >&2; exit 1");
}

QString ExportBuilder::text() const
{
    QString out;
    for (const QString& line : collected)
        out += line + u'\n';
    return out;
}
