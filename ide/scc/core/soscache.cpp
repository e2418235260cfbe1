#include "ide/scc/core/soscache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/qt/fileutil.h"
#include "ide/scc/core/scc_limits.h"

// ---- names of places

QByteArray sosServerKey(const QByteArray& host)
{
    if (host.isEmpty())
        return host;
    QByteArray digits;
    int group = 0;
    for (char c : host) {
        if (c == '.') {
            group = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++group > 3)
            return host;
    }
    for (const QByteArray& part : host.split('.')) {
        if (part.isEmpty())
            continue;
        digits += QByteArray(3 - part.size(), '0') + part;
        if (digits.size() >= 12)
            break;
    }
    return digits.left(12);
}

QByteArray sosServerDirectoryName(const QByteArray& host)
{
    const QByteArray key = sosServerKey(host);
    const qsizetype dot = key.indexOf('.');
    return dot < 0 ? key : key.left(dot);
}

bool sosIsPlainHost(const QByteArray& host)
{
    if (host.isEmpty() || host.startsWith('-'))
        return false;
    for (char c : host)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

qint64 sosConvertedTime(qint64 modificationTime)
{
    const time_t t = time_t(modificationTime);
    struct tm utc;
    if (!::gmtime_r(&t, &utc))
        return 0;
    utc.tm_isdst = 0;
    return qint64(::mktime(&utc));
}

qint64 sosParseDate(const char* text)
{
    if (!text)
        return 0;
    // MM/DD/YYYY HH:MM
    static const char kForm[] = "99/99/9999 99:99";
    if (std::strlen(text) < sizeof kForm - 1)
        return 0;
    for (size_t i = 0; i < sizeof kForm - 1; ++i)
        if (kForm[i] == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != kForm[i])
            return 0;
    auto number = [text](int at, int digits) {
        int n = 0;
        for (int i = 0; i < digits; ++i)
            n = n * 10 + (text[at + i] - '0');
        return n;
    };
    struct tm t {};
    t.tm_mon = number(0, 2) - 1;
    t.tm_mday = number(3, 2);
    const int year = number(6, 4);
    t.tm_year = year < 1901 ? year : year - 1900;
    t.tm_hour = number(11, 2);
    t.tm_min = number(14, 2);
    t.tm_sec = 0;
    t.tm_isdst = 0;
    const time_t value = ::mktime(&t);
    return value == time_t(-1) ? 0 : qint64(value);
}

// ---- the tree

SOSProject* sosNewProject(const QByteArray& name)
{
    auto* node = new SOSProject;
    node->name = name;
    return node;
}

void sosFreeProject(SOSProject* node) { delete node; }

SOSProject* sosFindSubproject(SOSProject* node, const QByteArray& name)
{
    for (const auto& sub : node->subprojects)
        if (sub->name == name)
            return sub.get();
    return nullptr;
}

SOSProject* sosAddSubproject(SOSProject* node, const QByteArray& name)
{
    auto sub = std::make_unique<SOSProject>();
    sub->name = name;
    sub->parent = node;
    node->subprojects.push_back(std::move(sub));
    return node->subprojects.back().get();
}

SOSFileEntry* sosFileEntry(SOSProject* node, const QByteArray& name)
{
    for (const auto& entry : node->files)
        if (entry->name == name)
            return entry.get();
    auto entry = std::make_unique<SOSFileEntry>();
    entry->name = name;
    node->files.push_back(std::move(entry));
    return node->files.back().get();
}

SOSProject* sosFindProject(SOSProject* root, const QByteArray& path)
{
    if (!root || !path.startsWith(root->name) || !path.startsWith("$/"))
        return nullptr;
    SOSProject* node = root;
    const QByteArray rest = path.mid(2);
    if (rest.isEmpty())
        return node;
    for (const QByteArray& name : rest.split('/')) {
        if (name.isEmpty())
            continue;
        SOSProject* sub = sosFindSubproject(node, name);
        node = sub ? sub : sosAddSubproject(node, name);
    }
    return node;
}

SOSFileEntry* sosFileAt(SOSProject* root, const QByteArray& project, const QByteArray& file)
{
    SOSProject* node = sosFindProject(root, project);
    return node ? sosFileEntry(node, file) : nullptr;
}

SOSFileEntry* sosFindFile(SOSProject* root, const QByteArray& project, const QByteArray& file)
{
    SOSProject* node = sosFindProject(root, project);
    if (!node)
        return nullptr;
    for (const auto& entry : node->files)
        if (entry->name == file)
            return entry.get();
    return nullptr;
}

void sosRemoveFileEntry(SOSProject* node, SOSFileEntry* entry)
{
    auto& files = node->files;
    files.erase(std::remove_if(files.begin(), files.end(), [entry](const auto& e) { return e.get() == entry; }),
                files.end());
}

void sosRemoveSubproject(SOSProject* parent, SOSProject* node)
{
    if (!parent || !node || !node->parent)
        return;
    auto& subs = parent->subprojects;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [node](const auto& s) { return s.get() == node; }), subs.end());
}

