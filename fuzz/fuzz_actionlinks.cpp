// Action links: random link texts from random page origins go through the link decision to the
// table's activateActionByName. Nothing crashes, and nothing fires from a page outside the html
// folder that the IDE did not write; a page taken as trusted really resolves to a file in the folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QUrl>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <stdlib.h>

#include "fuzz/fuzz_guiapp.h"
#include "core/settings/environment_settings.h"
#include "fuzz_quiet.h"
#include "fuzz_workdir.h"
#include "ide/actions/actionlinks.h"
#include "ide/actions/actions.h"
#include "ide/actions/commandconnector.h"
#include "testsupport/commands_double.h"

namespace {

struct World {
    QString html, inside, nested, outside, escape;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<QMainWindow> window;
    Actions* table = nullptr;
    RecordingHandler handler;
};

void touch(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
}

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_actionlinks");
        auto* made = new World;
        const QString root = QString::fromStdString(fuzzwork::directory());
        QDir(root).mkpath(QStringLiteral("kelvane/html/sub"));
        QDir(root).mkpath(QStringLiteral("elsewhere"));
        made->html = root + QStringLiteral("/kelvane/html");
        made->inside = made->html + QStringLiteral("/index.htm");
        made->nested = made->html + QStringLiteral("/sub/page.htm");
        made->outside = root + QStringLiteral("/elsewhere/evil.htm");
        made->escape = made->html + QStringLiteral("/escape.htm");
        touch(made->inside);
        touch(made->nested);
        touch(made->outside);
        QFile::link(made->outside, made->escape);
        made->settings = std::make_unique<EnvironmentSettings>(root + QStringLiteral("/kelvane.ini"));
        made->settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(made->settings.get());
        made->window = std::make_unique<QMainWindow>();
        made->table = new Actions(made->window.get());
        connectCommands(*made->table, made->handler, made->window.get());
        return made;
    }();
    return *w;
}

// Whether the text, read as the link handler might read a page's address, is one of the folder's
// files: resolved by the C library, apart from the decision's own reading.
bool resolvesInside(const QString& url, const World& w)
{
    QString candidates[] = {QUrl(url).toLocalFile(), url, url.section(QLatin1Char('#'), 0, 0)};
    for (QString& c : candidates) {
        c.replace(QLatin1Char('\\'), QLatin1Char('/'));
        char resolved[PATH_MAX];
        if (c.isEmpty() || !::realpath(QFile::encodeName(c).constData(), resolved))
            continue;
        const QString r = QFile::decodeName(resolved);
        char inside[PATH_MAX], nested[PATH_MAX];
        if ((::realpath(QFile::encodeName(w.inside).constData(), inside) && r == QFile::decodeName(inside)) ||
            (::realpath(QFile::encodeName(w.nested).constData(), nested) && r == QFile::decodeName(nested)))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    if (size < 2)
        return 0;
    const int kind = data[0] % 6;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QString link = text.section(QLatin1Char('\n'), 0, 0);
    const QString rest = text.section(QLatin1Char('\n'), 1);
    // Some rows disabled, as windows leave them.
    for (int i = 0; i < kActionCount; ++i)
        w.table->action(static_cast<ActionId>(i))->setEnabled(((i + data[1]) % 7) != 0);

    LinkPage page;
    bool trusted = false;
    switch (kind) {
    case 0:
        page = {rest, true};
        trusted = true;
        break;
    case 1:
        page = {QUrl::fromLocalFile(w.inside).toString() + QLatin1Char('#') + rest, false};
        trusted = true;
        break;
    case 2:
        page = {w.html + QStringLiteral("/sub/../index.htm"), false};
        trusted = true;
        break;
    case 3: page = {w.outside, false}; break;
    case 4: page = {w.escape, false}; break;
    default: page = {rest, false}; break;
    }
    const QString command = commandOfLink(link, page, w.html);
    const bool fired = pageMayFireCommands(page, w.html);
    if (fired != trusted && kind != 5)
        std::abort();
    if (kind == 5 && fired && !resolvesInside(rest, w))
        std::abort();
    if (!command.isEmpty() && !fired)
        std::abort();

    w.handler.calls.clear();
    w.table->activateActionByName(command);
    if ((!fired || command.isEmpty()) && !w.handler.calls.isEmpty())
        std::abort();
    // The raw text as a name: whatever it names, nothing breaks.
    w.table->activateActionByName(link);
    return 0;
}
