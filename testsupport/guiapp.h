#pragma once
// The IDE's GUI harness, shared by the GUI tests (guitest.h) and the shots programs (shots.h): one
// QApplication per program with what makes pixels and sizes repeatable pinned: 96 DPI, scale 1,
// the DejaVu and Liberation fonts, the Windows style that the IDE's look derives from, a fixed
// cursor flash time. Settings live in a private configuration directory of the process; each test
// makes its own INI file there. Helpers answer modal dialogs from a timer and read grab() pixels.
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>

#include <stdlib.h>

#include "core/settings/environment_settings.h"
#include "testsupport/confighome.h"
#include "testsupport/eventwait.h"

namespace guitest {

// The families every GUI test and shot uses (Debian: fonts-dejavu-core, fonts-liberation).
inline const char* const kUiFamily = "DejaVu Sans";
inline const char* const kFixedFamily = "Liberation Mono";
inline constexpr int kUiPointSize = 9;

using testsupport::configHome;

// Sets what must be set before the application exists, then makes it.
inline QApplication* makeApplication(const char* programName)
{
    const QString runtime = configHome() + QStringLiteral("/runtime");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QDir().mkpath(runtime)) {
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
    }
    ::setenv("QT_FONT_DPI", "96", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[64];
    qstrncpy(name, programName, sizeof name);
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setFont(QFont(QString::fromLatin1(kUiFamily), kUiPointSize));
    QApplication::setCursorFlashTime(1000);
    QApplication::setDoubleClickInterval(400);
    return app;
}

// A settings object of its own over a fresh INI file, the program's settings while it lives.
class SettingsFile {
public:
    SettingsFile()
    {
        ini = dir.filePath(QStringLiteral("kelvane.ini"));
        settings = std::make_unique<EnvironmentSettings>(ini);
        settings->defineOptions(QStringLiteral("/usr/lib/kelvane"));
        EnvironmentSettings::setInstance(settings.get());
    }
    ~SettingsFile()
    {
        if (EnvironmentSettings::instance() == settings.get())
            EnvironmentSettings::setInstance(nullptr);
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    EnvironmentSettings* operator->() const { return settings.get(); }
    EnvironmentSettings* get() const { return settings.get(); }
    const QString& fileName() const { return ini; }
    // The file's bytes as they stand (empty when it does not exist).
    QByteArray bytes() const
    {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The "key=value" lines of the file, sorted (INI groups folded into the keys).
    QStringList entries() const
    {
        QStringList out;
        QString group;
        for (const QByteArray& raw : bytes().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty())
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                group = line.mid(1, line.size() - 2);
                continue;
            }
            out << (group == QLatin1String("General") ? line : group + QLatin1Char('/') + line);
        }
        out.sort();
        return out;
    }

private:
    QTemporaryDir dir;
    QString ini;
    std::unique_ptr<EnvironmentSettings> settings;
};

// Runs `act` on the first modal dialog (or popup) other than `except` that shows within the
// timeout; nothing when none shows. Call it before the code that opens the dialog.
inline void whenModal(std::function<void(QWidget*)> act, QWidget* except = nullptr, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QPointer<QWidget> skip(except);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (w && w == skip.data())
            w = nullptr;
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            QPointer<QWidget> shown(w);
            act(w);
            // A dialog the action left open would block its caller for ever: it is closed.
            QTimer::singleShot(timeoutMs, [shown, timeoutMs] {
                if (shown && shown->isVisible()) {
                    qWarning("guitest: a dialog was still open %d ms after it was answered; closing it", timeoutMs);
                    if (auto* d = qobject_cast<QDialog*>(shown.data()))
                        d->reject();
                    else
                        shown->close();
                }
            });
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(10);
}

// Lets the application run until the condition holds, at most the timeout; whether it held.
using testsupport::waitFor;

// What the widget draws, as an image of its own size.
inline QImage grabImage(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
// The colour of one pixel as "#rrggbb", to compare with a colour's name().
inline QString pixelAt(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)).name(); }
// Number of pixels of the image (within the rectangle) that have exactly this colour.
inline int countColor(const QImage& image, const QColor& color, QRect within = QRect())
{
    if (within.isNull())
        within = image.rect();
    within &= image.rect();
    const QRgb want = color.rgb();
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (want & 0xffffff);
    return n;
}

}  // namespace guitest