void sosPrintTree(const SOSProject* node, int depth)
{
    if (!node)
        return;
    std::printf("%*s%s", 4 * depth, "", node->name.constData());
    for (const auto& sub : node->subprojects)
        sosPrintTree(sub.get(), depth + 1);
}

// ---- lines

namespace {

// The line at offset up to its line end (CR LF, or LF alone), the offset moved behind it. A null
// array for an empty line; past the end, or at a last line without line end, error is set.
QByteArray nextLine(const QByteArray& text, qsizetype& offset, bool& error)
{
    const qsizetype lf = text.indexOf('\n', offset);
    if (lf < 0) {
        error = true;
        offset = text.size();
        return QByteArray();
    }
    qsizetype end = lf;
    if (end > offset && text[end - 1] == '\r')
        --end;
    QByteArray line = text.mid(offset, end - offset);
    offset = lf + 1;
    return line.isEmpty() ? QByteArray() : line;
}

void takeMarks(QByteArray& name, SOSProject* node)
{
    if (name.startsWith("$$$")) {
        node->tripleDollarMark = 1;
        name.remove(0, 3);
    }
    if (name.startsWith("$$") && !name.startsWith("$/")) {
        node->doubleDollarMark = 1;
        name.remove(0, 2);
    }
}

bool readEntries(const QByteArray& text, qsizetype& offset, SOSProject* node, bool olderLayout, int depth)
{
    if (depth > kSosMaxProjectDepth)
        return false;
    bool error = false;
    for (;;) {
        QByteArray name = nextLine(text, offset, error);
        if (error)
            return false;
        if (name.isNull())
            break;
        auto sub = std::make_unique<SOSProject>();
        sub->parent = node;
        takeMarks(name, sub.get());
        sub->name = name;
        sub->info = nextLine(text, offset, error);
        if (error)
            return false;
        SOSProject* added = sub.get();
        node->subprojects.push_back(std::move(sub));
        if (!readEntries(text, offset, added, olderLayout, depth + 1))
            return false;
    }
    for (;;) {
        const QByteArray name = nextLine(text, offset, error);
        if (error)
            return false;
        if (name.isNull())
            return true;
        const QByteArray version = nextLine(text, offset, error);
        const QByteArray time = error ? QByteArray() : nextLine(text, offset, error);
        if (!error)
            nextLine(text, offset, error);
        if (error)
            return false;
        SOSFileEntry* entry = sosFileEntry(node, name);
        bool ok = false;
        if (!version.isNull()) {
            const int v = version.toInt(&ok);
            entry->localVersion = ok ? v : -1;
        }
        if (!time.isNull()) {
            const qint64 t = time.toLongLong(&ok);
            entry->localTime = ok ? (olderLayout ? sosConvertedTime(t) : t) : 0;
        }
        entry->listed = 1;
    }
}

void writeBlock(QByteArray& out, const SOSProject* node, int depth)
{
    if (node->tripleDollarMark)
        out += "$$$";
    if (node->doubleDollarMark)
        out += "$$";
    out += node->name + "\r\n";
    out += node->info + "\r\n";
    if (depth < kSosMaxProjectDepth)
        for (const auto& sub : node->subprojects)
            writeBlock(out, sub.get(), depth + 1);
    out += "\r\n";
    for (const auto& entry : node->files) {
        out += entry->name + "\r\n";
        if (entry->localVersion != -1)
            out += QByteArray::number(entry->localVersion);
        out += "\r\n";
        if (entry->localTime != 0)
            out += QByteArray::number(entry->localTime);
        out += "\r\n0\r\n";
    }
    out += "\r\n";
}

const char kVersionLine[] = "$$$Version 3.0$$$";

}  // namespace

