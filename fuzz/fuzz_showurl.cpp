// The help browser's reading of a link text: random texts go through the decision showURL acts on.
// Nothing crashes, and the decision holds what the browser relies on: only the vw, action and project
// protocols run commands, a command name holds no path separator, a solution path is absolute, and
// the same text always gets the same decision.
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "ide/app/helplinks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString url = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString installation = QStringLiteral("/opt/kelvane");
    const LinkDispatch d = dispatchOfLink(url, installation);
    const LinkDispatch again = dispatchOfLink(url, installation);
    if (d.kind != again.kind || d.target != again.target)
        std::abort();
    const QString protocol = linkProtocol(url);
    if (linkRunsCommands(d.kind) && protocol != QLatin1String("vw") && protocol != QLatin1String("action") &&
        protocol != QLatin1String("project"))
        std::abort();
    if (d.kind == LinkKind::Action && (d.target.contains(QLatin1Char('/')) || d.target.contains(QLatin1Char('\\'))))
        std::abort();
    if (d.kind == LinkKind::Solution && !QDir::isAbsolutePath(d.target))
        std::abort();
    if (url.isEmpty() != (d.kind == LinkKind::Nothing))
        std::abort();
    (void)completeExtension(url);
    return 0;
}
