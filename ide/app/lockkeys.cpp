#include "ide/app/lockkeys.h"

#include <QGuiApplication>

#if defined(KV_HAVE_XKB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Xlib last: its macros (None, Bool, Status) would clash with the Qt headers above.
#include <X11/XKBlib.h>
#endif

namespace lockkeys {

namespace {

std::function<std::optional<unsigned>()>& reader()
{
    static std::function<std::optional<unsigned>()> r;
    return r;
}

std::optional<unsigned> platformState()
{
#if defined(KV_HAVE_XKB) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    unsigned indicators = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success)
        return std::nullopt;
    // The core keyboard's first three indicators are Caps Lock, Num Lock and Scroll Lock.
    return indicators & (CapsLock | NumLock | ScrollLock);
#else
    return std::nullopt;
#endif
}

}  // namespace

std::optional<unsigned> state() { return reader() ? reader()() : platformState(); }

void setReader(std::function<std::optional<unsigned>()> r) { reader() = std::move(r); }

}  // namespace lockkeys
