// Session files loaded with the Bookmarks pane registered, over a main window with an open source
// file: nothing crashes or hangs, every bookmark the pane keeps has a line inside the range a text
// file can have, and what a load leaves, saved, loads again to the same text.
#include <QApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <stdlib.h>

#include "fuzz/fuzz_guiapp.h"
#include "core/settings/environment_settings.h"
#include "fuzz_quiet.h"
#include "fuzz_workdir.h"
#include "ide/frame/panes/bookmarkswindow.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/sessionmanager.h"
#include "testsupport/fakemainwindow.h"

namespace {

struct World {
    QString dir;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<FakeMainWindow> main;
    std::unique_ptr<BookmarksWindow> pane;
    SessionManager session;
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_bookmarks_session");
        auto* made = new World;
        std::string text;
        for (int i = 1; i <= 40; ++i)
            text += "line " + std::to_string(i) + "\n";
        made->dir = QString::fromStdString(fuzzwork::directoryWith({{"main.c", text.c_str()}, {"other.c", "int x;\n"}}));
        made->settings = std::make_unique<EnvironmentSettings>(made->dir + QStringLiteral("/kelvane.ini"));
        made->settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(made->settings.get());
        made->main = std::make_unique<FakeMainWindow>();
        made->main->openTextFile(Path(made->dir + QStringLiteral("/main.c")), false, Edit::Editable, QPixmap());
        made->pane = std::make_unique<BookmarksWindow>();
        made->session.registerObject(QStringLiteral("Bookmarks"), made->pane.get());
        return made;
    }();
    return *w;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void checkLines(const BookmarksWindow& pane)
{
    for (int i = 0; i < pane.count(); ++i) {
        const int line = pane.item(i)->line();
        if (line < -1 || line > kMaxBookmarkLine)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    QByteArray input(reinterpret_cast<const char*>(data), int(size));
    input.replace("@DIR@", w.dir.toUtf8());
    const QString in = w.dir + QStringLiteral("/in.kvs");
    const QString out = w.dir + QStringLiteral("/out.kvs");
    if (!write(in, input))
        std::abort();
    w.session.load(in);
    checkLines(*w.pane);
    const QString first = w.session.sessionText();
    if (!w.session.save(out))
        std::abort();
    if (!w.session.load(out))
        std::abort();
    checkLines(*w.pane);
    if (w.session.sessionText() != first)
        std::abort();
    return 0;
}
