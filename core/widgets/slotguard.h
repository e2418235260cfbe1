#pragma once
// Exceptions never cross Qt's event loop: a slot or event handler that may meet one runs its work
// through guarded(), which reports an escaping exception with the handler's name and returns, so
// the program goes on with its state as the work left it.
#include <exception>
#include <utility>

#include "core/base/hexception.h"

// Reports an exception that reached a handler (on the program's warning channel).
void reportHandlerException(const char* handler, const char* what) noexcept;

template <class Work>
void guarded(const char* handler, Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (const HException& e) {
        reportHandlerException(handler, e.message.c_str());
    } catch (const std::exception& e) {
        reportHandlerException(handler, e.what());
    } catch (...) {
        reportHandlerException(handler, "unknown exception");
    }
}
