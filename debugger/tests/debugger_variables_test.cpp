// Variable listing over the debugger's fixture program on the simulator: globals, locals that hide
// globals, the walk through structures, arrays and pointers as the builder answers, and the
// expression requests of the watch windows.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "debugger/parserexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"
#include "session_support.h"
#include "testsupport/initialised_data.h"

using namespace debuggerfixture;
using sessiontest::FixtureSession;
using sessiontest::RowBuilder;

namespace {

class Variables : public FixtureSession {
protected:
    void SetUp() override
    {
        FixtureSession::SetUp();
        if (HasFatalFailure())
            return;
        // The initialised data as the program's start-up would copy it, and the records.
        sessiondata::copyInitialisedData(*loadFile, *target->memory());
        target->memory()->write(kRecs, sizeof kRecordBytes, kRecordBytes);
        ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("inner"), 0, false, true, 0,
                                                   TargetBreakpoint::Stop, 0, false, false),
                  nullptr);
        debugger.goFrom(kStart, 0);
        ASSERT_TRUE(pollUntilReported());
        ASSERT_EQ(debugger.frameAt(0)->registers->pc(), kInner);
        ASSERT_GE(debugger.frameCount(), 2);
    }

    QStringList rowsOf(const QString& expression, RowBuilder& builder)
    {
        DebugContext context;
        context.frame = debugger.frameAt(0);
        builder.rows.clear();
        EXPECT_TRUE(debugger.evaluateInto(&context, expression, expression, &builder));
        return builder.rows;
    }
};

TEST_F(Variables, StructuresArraysAndPointersAsTheBuilderAnswers)
{
    RowBuilder b;
    EXPECT_EQ(rowsOf(QStringLiteral("origin"), b),
              (QStringList{"origin {", "x [(origin).x] = 3", "y [(origin).y] = 4", "}"}));
    // An array shown as three elements though it has four; main stored R5 into the first.
    b.answers[QStringLiteral("table")] = {2, 3};
    EXPECT_EQ(rowsOf(QStringLiteral("table"), b),
              (QStringList{"table {", "[0] [(table)[0]] = 2", "[1] [(table)[1]] = 20", "[2] [(table)[2]] = 30", "}"}));
    b.answers.clear();
    EXPECT_EQ(rowsOf(QStringLiteral("grid"), b),
              (QStringList{"grid {", "[0] [(grid)[0]] {", "[0] [((grid)[0])[0]] = 1", "[1] [((grid)[0])[1]] = 2",
                           "[2] [((grid)[0])[2]] = 3", "}", "[1] [(grid)[1]] {", "[0] [((grid)[1])[0]] = 4",
                           "[1] [((grid)[1])[1]] = 5", "[2] [((grid)[1])[2]] = 6", "}", "}"}));
    // A character array as a string.
    b.answers[QStringLiteral("name")] = {3, 6};
    EXPECT_EQ(rowsOf(QStringLiteral("name"), b), (QStringList{"name = hello"}));
    // A structure pointer expanded lists the pointee's fields through "->".
    b.answers[QStringLiteral("pp")] = {1, -1};
    EXPECT_EQ(rowsOf(QStringLiteral("pp"), b), (QStringList{"pp {", "x [(pp)->x] = 3", "y [(pp)->y] = 4", "}"}));
    // Collapsed, a pointer is its value.
    b.answers[QStringLiteral("pp")] = {0, -1};
    EXPECT_EQ(rowsOf(QStringLiteral("pp"), b), (QStringList{"pp = 512"}));
    // A pointer shown as an array of two records' tags.
    b.answers[QStringLiteral("pr")] = {2, 2};
    const QStringList records = rowsOf(QStringLiteral("pr"), b);
    ASSERT_GE(records.size(), 4);
    EXPECT_EQ(records[0], QStringLiteral("pr {"));
    EXPECT_EQ(records[1], QStringLiteral("[0] [(pr)[0]] {"));
    EXPECT_TRUE(records.contains(QStringLiteral("tag [((pr)[0]).tag] = 65")));
    EXPECT_TRUE(records.contains(QStringLiteral("tag [((pr)[1]).tag] = 66")));
    EXPECT_TRUE(records.contains(QStringLiteral("wide [((pr)[0]).wide] = 305419896")));
}

