// The debugging examples of the guide: for each table of expressions on a page (the page of debug
// expressions, the getting started), the program the page shows is built with the tool chain, run
// on the simulator to the label the table names and stopped there, and every row is evaluated by
// the debugger and compared with what the page says it shows (the value in decimal and hexadecimal
// and its type, or the error).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "debugger/parserexception.h"
#include "testsupport/debug_session.h"
#include "testsupport/guitest.h"

namespace {

struct Row {
    QString expression;
    QStringList shown;  // decimal, hexadecimal, type; or the error alone
};

struct Table {
    QString program;  // the data-file of the source it runs
    QString stop;     // the label it stops at
    std::vector<Row> rows;
};

struct Page {
    std::vector<std::pair<QString, std::string>> sources;  // file name, text
    std::vector<Table> tables;
    QString error;
};

QString collapsed(QString text) { return text.simplified(); }

Page readPage(const QString& path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = QStringLiteral("cannot read ") + path;
        return page;
    }
    QXmlStreamReader xml(&file);
    Table* table = nullptr;
    Row* row = nullptr;
    int cell = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringList classes = xml.attributes().value(QLatin1String("class")).toString().split(u' ');
            if (xml.name() == QLatin1String("pre") && classes.contains(QLatin1String("file"))) {
                const QString name = xml.attributes().value(QLatin1String("data-file")).toString();
                QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                while (text.startsWith(u'\n'))
                    text.remove(0, 1);
                page.sources.emplace_back(name, text.toStdString());
            } else if (xml.name() == QLatin1String("table") && classes.contains(QLatin1String("expressions"))) {
                page.tables.push_back({xml.attributes().value(QLatin1String("data-program")).toString(),
                                       xml.attributes().value(QLatin1String("data-stop")).toString(),
                                       {}});
                table = &page.tables.back();
            } else if (table && xml.name() == QLatin1String("tr")) {
                table->rows.push_back({});
                row = &table->rows.back();
                cell = -1;
            } else if (row && xml.name() == QLatin1String("th")) {
                table->rows.pop_back();  // the heading
                row = nullptr;
            } else if (row && xml.name() == QLatin1String("td")) {
                const QString text = collapsed(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                if (++cell == 0)
                    row->expression = text;
                else
                    row->shown << text;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("table")) {
            table = nullptr;
            row = nullptr;
        }
    }
    if (xml.hasError())
        page.error = path + QStringLiteral(": ") + xml.errorString();
    return page;
}

QStringList shownBy(SymbolicDebuggerInterface& debugger, const DebugContext& context, const QString& expression)
{
    try {
        DebugValue v;
        if (!debugger.evaluate(&context, expression, &v))
            return {QStringLiteral("(nothing)")};
        return {v.toString(10), v.toString(16), QString::fromLatin1(v.typeName())};
    } catch (const ParserException& e) {
        return {e.text()};
    }
}

void checkTables(const Page& page)
{
    for (const Table& table : page.tables) {
        SCOPED_TRACE(table.program.toStdString());
        const std::string* text = nullptr;
        for (const auto& [name, source] : page.sources)
            if (name == table.program)
                text = &source;
        ASSERT_NE(text, nullptr) << "no source named " << table.program.toStdString();
        ASSERT_TRUE(table.program.endsWith(QLatin1String(".s43")));
        const std::string base = table.program.chopped(4).toStdString();
        sessiontest::SimulatorSession session(QStringLiteral(KV_BINARY_DIR "/bin"));
        const QString failure = session.build({{base.c_str(), text->c_str()}});
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        session.start();
        MSP430Debugger& debugger = *session.debugger;
        ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, table.stop, 0, false, true, 0, TargetBreakpoint::Stop, 0,
                                                   false, false),
                  nullptr)
            << table.stop.toStdString();
        debugger.goFrom(session.symbol(QStringLiteral("start")), 0);
        ASSERT_TRUE(session.pollUntilReported()) << "the program did not stop at " << table.stop.toStdString();
        DebugContext context;
        context.frame = debugger.frameAt(0);
        ASSERT_FALSE(table.rows.empty());
        for (const Row& row : table.rows)
            EXPECT_EQ(shownBy(debugger, context, row.expression).join(QStringLiteral(" | ")).toStdString(),
                      row.shown.join(QStringLiteral(" | ")).toStdString())
                << row.expression.toStdString();
    }
}

TEST(GuideExpressions, EveryRowShowsWhatThePageSays)
{
    guitest::SettingsFile settings;
    const QDir html(QStringLiteral(KV_BINARY_DIR "/html"));
    int tables = 0;
    for (const QString& name : html.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        const Page page = readPage(html.filePath(name));
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        tables += int(page.tables.size());
        checkTables(page);
    }
    EXPECT_GE(tables, 2) << "the guide's tables of expressions are gone";
}

}  // namespace
