// The two terminals driven by any bytes as a list of operations. The serial terminal is shown byte
// streams and must hold what a plain list of lines holds (line feeds start lines, backspace removes
// one character or joins with the line before, other control bytes and bytes from 0x80 dropped).
// The debug I/O terminal gets program output, typed text, keys, pastes and takes, under a small
// line limit: its pending input must always stay at the end of the display.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <stdlib.h>

#include "fuzz/fuzz_guiapp.h"
#include "fuzz_quiet.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "ide/frame/panes/terminalemulator.h"

namespace {

struct Model {
    QStringList lines{QString()};
    void show(const QByteArray& bytes)
    {
        for (char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == 0x0A) {
                lines << QString();
            } else if (c == 0x08) {
                if (!lines.last().isEmpty())
                    lines.last().chop(1);
                else if (lines.size() > 1)
                    lines.removeLast();
            } else if (c >= 0x20 && c < 0x80) {
                lines.last() += QLatin1Char(char(c));
            }
        }
    }
};

struct World {
    std::unique_ptr<TerminalWidget> serial;
    std::unique_ptr<TargetIOServerTerminal> debug;
};

World& world()
{
    static World* w = [] {
        startOffscreenApplication("fuzz_terminal");
        auto* made = new World;
        made->serial = std::make_unique<TerminalWidget>();
        made->debug = std::make_unique<TargetIOServerTerminal>();
        made->serial->resize(300, 120);
        made->debug->resize(300, 120);
        return made;
    }();
    return *w;
}

QStringList shown(const TextLogWidget& log)
{
    QStringList out;
    for (int i = 0; i < log.lineCount(); ++i)
        out << log.line(i);
    return out;
}

// The pending entries are the display's last lines: the first continues the line it starts on.
void checkPendingLast(const TargetIOServerTerminal& t)
{
    const QStringList& entries = t.pendingInput();
    if (entries.isEmpty())
        std::abort();
    const QStringList lines = shown(t);
    const qsizetype k = std::min(entries.size(), lines.size());
    for (qsizetype i = 1; i < k; ++i)
        if (lines[lines.size() - i] != entries[entries.size() - i])
            std::abort();
    // (A null line does not end with an empty entry to QString.)
    const QString& first = entries[entries.size() - k];
    if (k > 0 && !first.isEmpty() && !lines[lines.size() - k].endsWith(first))
        std::abort();
}

void key(QWidget* w, int k, const QString& text, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QCoreApplication::sendEvent(w, &press);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    w.serial->clear();
    w.debug->clear();
    w.debug->setMaximumLines(0);
    Model model;
    size_t i = 0;
    auto take = [&](size_t n) {
        const size_t m = std::min(n, size - i);
        QByteArray out(reinterpret_cast<const char*>(data + i), int(m));
        i += m;
        return out;
    };
    while (i < size) {
        const uint8_t op = data[i++];
        const size_t n = i < size ? data[i++] % 24 : 0;
        switch (op % 10) {
        case 0: {
            const QByteArray bytes = take(n);
            w.serial->displayBytes(bytes);
            model.show(bytes);
            break;
        }
        case 1: w.debug->appendOutput(QString::fromLatin1(take(n))); break;
        case 2: w.debug->typeText(QString::fromLatin1(take(n))); break;
        case 3: key(w.debug.get(), Qt::Key_Backspace, QStringLiteral("\b")); break;
        case 4: key(w.debug.get(), Qt::Key_Return, QStringLiteral("\r")); break;
        case 5: {
            const QByteArray c = take(1);
            if (!c.isEmpty())
                key(w.debug.get(), Qt::Key_A + (uint8_t(c[0]) % 26), QString::fromLatin1(c),
                    (uint8_t(c[0]) & 0x80) ? Qt::ControlModifier : Qt::NoModifier);
            break;
        }
        case 6:
            if (n & 1)
                w.debug->takeLine();
            else
                w.debug->takeChar();
            break;
        case 7:
            QGuiApplication::clipboard()->setText(QString::fromLatin1(take(n)));
            w.debug->paste();
            break;
        case 8: w.debug->setMaximumLines(int(n)); break;
        default:
            w.debug->beginUpdate();
            w.debug->appendOutput(QString::fromLatin1(take(n)));
            w.debug->endUpdate();
            break;
        }
        checkPendingLast(*w.debug);
    }
    if (shown(*w.serial) != model.lines)
        std::abort();
    return 0;
}
