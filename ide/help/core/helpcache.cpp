#include "ide/help/core/helpcache.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <memory>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"
#include "ide/help/core/helplimits.h"

namespace {

constexpr QDataStream::Version kCacheStreamVersion = QDataStream::Qt_6_4;

void writeTopic(QDataStream& out, const HelpTopic& t)
{
    out << static_cast<qint32>(t.children.size()) << t.title << t.url << static_cast<qint32>(t.number);
    for (const auto& c : t.children)
        writeTopic(out, *c);
}

// A cursor over the cache's bytes that refuses to read past them.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : p(reinterpret_cast<const uchar*>(bytes.constData())), end(p + bytes.size())
    {
    }

    qsizetype left() const { return end - p; }
    bool atEnd() const { return p == end; }

    bool int32(qint32& v)
    {
        if (left() < 4)
            return fail("truncated integer");
        v = qFromBigEndian<qint32>(p);
        p += 4;
        return true;
    }
    // A count of records each at least `recordSize` bytes long.
    bool count(qint32& v, qsizetype recordSize, const char* what)
    {
        if (!int32(v))
            return false;
        if (v < 0 || static_cast<qint64>(v) * recordSize > left())
            return fail(what);
        return true;
    }
    bool string(QString& s)
    {
        if (left() < 4)
            return fail("truncated string length");
        const quint32 bytes = qFromBigEndian<quint32>(p);
        p += 4;
        if (bytes == 0xFFFFFFFFu) {
            s = QString();
            return true;
        }
        if (bytes % 2 != 0 || bytes > static_cast<quint64>(left()))
            return fail("bad string length");
        s.resize(static_cast<qsizetype>(bytes / 2));
        qFromBigEndian<char16_t>(p, s.size(), s.data());
        p += bytes;
        return true;
    }
    bool fail(const char* what)
    {
        if (reason.isEmpty())
            reason = QString::fromLatin1(what);
        return false;
    }

    QString reason;

private:
    const uchar* p;
    const uchar* end;
};

// The smallest item record: child count, two empty strings and the number.
constexpr qsizetype kMinTopicRecord = 16;

bool readTopic(Reader& in, HelpTopic& t, int depth)
{
    if (depth > kMaxHelpTreeDepth)
        return in.fail("contents nested too deeply");
    qint32 children = 0, number = 0;
    if (!in.count(children, kMinTopicRecord, "bad child count") || !in.string(t.title) || !in.string(t.url) ||
        !in.int32(number))
        return false;
    t.number = number < 0 ? kNoTopicNumber : number;
    t.external = isExternalHelpUrl(t.url);
    t.children.reserve(static_cast<size_t>(children));
    for (qint32 i = 0; i < children; ++i) {
        HelpTopic* c = t.add(std::make_unique<HelpTopic>());
        if (!readTopic(in, *c, depth + 1))
            return false;
    }
    return true;
}

bool readAll(Reader& in, QList<QuickLink>& links, HelpContentsTree& tree, HelpKeywordIndex& index)
{
    qint32 n = 0;
    if (!in.count(n, 8, "bad quick link count"))
        return false;
    links.reserve(n);
    for (qint32 i = 0; i < n; ++i) {
        QuickLink l;
        if (!in.string(l.name) || !in.string(l.url))
            return false;
        links.append(l);
    }
    auto root = std::make_unique<HelpTopic>();
    if (!readTopic(in, *root, 0))
        return false;
    tree.addTopLevel(std::move(root));
    if (!in.count(n, 8, "bad keyword count"))
        return false;
    std::vector<HelpKeyword>& rows = index.keywords();
    rows.reserve(static_cast<size_t>(n));
    for (qint32 i = 0; i < n; ++i) {
        HelpKeyword k;
        qint32 topics = 0;
        if (!in.string(k.keyword) || !in.count(topics, 8, "bad topic count"))
            return false;
        k.topics.resize(static_cast<size_t>(topics));
        for (HelpIndexTopic& t : k.topics)
            if (!in.int32(t.itemNumber) || !in.int32(t.occurrences))
                return false;
        rows.push_back(std::move(k));
    }
    if (!in.atEnd())
        return in.fail("bytes after the end");
    // The keyword list shows its rows in keyword order, and lookups rely on it.
    if (!std::is_sorted(rows.begin(), rows.end(),
                        [](const HelpKeyword& a, const HelpKeyword& b) { return a.keyword < b.keyword; }))
        index.finish();
    return true;
}

}  // namespace

QByteArray writeHelpCache(const QList<QuickLink>& links, const HelpContentsTree& tree, const HelpKeywordIndex& index)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kCacheStreamVersion);
    out << static_cast<qint32>(links.size());
    for (const QuickLink& l : links)
        out << l.name << l.url;
    if (HelpTopic* root = tree.first())
        writeTopic(out, *root);
    out << static_cast<qint32>(index.size());
    for (const HelpKeyword& k : index.keywords()) {
        out << k.keyword << static_cast<qint32>(k.topics.size());
        for (const HelpIndexTopic& t : k.topics)
            out << t.itemNumber << t.occurrences;
    }
    return bytes;
}

bool readHelpCache(const QByteArray& bytes, QList<QuickLink>& links, HelpContentsTree& tree, HelpKeywordIndex& index,
                   QString* reason)
{
    links.clear();
    tree.clear();
    index.clear();
    Reader in(bytes);
    if (readAll(in, links, tree, index))
        return true;
    links.clear();
    tree.clear();
    index.clear();
    if (reason)
        *reason = in.reason;
    return false;
}
