// The XML preprocessor over Qt's document model: the input is a configuration file. It is parsed and
// walked with macro expansion on (includes point into a directory that does not exist, so no file is
// read) and written out again; then it is loaded as a file, where it may include itself ("main.xml")
// and a fixed file ("inc.xml"); and once more from a folder the includes are confined to, from which
// nothing of the fixed file outside it may reach the document.
#include "core/qt/xmlpp.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_workdir.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The run's private directory, with the fixed include in it.
std::string workDirectory()
{
    std::ofstream(fuzzwork::path("inc.xml"))
        << "<i a=\"$(A)\" kvOutside=\"1\"><ifdef name=\"B\"><b/></ifdef><define name=\"D\" value=\"d\"/></i>";
    std::filesystem::create_directories(fuzzwork::path("confined"));
    std::error_code ec;
    std::filesystem::create_symlink("../inc.xml", fuzzwork::path("confined/linked.xml"), ec);
    return fuzzwork::directory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    XmlPP pp;
    QDomDocument doc;
    QString msg;
    int line = 0, column = 0;
    if (!pp.setContent(doc, text, &msg, &line, &column))
        return 0;
    const MacroTable macros = MacroExpander::parseDefinitions({"A=$(B)", "B=x", "platform=MSP430"});
    pp.processConditionals(doc, QStringLiteral("/nonexistent-kv-fuzz/main.xml"), macros, true);
    (void)doc.toString(1);

    static const std::string dir = workDirectory();
    const std::string main = dir + "/main.xml";
    std::ofstream(main, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    XmlPP loader;
    if (loader.loadFile(QString::fromStdString(main), QStringLiteral("A=$(B);B=x"), true, &msg, &line, &column))
        (void)loader.document().toString(1);

    const std::string confinedMain = dir + "/confined/main.xml";
    std::ofstream(confinedMain, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    XmlPP confined;
    confined.confineIncludes(QString::fromStdString(dir + "/confined"));
    if (confined.loadFile(QString::fromStdString(confinedMain), QString(), false, &msg, &line, &column) &&
        confined.document().toString(1).contains(QLatin1String("kvOutside")) &&
        !text.contains(QLatin1String("kvOutside")))
        std::abort();  // an include from outside the folder was read
    return 0;
}
