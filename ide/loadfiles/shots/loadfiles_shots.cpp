// The load-file views for ./dev shots: the example program's Intel hex file as a disassembly, and
// its KVAX executable as a listing.
#include "testsupport/shots.h"

#include <cstdio>

#include "ide/loadfiles/kvaxbytedisassembler.h"
#include "ide/loadfiles/loadfileviews.h"
#include "ide/loadfiles/testsupport/counterloadfiles.h"

namespace {

QWidget* failed(const std::string& why)
{
    // The null returned here stands in for the shot's widget, so the reason is printed first.
    std::fprintf(stderr, "loadfiles shots: %s\n", why.c_str());
    return nullptr;
}

}  // namespace

KV_SHOT(loadFileDisassembly, "loadfiles-disassembly")
{
    const CounterLoadFiles& files = CounterLoadFiles::instance();
    if (!files.error.empty())
        return failed(files.error);
    // The view keeps a reference to the disassembler and outlives this function, so a plain local
    // would leave that reference dangling.
    static KVAXByteDisassembler disassembler;
    auto* view = new LoadFileDisassemblyCodeEdit(nullptr, Path(files.file(QStringLiteral("Counter.hex"))),
                                                 QStringLiteral("ihex"), disassembler);
    view->reload(true);
    view->setCaption(QStringLiteral("Counter.hex"));
    // Follows reload, because until then the view has no address map to find the line in.
    view->locateAddress(0x1110);
    view->resize(620, 380);
    view->show();
    return view;
}

KV_SHOT(kvaxListing, "loadfiles-kvax-listing")
{
    const CounterLoadFiles& files = CounterLoadFiles::instance();
    // Checked before a path is asked for, since the listing needs the built example.
    if (!files.error.empty())
        return failed(files.error);
    auto* view = new KVAXDisassemblyCodeEdit(nullptr, Path(files.file(QStringLiteral("Counter.kvx"))));
    view->reload(true);
    view->setCaption(QStringLiteral("Counter.kvx"));
    // As above, the address can be found only once reload has filled the view.
    view->locateAddress(0x1100);
    view->resize(720, 480);
    view->show();
    return view;
}

KV_SHOTS_MAIN()
