// The configuration layer at work:
//   probe_xmlpp pp <file> [macros]     the file preprocessed (attribute macros on), warnings on stderr
//   probe_xmlpp map <file> [macros]    the same through the compact model, written with indentation 2
//   probe_xmlpp expand <text> [macros] the text with its "$(name)" references expanded
//   probe_xmlpp pack <source> <package> | unpack <package> <destination>
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/qt/xmlpp.h"
#include "core/qt/xmlpp2.h"

#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

class PrintingMap : public XMLPP2 {
public:
    void warning(const QString& message) override { std::fprintf(stderr, "warning: %s\n", qPrintable(message)); }
};

int usage()
{
    std::fprintf(stderr,
                 "usage: probe_xmlpp pp|map <file> [macros] | expand <text> [macros] | "
                 "pack <source> <package> | unpack <package> <destination>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const QString arg = QString::fromLocal8Bit(argv[2]);
    const QString macros = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!std::strcmp(argv[1], "pp")) {
        XmlPP pp;
        QString msg;
        int line = 0, column = 0;
        if (!pp.loadFile(arg, macros, true, &msg, &line, &column)) {
            std::fprintf(stderr, "%s:%d:%d: error: %s\n", argv[2], line, column,
                         msg.isEmpty() ? "cannot be opened" : qPrintable(msg));
            return 1;
        }
        std::fputs(pp.document().toString(1).toUtf8().constData(), stdout);
        return 0;
    }
    if (!std::strcmp(argv[1], "map")) {
        PrintingMap map;
        if (!map.load(argv[2], argc > 3 ? argv[3] : "")) {
            std::fprintf(stderr, "%s:%d: error: %s\n", argv[2], map.errorLine + 1, map.errorText);
            return 1;
        }
        const std::vector<char> bytes = map.toBytes(2);
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return 0;
    }
    if (!std::strcmp(argv[1], "expand")) {
        const MacroTable table =
            MacroExpander::merge(macroExpander.macros(), MacroExpander::parseDefinitions(macros.split(u';')));
        std::printf("%s\n", qPrintable(MacroExpander::expand(table, arg)));
        return 0;
    }
    if (argc < 4)
        return usage();
    if (!std::strcmp(argv[1], "pack") || !std::strcmp(argv[1], "unpack")) {
        const bool pack = argv[1][0] == 'p';
        const bool ok = pack ? compressFile(arg, macros) : uncompressFile(arg, macros);
        std::printf("%s %s -> %s: %s\n", argv[1], argv[2], argv[3], ok ? "done" : "failed");
        return ok ? 0 : 1;
    }
    return usage();
}
