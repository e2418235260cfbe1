// The core at work on what it is given:
//   probe_core path <path>...       cleaned forms, whether the file exists
//   probe_core intern <file>...     every identifier of the files interned: counts and repeats
//   probe_core number <text>...     each text read leniently and checked, and written back
//   probe_core list <item>...       the items joined as an escaped list and split again
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/base/identity.h"
#include "core/base/intern.h"
#include "core/base/numbers.h"
#include "core/qt/escapedlist.h"
#include "core/qt/path.h"

namespace {

int paths(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        const Path p(argv[i]);
        std::printf("%-40s -> %-36s %s\n", argv[i], p.nativeAscii(), p.exists() ? "exists" : "missing");
    }
    if (argc >= 2)
        std::printf("first two name the same file: %s\n", Path(argv[0]) == Path(argv[1]) ? "yes" : "no");
    return 0;
}

int intern(int argc, char** argv)
{
    long words = 0;
    std::map<const InternedString*, long> uses;
    for (int i = 0; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "probe_core: cannot open %s\n", argv[i]);
            return 1;
        }
        const QByteArray text = file.readAll();
        // File names keep their case; only separators are unified.
        const InternedString* name = internString(argv[i], kInternFileName);
        std::printf("file %s (%lld bytes)\n", name->text, static_cast<long long>(text.size()));
        for (qsizetype at = 0; at < text.size();) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (!(std::isalpha(c) || c == '_')) {
                ++at;
                continue;
            }
            qsizetype end = at;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            ++uses[internString(text.constData() + at, int(end - at), kInternExact)];
            ++words;
            at = end;
        }
    }
    std::vector<std::pair<long, const InternedString*>> top;
    for (const auto& [entry, count] : uses)
        top.emplace_back(count, entry);
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("%ld identifiers, %zu distinct entries; most used:", words, uses.size());
    for (size_t i = 0; i < top.size() && i < 8; ++i)
        std::printf(" %s(%ld)", top[i].second->text, top[i].first);
    std::printf("\n");
    // Keywords fold to one entry; the same text always gives the same entry.
    const InternedString* upper = internString("MOV.W", kInternLower);
    std::printf("keyword MOV.W folded: \"%s\", same entry as mov.w: %s\n", upper->text,
                upper == internString("mov.w", kInternExact) ? "yes" : "no");
    const InternStats s = internStats();
    std::printf("table: %ld entries in %ld buckets, longest chain %ld\n", s.entries, s.buckets, s.longestChain);
    return 0;
}

int numbers(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        int64_t value = 0;
        std::string error;
        const int64_t lenient = parseInt64(argv[i]);
        if (tryParseInt64(argv[i], value, &error)) {
            const std::string thousands =
                value < 0 ? "-" + formatThousands(0 - uint64_t(value)) : formatThousands(uint64_t(value));
            const std::string hex = formatUInt64(uint64_t(value), 16);
            std::printf("%-22s = %s = 0x%s (%s)", argv[i], formatInt64(value, 10), hex.c_str(), thousands.c_str());
            if (value >= 0 && value <= 0xFFFFF) {
                char address[32];
                std::snprintf(address, sizeof address, addressFormat(), unsigned(value));
                std::printf("; as a target address %s; low byte sign-extended %s", address,
                            formatInt64(signExtend(7, value & 0xFF), 10));
            }
            std::printf("\n");
            continue;
        }
        double d = 0;
        if (tryParseDouble(argv[i], d)) {
            const std::string g = formatDouble(d, "%g");
            const std::string e = formatDouble(d, "%.3e");
            std::printf("%-22s not an integer (%s); as a double: %s = %s\n", argv[i], error.c_str(), g.c_str(),
                        e.c_str());
            continue;
        }
        std::vector<unsigned char> bytes;
        hexToBytes(argv[i], &bytes);
        std::string hex;
        bytesToHex(bytes, hex, true);
        std::printf("%-22s rejected: %s (a lenient read would give %s; as hex bytes: %s)\n", argv[i], error.c_str(),
                    formatInt64(lenient, 10), hex.c_str());
    }
    return 0;
}

int list(int argc, char** argv)
{
    QStringList items;
    for (int i = 0; i < argc; ++i)
        items << QString::fromLocal8Bit(argv[i]);
    const QString joined = joinEscapedList(items);
    std::printf("joined: %s\n", joined.toLocal8Bit().constData());
    const QStringList back = splitEscapedList(joined);
    for (const QString& item : back)
        std::printf("  item: %s\n", item.toLocal8Bit().constData());
    QStringList nonEmpty = items;
    nonEmpty.removeAll(QString());
    std::printf("round trip %s (%lld items, empty ones dropped)\n", back == nonEmpty ? "exact" : "CHANGED",
                static_cast<long long>(back.size()));
    return back == nonEmpty ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: probe_core path|intern|number|list <arguments>...\n");
        return 2;
    }
    const char* what = argv[1];
    if (!std::strcmp(what, "path")) {
        std::printf("%s %s (%s)\n", productName(), productVersion(), companyName());
        return paths(argc - 2, argv + 2);
    }
    if (!std::strcmp(what, "intern"))
        return intern(argc - 2, argv + 2);
    if (!std::strcmp(what, "number"))
        return numbers(argc - 2, argv + 2);
    if (!std::strcmp(what, "list"))
        return list(argc - 2, argv + 2);
    std::fprintf(stderr, "probe_core: unknown command %s\n", what);
    return 2;
}
