#pragma once
// What the fuzz targets that read files share: Qt's messages silenced, and one private directory
// for the whole run with the fixed files a target's inputs may refer to.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

inline void silenceQtMessages() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

inline QString fuzzWorkDirectory(const char* name, std::initializer_list<std::pair<const char*, const char*>> files) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-fuzz-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    const QString dir = QString::fromStdString(pattern);
    for (const auto& [file, text] : files) {
        QFile f(dir + "/" + file);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(text);
    }
    return dir;
}

inline void writeInput(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}
