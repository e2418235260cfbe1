// The installed-state file loaded into the product's tree: whatever loads is written again, and that
// text loads into a fresh tree and is written back unchanged. Nothing an input holds may crash the
// loader or leave a value that is no state in an item.
#include "installer/installconfiguration.h"
#include "installer/installmacros.h"

#include "fuzz/fuzz_quiet.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        silenceQtMessages();
        setProductIdentity("Brackwen Associates Limited", "Orvanta for MSP430", "1.4", "/media/cdrom",
                           "/opt/$(Company)/$(Product) $(Version)", "$(Company)/$(Product) $(Version)", "$(DestDir)/bin",
                           "$(Company)/$(Product)");
        return true;
    }();
    (void)ready;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    KelvaneInstallerConfigurationList tree;
    if (!tree.loadStateDocument(input))
        return 0;
    QList<InstallConfigurationItem*> items;
    tree.collectItems("InstallConfigurationItem", items);
    for (const InstallConfigurationItem* item : items) {
        const int state = item->installed();
        if (state < 0 || state > 2)
            __builtin_trap();
    }
    const QByteArray written = tree.stateDocument();
    KelvaneInstallerConfigurationList again;
    if (!again.loadStateDocument(written) || again.stateDocument() != written)
        __builtin_trap();
    return 0;
}
