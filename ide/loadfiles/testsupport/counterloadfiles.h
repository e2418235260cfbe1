#pragma once
// The example solution built once by teskbuild into a private directory, its Counter.hex turned by
// srec_cat into S-records, TI-TXT and a binary image of 0x1100 to 0x112E, for the tests and shots
// of the load-file views.
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "testsupport/childprocess.h"
#include "testsupport/xmlfixture.h"

class CounterLoadFiles {
public:
    static CounterLoadFiles& instance()
    {
        static CounterLoadFiles program;
        return program;
    }
    QString file(const QString& name) const { return dir.path() + "/counter/Debug/" + name; }
    // Empty when every file was made.
    std::string error;

private:
    CounterLoadFiles()
    {
        copyTree(QStringLiteral(KV_SOURCE_DIR) + "/examples/solution", dir.path());
        auto run = testsupport::runProgram(dir.path().toStdString(), KV_BINARY_DIR "/bin/teskbuild",
                                           {"-config", "Debug", "counter.kvp"});
        if (run.status != 0) {
            error = "teskbuild: " + run.out + run.err;
            return;
        }
        const std::string debug = (dir.path() + "/counter/Debug").toStdString();
        const std::vector<std::vector<std::string>> conversions = {
            {"Counter.hex", "-Intel", "-o", "Counter.s19", "-Motorola"},
            {"Counter.hex", "-Intel", "-o", "Counter.txt", "-Texas_Instruments_TeXT"},
            {"Counter.hex", "-Intel", "-crop", "0x1100", "0x112E", "-offset", "-0x1100", "-o", "Counter.bin", "-Binary"},
        };
        for (const auto& args : conversions) {
            run = testsupport::runProgram(debug, "/usr/bin/srec_cat", args);
            if (run.status != 0)
                error += "srec_cat: " + run.out + run.err;
        }
    }
    QTemporaryDir dir;
};
