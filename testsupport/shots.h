#pragma once
// The shots programs of ./dev shots: each GUI library lists its windows and states in a table, one
// row per picture; the program runs under Xvfb, builds each row's widgets from real classes in a
// fixed state with settings of their own, grabs from the screen everything shown (so popups and
// separate windows show too) and writes <output>/<name>.png. A row whose picture is missing or
// blank (one colour almost everywhere) fails the run.
//
// A library adds its rows in <library>/shots/*.cpp:
//     KV_SHOT(dialogAppearance, "options-dialog-appearance") { auto* d = new Dialog; d->show(); return d; }
// and ends one of those files with KV_SHOTS_MAIN().
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "testsupport/guiapp.h"

namespace shots {

// A small C program of the MSP430 for the editors' pictures.
inline const char* const kBlinkC =
    "/* blink.c: toggles P1.0 from the timer interrupt */\n"
    "#include <msp430.h>\n"
    "\n"
    "#define PERIOD 50000u\n"
    "\n"
    "static volatile unsigned int ticks = 0;\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "\tWDTCTL = WDTPW | WDTHOLD;   // stop the watchdog\n"
    "\tP1DIR |= 0x01;\n"
    "\tTA0CCR0 = PERIOD;\n"
    "\tTA0CCTL0 = CCIE;\n"
    "\tTA0CTL = TASSEL_2 + MC_1;\n"
    "\t__bis_SR_register(LPM0_bits | GIE);\n"
    "\treturn 0;\n"
    "}\n"
    "\n"
    "#pragma vector = TIMER0_A0_VECTOR\n"
    "__interrupt void tick(void)\n"
    "{\n"
    "\tif (++ticks == 10) {\n"
    "\t\tP1OUT ^= 0x01;  /* toggle the LED */\n"
    "\t\tticks = 0;\n"
    "\t}\n"
    "\tconst char* name = \"blink\";\n"
    "}\n";

struct Shot {
    const char* name;
    std::function<QWidget*()> build;  // returns the widget that owns everything it made
    std::function<QImage()> picture;  // or takes the picture itself (another program's window)
};

inline std::vector<Shot>& table()
{
    static std::vector<Shot> rows;
    return rows;
}

struct Register {
    Register(const char* name, std::function<QWidget*()> build) { table().push_back({name, std::move(build), {}}); }
    Register(const char* name, std::function<QImage()> picture) { table().push_back({name, {}, std::move(picture)}); }
};

// Blank: a single colour on more than 99% of the pixels.
inline bool isBlank(const QImage& image)
{
    if (image.isNull() || image.width() < 4 || image.height() < 4)
        return true;
    QHash<QRgb, int> counts;
    const int total = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (int n : counts)
        most = qMax(most, n);
    return most * 100 > total * 99;
}

// What the screen shows of every visible top-level widget (windows and popups), as one picture.
inline QImage grabShown()
{
    QRect area;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            area |= w->frameGeometry();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (area.isEmpty() || !screen)
        return {};
    area &= screen->geometry();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

inline int run(int argc, char** argv)
{
    guitest::makeApplication("shots");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(out);
    int failed = 0, written = 0;
    for (const Shot& shot : table()) {
        const QString name = QString::fromLatin1(shot.name);
        if (!only.isEmpty() && name != only)
            continue;
        guitest::SettingsFile settings;
        std::unique_ptr<QWidget> owner(shot.build ? shot.build() : nullptr);
        if (owner && !owner->isVisible())
            owner->show();
        if (owner)
            (void)QTest::qWaitForWindowExposed(owner.get(), 3000);
        if (shot.build)
            QTest::qWait(400);
        const QImage image = shot.build ? grabShown() : shot.picture();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (isBlank(image) || !image.save(file)) {
            std::fprintf(stderr, "shot %s: %s\n", shot.name, image.isNull() ? "nothing shown" : "blank or not written");
            ++failed;
        } else {
            std::printf("%s\n", qPrintable(file));
            ++written;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        owner.reset();
        QTest::qWait(50);
    }
    std::printf("shots: %d written, %d failed\n", written, failed);
    return failed == 0 && written > 0 ? 0 : 1;
}

}  // namespace shots

#define KV_SHOT(id, name)                                                 \
    static QWidget* kvShot_##id();                                        \
    static const shots::Register kvShotRegister_##id(name, kvShot_##id);  \
    static QWidget* kvShot_##id()

// A row whose picture is of a window this program does not own (a program it drives).
#define KV_PICTURE(id, name)                                              \
    static QImage kvPicture_##id();                                       \
    static const shots::Register kvPictureRegister_##id(name, std::function<QImage()>(kvPicture_##id)); \
    static QImage kvPicture_##id()

#define KV_SHOTS_MAIN() \
    int main(int argc, char** argv) { return shots::run(argc, argv); }