QByteArray sosCacheText(const SOSProject* root, const char* rootPath)
{
    QByteArray out = QByteArray(kVersionLine) + "\r\n" + QByteArray(rootPath ? rootPath : "$/") + "\r\n";
    if (root)
        writeBlock(out, root, 0);
    return out;
}

SOSProject* sosReadCacheText(const QByteArray& text)
{
    qsizetype offset = 0;
    bool error = false;
    QByteArray first = nextLine(text, offset, error);
    if (error)
        return nullptr;
    const bool olderLayout = first != kVersionLine;
    if (!olderLayout) {
        nextLine(text, offset, error);  // the root path line
        if (error)
            return nullptr;
    }
    QByteArray name = nextLine(text, offset, error);
    if (error || name.isNull())
        return nullptr;
    auto root = std::make_unique<SOSProject>();
    // Both marks are kept, so that the line is written back as it was read.
    takeMarks(name, root.get());
    if (name.isEmpty())
        return nullptr;  // a root without a name names no project path
    root->name = name;
    root->info = nextLine(text, offset, error);
    if (error || !readEntries(text, offset, root.get(), olderLayout, 0))
        return nullptr;
    return root.release();
}

QByteArray sosIndexLookup(QByteArray& indexText, const QByteArray& database, bool add)
{
    // Whole pairs only: a last line without its partner is dropped when the index is written again.
    QList<QPair<QByteArray, QByteArray>> pairs;
    qsizetype offset = 0;
    bool error = false;
    while (offset < indexText.size()) {
        const QByteArray name = nextLine(indexText, offset, error);
        const QByteArray file = error ? QByteArray() : nextLine(indexText, offset, error);
        if (error)
            break;
        pairs.append({name, file});
    }
    QByteArray lastFile;
    for (const auto& [name, file] : pairs) {
        if (!file.isNull())
            lastFile = file;
        if (!file.isNull() && name.compare(database, Qt::CaseInsensitive) == 0)
            return file;
    }
    if (!add)
        return QByteArray();
    int number = 1;
    const qsizetype digit =
        std::find_if(lastFile.begin(), lastFile.end(), [](char c) { return c >= '0' && c <= '9'; }) - lastFile.begin();
    if (digit < lastFile.size())
        number = std::atoi(lastFile.constData() + digit) + 1;
    if (number < 1 || number >= 1000000000)
        number = 1;
    const QByteArray file = "database" + QByteArray::number(number) + ".sos";
    QByteArray text;
    for (const auto& [name, old] : pairs)
        text += name + "\r\n" + old + "\r\n";
    indexText = text + database + "\r\n" + file + "\r\n";
    return file;
}

// ---- the files

