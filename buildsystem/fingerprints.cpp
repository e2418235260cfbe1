#include "buildsystem/fingerprints.h"

#include "buildsystem/buildlimits.h"
#include "core/qt/fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <algorithm>
#include <system_error>
#include <vector>

namespace {

const QByteArray kHeader = QByteArrayLiteral("kelvane build fingerprints 2\n");

bool isHex(QByteArrayView text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return !text.isEmpty();
}

// A line of the file can hold no line break.
bool fitsOnALine(const QString& text) { return !text.contains(u'\n') && !text.contains(u'\r'); }

}  // namespace

QString FingerprintStore::fileName() { return QStringLiteral(".kelvane-build"); }

namespace {

// Two 64-bit FNV-1a lanes over the UTF-16 text, each part closed by its length: no allocation per
// part, and a build reads thousands of these. It tells option sets apart; it guards nothing.
class Lanes {
public:
    void add(const QString& part)
    {
        quint64 x = a, y = b;
        for (const QChar c : part) {
            x = (x ^ c.unicode()) * 0x100000001b3ull;
            y = (y ^ c.unicode()) * 0x9e3779b97f4a7c15ull;
        }
        const quint64 length = quint64(part.size()) | (1ull << 63);
        a = (x ^ length) * 0x100000001b3ull;
        b = (y ^ length) * 0x9e3779b97f4a7c15ull;
    }
    // Both lanes as 16 lower-case hexadecimal digits each, written in place.
    QByteArray hex() const
    {
        QByteArray out(32, Qt::Uninitialized);
        char* digits = out.data();
        for (int i = 0; i < 16; ++i) {
            digits[15 - i] = "0123456789abcdef"[(a >> (4 * i)) & 0xf];
            digits[31 - i] = "0123456789abcdef"[(b >> (4 * i)) & 0xf];
        }
        return out;
    }

private:
    quint64 a = 0xcbf29ce484222325ull;
    quint64 b = 0x6c62272e07bb0142ull;
};

}  // namespace

QByteArray FingerprintStore::fingerprint(const QStringList& parts)
{
    Lanes lanes;
    for (const QString& part : parts)
        lanes.add(part);
    return lanes.hex();
}

QByteArray FingerprintStore::fingerprintOfPieces(const QList<QStringList>& pieces)
{
    Lanes lanes;
    for (const QStringList& parts : pieces)
        for (const QString& part : parts)
            lanes.add(part);
    return lanes.hex();
}

QHash<QString, FingerprintStore::Record> FingerprintStore::parse(const QByteArray& given)
{
    QHash<QString, Record> records;
    QByteArray text = given;
    if (text.contains('\r'))
        text.replace("\r\n", "\n");
    if (!text.startsWith(kHeader))
        return records;
    // One record per line that does not start with a tab, at most: room for them all at once.
    qsizetype lines = 0;
    for (qsizetype at = text.indexOf('\n'); at >= 0 && at + 1 < text.size(); at = text.indexOf('\n', at + 1))
        lines += text[at + 1] != '\t';
    records.reserve(lines);
    Record* current = nullptr;
    // Objects mostly name the includes the one before named: those names are decoded once and shared.
    // A record's names are gathered, and it takes them all at once.
    std::vector<QPair<QByteArrayView, QString>> earlier, named;
    const auto decoded = [&](QByteArrayView bytes) {
        const auto same =
            std::find_if(earlier.cbegin(), earlier.cend(), [&](const auto& e) { return e.first == bytes; });
        named.emplace_back(bytes, same != earlier.cend() ? same->second : QString::fromLocal8Bit(bytes));
    };
    const auto finish = [&] {
        if (current) {
            current->dependencies.reserve(qsizetype(named.size()));
            for (const auto& n : named)
                current->dependencies.append(n.second);
        }
        if (!named.empty()) {
            earlier.swap(named);
            named.clear();
        }
    };
    qsizetype pos = kHeader.size();
    while (pos < text.size()) {
        const qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            break;  // a last line without its end was cut short: not trusted
        const QByteArrayView line = QByteArrayView(text).sliced(pos, end - pos);
        pos = end + 1;
        // What record() would not have written is not taken either.
        const bool broken = line.contains('\r');
        if (line.startsWith('\t')) {
            if (current && line.size() > 1 && !broken)
                decoded(line.sliced(1));
            continue;
        }
        finish();
        current = nullptr;
        if (broken)
            continue;
        const qsizetype first = line.indexOf(' ');
        const qsizetype second = first < 0 ? -1 : line.sliced(first + 1).indexOf(' ');
        if (first <= 0 || second <= 0 || first + 1 + second + 1 >= line.size())
            continue;
        const QByteArrayView hex = line.first(first);
        bool ok = false;
        const qint64 time = line.sliced(first + 1, second).toLongLong(&ok);
        if (!isHex(hex) || !ok)
            continue;
        Record& r = records[QString::fromLocal8Bit(line.sliced(first + 1 + second + 1))];
        r = Record{hex.toByteArray(), time, {}};
        current = &r;
    }
    finish();
    return records;
}