TEST_F(Variables, CharacterPointerStringsStopAt255Characters)
{
    // A pointer to text without a zero byte in 256 bytes: 255 characters shown.
    std::vector<uint8_t> text(300, 'z');
    target->memory()->write(0x700, (uint32_t)text.size(), text.data());
    target->memory()->writeUint16(kPr, 0x700);
    RowBuilder b;
    b.answers[QStringLiteral("(char *)pr")] = {3, -1};
    const QStringList rows = rowsOf(QStringLiteral("(char *)pr"), b);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QStringLiteral("(char *)pr = ") + QString(255, QLatin1Char('z')));
}

TEST_F(Variables, LocalsHideGlobalsAndGlobalsListInNameOrder)
{
    // azmo gives its register and constant symbols no type; main's idx (R5) gets the type of the
    // global count here, so that the walk has a typed local to list. Main's own count is a constant
    // and the global count lies outside the function scope: neither is listed.
    KVAXModuleIndex* index = debugger.moduleIndex();
    KVAXSymbol* idx = index->findSymbolInScope(QStringLiteral("idx"), kAgain);
    KVAXSymbol* global = index->findSymbol(QStringLiteral("count"));
    ASSERT_NE(idx, nullptr);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(global->type, nullptr);
    idx->type = global->type;
    RowBuilder locals;
    debugger.listLocals(debugger.frameAt(1), &locals);
    idx->type = nullptr;
    EXPECT_EQ(locals.rows, QStringList{QStringLiteral("idx = 2")});

    RowBuilder globals;
    debugger.listGlobals(debugger.frameAt(0), &globals);
    QStringList names;
    for (const QString& r : globals.rows)
        if (!r.startsWith(QLatin1Char('[')) && !r.startsWith(QLatin1Char('}')) && !r.contains(QLatin1String(" [(")))
            names << r.section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(names.contains(QStringLiteral("count")));
    EXPECT_TRUE(names.contains(QStringLiteral("origin")));
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.toStdString() < b.toStdString(); });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(globals.rows.contains(QStringLiteral("count = 7")));

    // No frame, nothing.
    RowBuilder none;
    debugger.listGlobals(nullptr, &none);
    debugger.listLocals(nullptr, &none);
    debugger.listParameters(nullptr, &none);
    EXPECT_TRUE(none.rows.isEmpty());
}

// A function's in-parameters list in their order, its out-parameters not at all; a frame outside
// every function lists nothing.
TEST_F(Variables, ParametersListInTheirOrder)
{
    KVAXModuleIndex* index = debugger.moduleIndex();
    KVAXSymbol* inner = index->functionAt(kInner, true);
    KVAXSymbol* count = index->findSymbol(QStringLiteral("count"));
    KVAXSymbol* origin = index->findSymbol(QStringLiteral("origin"));
    KVAXSymbol* table = index->findSymbol(QStringLiteral("table"));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(origin, nullptr);
    ASSERT_NE(table, nullptr);
    auto* type = new KVAXFunctionType;  // the type stays in the module's pool
    type->addInParam(count);
    type->addInParam(origin);
    type->addOutParam(table);
    KVAXType* was = inner->type;
    inner->type = type;
    RowBuilder params;
    debugger.listParameters(debugger.frameAt(0), &params);
    inner->type = was;
    EXPECT_EQ(params.rows, (QStringList{QStringLiteral("count = 7"), QStringLiteral("origin {"),
                                        QStringLiteral("x [(origin).x] = 3"), QStringLiteral("y [(origin).y] = 4"),
                                        QStringLiteral("}")}));

    std::unique_ptr<TargetRegisterInterface> outside(debugger.registersAt(kStart));
    DebugFrame frame(outside.get(), true);
    RowBuilder none;
    debugger.listParameters(&frame, &none);
    EXPECT_TRUE(none.rows.isEmpty());
}

TEST_F(Variables, WatchesEvaluateAndAssign)
{
    DebugContext context;
    context.frame = debugger.frameAt(0);
    DebugValue v;
    ASSERT_TRUE(debugger.evaluate(&context, QStringLiteral("recs[1].link->x + origin.y"), &v));
    EXPECT_EQ(v.toUnsigned(), 104u);
    debugger.assignValue(&context, QStringLiteral("table[2]"), DebugValue(77, 2));
    EXPECT_EQ(target->memory()->readUint16(kTable + 4), 77u);
    debugger.assignValue(&context, QStringLiteral("7"), DebugValue(1, 2));  // no location: nothing
    EXPECT_THROW(debugger.evaluate(&context, QStringLiteral("nosuch + 1"), &v), ParserException);
    RowBuilder b;
    EXPECT_EQ(rowsOf(QStringLiteral("count * 2"), b), (QStringList{"count * 2 = 84"}));
}

}  // namespace
