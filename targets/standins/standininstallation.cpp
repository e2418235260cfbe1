/*
 * Takes the macro from the path the dynamic loader reports for the library holding this function;
 * if that lookup fails, the macro stays unset here and no later call retries.
 */
#include "targets/standins/standininstallation.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

#include "core/qt/macroexpander.h"

void findStandInInstallation()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&findStandInInstallation), &info) && info.dli_fname) {
        const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QDir(dir).absoluteFilePath(QStringLiteral("..")));
    }
}
