#include "targets/devicetableaccess.h"

#include <QString>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "devicetable/devicetable.h"

const char* const kDeviceTableLibraryPath = "$(VarnelDir)/lib/libchipcat.so";

namespace {

struct Loaded {
    void* library = nullptr;
    DeviceTable* table = nullptr;
    int references = 0;
};

Loaded& loaded()
{
    static Loaded state;
    return state;
}

}  // namespace

DeviceTable* acquireDeviceTable()
{
    Loaded& s = loaded();
    if (!s.library) {
        const QString path =
            MacroExpander::expand(macroExpander.globalMacros(true), QString::fromLatin1(kDeviceTableLibraryPath));
        void* library = loadLibrary(path);
        if (!library)
            throw HException("cannot access \"" + path.toStdString() + "\"");
        auto allocate = reinterpret_cast<AllocateChipcatFunction>(
            resolveSymbol(library, QString::fromLatin1(kAllocateChipcatSymbol)));
        if (!allocate) {
            unloadLibrary(library);
            throw HException("cannot find symbol \"AllocateChipcat\" in DLL");
        }
        s.library = library;
        s.table = allocate();
    }
    ++s.references;
    return s.table;
}

void releaseDeviceTable()
{
    Loaded& s = loaded();
    if (s.references == 0 || --s.references > 0)
        return;
    auto release =
        reinterpret_cast<ReleaseChipcatFunction>(resolveSymbol(s.library, QString::fromLatin1(kReleaseChipcatSymbol)));
    if (release && s.table)
        release(s.table);
    unloadLibrary(s.library);
    s.library = nullptr;
    s.table = nullptr;
}
