#include "build/fingerprints.h"

#include "build/buildlimits.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kHeader = QByteArrayLiteral("kelvane build fingerprints 1\n");

bool isHex(const QByteArray& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return !text.isEmpty();
}

}  // namespace

QString FingerprintStore::fileName() { return QStringLiteral(".kelvane-build"); }

QByteArray FingerprintStore::fingerprint(const QStringList& parts) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& part : parts) {
        const QByteArray bytes = part.toUtf8();
        // Each part with its length first, so that no two lists give one stream of bytes.
        const QByteArray length = QByteArray::number(bytes.size()) + ':';
        hash.addData(length);
        hash.addData(bytes);
    }
    return hash.result().toHex();
}

QHash<QString, QByteArray> FingerprintStore::parse(const QByteArray& given) {
    QHash<QString, QByteArray> records;
    QByteArray text = given;
    text.replace("\r\n", "\n");
    if (!text.startsWith(kHeader))
        return records;
    qsizetype pos = kHeader.size();
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            break;  // a last line without its end was cut short: not trusted
        const QByteArray line = text.mid(pos, end - pos);
        pos = end + 1;
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0 || blank + 1 >= line.size())
            continue;
        const QByteArray hex = line.left(blank);
        if (!isHex(hex))
            continue;
        records.insert(QString::fromUtf8(line.mid(blank + 1)), hex);
    }
    return records;
}

QByteArray FingerprintStore::format(const QHash<QString, QByteArray>& records) {
    QStringList names = records.keys();
    names.sort();
    QByteArray out = kHeader;
    for (const QString& name : names)
        out += records.value(name) + ' ' + name.toUtf8() + '\n';
    return out;
}

FingerprintStore::Directory& FingerprintStore::directoryOf(const QString& outputPath, QString& name) {
    const QFileInfo info(outputPath);
    name = info.fileName();
    const QString dir = info.absolutePath();
    auto it = directories.find(dir);
    if (it != directories.end())
        return *it;
    Directory d;
    QFile file(dir + u'/' + fileName());
    const QFileInfo stored(file.fileName());
    if (stored.isFile() && stored.size() <= kMaxFingerprintFileSize && file.open(QIODevice::ReadOnly))
        d.records = parse(file.read(kMaxFingerprintFileSize));
    return *directories.insert(dir, d);
}

QByteArray FingerprintStore::recorded(const QString& outputPath) {
    QString name;
    return directoryOf(outputPath, name).records.value(name);
}

void FingerprintStore::record(const QString& outputPath, const QByteArray& fingerprint) {
    QString name;
    Directory& d = directoryOf(outputPath, name);
    // A name that would break its line is not recorded: such an output is simply rebuilt.
    if (name.contains(u'\n') || name.contains(u'\r') || fingerprint.isEmpty()) {
        forget(outputPath);
        return;
    }
    if (d.records.value(name) != fingerprint) {
        d.records.insert(name, fingerprint);
        d.dirty = true;
    }
}

void FingerprintStore::forget(const QString& outputPath) {
    QString name;
    Directory& d = directoryOf(outputPath, name);
    if (d.records.remove(name))
        d.dirty = true;
}

bool FingerprintStore::flush(QStringList* failures) {
    bool ok = true;
    for (auto it = directories.begin(); it != directories.end(); ++it) {
        Directory& d = it.value();
        if (!d.dirty)
            continue;
        const QString path = it.key() + u'/' + fileName();
        bool written;
        if (d.records.isEmpty()) {
            written = !QFileInfo::exists(path) || QFile::remove(path);
        } else {
            const QByteArray text = format(d.records);
            QSaveFile out(path);
            written = out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
        }
        if (written) {
            d.dirty = false;
        } else {
            ok = false;
            if (failures)
                failures->append(path);
        }
    }
    return ok;
}
