#include "core/widgets/slotguard.h"

#include <QtGlobal>

void reportHandlerException(const char* handler, const char* what) noexcept
{
    qCritical("%s: %s", handler ? handler : "(handler)", what ? what : "");
}