namespace {

bool makePrivateDirectory(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0)
        return true;
    struct stat st;
    return errno == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isCacheFileName(const QByteArray& name)
{
    if (!name.startsWith("database") || !name.endsWith(".sos") || name.size() <= 12)
        return false;
    for (qsizetype i = 8; i < name.size() - 4; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

bool readBounded(const QString& path, QByteArray& bytes) { return readWholeFile(path, bytes, kSosMaxCacheFileBytes); }

}  // namespace

SOSProject* sosOpenCache(const QString& homeDirectory, const QByteArray& server, const QByteArray& database,
                         SOSCacheFile* file, int* isNew)
{
    *isNew = 0;
    file->open = false;
    file->path.clear();
    if (homeDirectory.isEmpty() || !sosIsPlainHost(server) || database.isEmpty())
        return nullptr;
    const QString servers = homeDirectory + QStringLiteral("/servers");
    const QString directory = servers + u'/' + QFile::decodeName(sosServerDirectoryName(server));
    if (!makePrivateDirectory(homeDirectory) || !makePrivateDirectory(servers) || !makePrivateDirectory(directory))
        return nullptr;
    const QString indexPath = directory + QStringLiteral("/index.sos");
    QByteArray index;
    if (QFileInfo::exists(indexPath) && !readBounded(indexPath, index))
        return nullptr;
    const QByteArray before = index;
    const QByteArray name = sosIndexLookup(index, database, true);
    if (!isCacheFileName(name))
        return nullptr;
    if (index != before && writeOwnFile(indexPath, index) != FileWrite::Written)
        return nullptr;
    file->path = directory + u'/' + QFile::decodeName(name);
    if (!QFileInfo::exists(file->path)) {
        // An older single cache file named by the server moves into place, less its first line.
        const QString older = homeDirectory + u'/' + QFile::decodeName(server) + QStringLiteral(".sos");
        QByteArray old;
        bool moved = false;
        if (QFileInfo(older).isFile() && readBounded(older, old)) {
            const qsizetype lf = old.indexOf('\n');
            const QByteArray rest = lf < 0 ? QByteArray() : old.mid(lf + 1);
            moved = writeOwnFile(file->path, rest) == FileWrite::Written;
            if (moved)
                QFile::remove(older);
        }
        if (!moved) {
            if (writeOwnFile(file->path, QByteArray()) != FileWrite::Written)
                return nullptr;
            file->open = true;
            *isNew = 1;
            return nullptr;
        }
    }
    QByteArray text;
    if (!readBounded(file->path, text))
        return nullptr;
    file->open = true;
    if (text.isEmpty()) {
        *isNew = 1;
        return nullptr;
    }
    return sosReadCacheText(text);
}

void sosWriteCache(const SOSProject* root, const char* rootPath, SOSCacheFile* file)
{
    if (!file || !file->open)
        return;
    writeOwnFile(file->path, sosCacheText(root, rootPath));
    file->open = false;
}

// ---- server answers

bool sosReadProjectTree(const QByteArray& body, SOSProject* node, qsizetype& offset, int depth)
{
    node->listed = 1;
    if (depth > kSosMaxProjectDepth)
        return false;
    bool error = false;
    for (;;) {
        const QByteArray name = nextLine(body, offset, error);
        if (error)
            return false;
        if (name.isNull())
            return true;
        SOSProject* sub = sosFindSubproject(node, name);
        if (!sub)
            sub = sosAddSubproject(node, name);
        sub->listed = 1;
        if (!sosReadProjectTree(body, sub, offset, depth + 1))
            return false;
    }
}

bool sosMergeFileList(SOSProject* node, const char* body, qsizetype length)
{
    const QByteArray text(body, length);
    qsizetype offset = 0;
    bool changed = false;
    // Lines end at CR (the LF behind it skipped); an empty line is an empty text.
    auto take = [&](QByteArray& line) {
        const qsizetype end = text.indexOf('\r', offset);
        if (end < 0)
            return false;
        line = text.mid(offset, end - offset);
        if (line.isNull())
            line = QByteArray("");
        offset = end + 1;
        if (offset < text.size() && text[offset] == '\n')
            ++offset;
        return true;
    };
    while (offset < text.size()) {
        QByteArray name, version, date, lockedBy;
        if (!take(name) || !take(version) || !take(date) || !take(lockedBy))
            break;
        // A name that is empty or holds a line break could not be kept in the line-based cache file.
        if (name.isEmpty() || name.contains('\n') || name.contains('\r'))
            continue;
        SOSFileEntry* entry = sosFileEntry(node, name);
        entry->serverVersion = version.toInt();
        entry->serverDate = sosParseDate(date.constData());
        entry->lockedBy = lockedBy;
        entry->listed = 1;
        changed = true;
    }
    return changed;
}