QByteArray FingerprintStore::format(const QHash<QString, Record>& records)
{
    QStringList names = records.keys();
    names.sort();
    QByteArray out = kHeader;
    for (const QString& name : names) {
        const Record& r = records[name];
        out += r.fingerprint + ' ' + QByteArray::number(r.outputTime) + ' ' + QFile::encodeName(name) + '\n';
        for (const QString& d : r.dependencies)
            out += '\t' + QFile::encodeName(d) + '\n';
    }
    return out;
}

FingerprintStore::Directory& FingerprintStore::directoryOf(const QString& outputPath, QString& name)
{
    const qsizetype slash = outputPath.lastIndexOf(u'/');
    name = QString::fromRawData(outputPath.constData() + slash + 1, outputPath.size() - slash - 1);
    const QStringView dir = slash < 0 ? QStringView(u".") : QStringView(outputPath).first(slash);
    if (lastDirectory && dir == lastDirectoryName)
        return *lastDirectory;
    lastDirectoryName = dir.toString();
    auto it = directories.find(lastDirectoryName);
    if (it == directories.end()) {
        Directory d;
        const auto ahead = pending.find(lastDirectoryName);
        if (ahead != pending.end()) {
            d.records = ahead->second.get();
            pending.erase(ahead);
        } else {
            d.records = read(lastDirectoryName);
        }
        it = directories.emplace(lastDirectoryName, std::move(d)).first;
    }
    lastDirectory = &it->second;
    return *lastDirectory;
}

QHash<QString, FingerprintStore::Record> FingerprintStore::read(const QString& directory)
{
    QFile file(directory + u'/' + fileName());
    const QFileInfo stored(file.fileName());
    // As large as it is, no more: a file that grows meanwhile is cut short, which only costs records.
    if (stored.isFile() && stored.size() <= kMaxFingerprintFileSize && file.open(QIODevice::ReadOnly))
        return parse(file.read(stored.size()));
    return {};
}

void FingerprintStore::readAhead(const QStringList& outputPaths)
{
    QStringView last;
    for (const QString& path : outputPaths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QStringView dir = slash < 0 ? QStringView(u".") : QStringView(path).first(slash);
        if (dir == last)
            continue;
        last = dir;
        const QString directory = dir.toString();
        if (directories.count(directory) || pending.count(directory))
            continue;
        try {
            pending.emplace(directory, std::async(std::launch::async, [directory] { return read(directory); }));
        } catch (const std::system_error&) {
            return;  // no thread for it: the first lookup reads it
        }
    }
}

const FingerprintStore::Record* FingerprintStore::find(const QString& outputPath)
{
    QString name;
    const Directory& d = directoryOf(outputPath, name);
    const auto it = d.records.constFind(name);
    return it == d.records.constEnd() ? nullptr : &*it;
}

void FingerprintStore::record(const QString& outputPath, const Record& record)
{
    QString name;
    Directory& d = directoryOf(outputPath, name);
    // What a line cannot hold is not recorded: such an output is simply rebuilt, and an object whose
    // dependencies cannot be kept has them read from it again.
    if (!fitsOnALine(name) || record.fingerprint.isEmpty()) {
        forget(outputPath);
        return;
    }
    Record kept = record;
    for (const QString& dependency : kept.dependencies)
        if (dependency.isEmpty() || !fitsOnALine(dependency)) {
            kept.dependencies.clear();
            break;
        }
    const auto it = d.records.constFind(name);
    if (it == d.records.constEnd() || !(*it == kept)) {
        d.records.insert(QString(name.constData(), name.size()), kept);  // a key of its own
        d.dirty = true;
    }
}

void FingerprintStore::forget(const QString& outputPath)
{
    QString name;
    Directory& d = directoryOf(outputPath, name);
    if (d.records.remove(name))
        d.dirty = true;
}

bool FingerprintStore::flush(QStringList* failures)
{
    bool ok = true;
    for (auto& [directory, d] : directories) {
        if (!d.dirty)
            continue;
        const QString path = directory + u'/' + fileName();
        bool written;
        if (d.records.isEmpty()) {
            written = !QFileInfo::exists(path) || QFile::remove(path);
        } else {
            const QByteArray text = format(d.records);
            written = writeOwnFile(path, text) == FileWrite::Written;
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
