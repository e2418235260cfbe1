#include "buildsystem/stepoutputs.h"

#include "buildsystem/buildsystem.h"
#include "core/qt/fileutil.h"

#include <QFileInfo>

StepOutputs::StepOutputs(const QStringList& paths) : files(paths)
{
    for (const QString& path : paths)
        before << BuildSystem::fileStamp(path);
}

void StepOutputs::removeWritten(const BuildSystem* system) const
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray now = BuildSystem::fileStamp(files[i]);
        if (now.isEmpty() || now == before.value(i) || !QFileInfo(files[i]).isFile())
            continue;
        if (!system || !system->isBuildInput(files[i]))
            removeFile(files[i]);
    }
}
