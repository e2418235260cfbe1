// A watch expression of 30 tokens over the debugger's fixture program (built here by azmo and lenko
// from the bin directory beside this program): each round starts an evaluation in a source and frame
// context, parses the text and evaluates it against a memory double, as the watch window does on
// every stop. Also the lexer alone over a long text, to show it stays linear.
#include <time.h>

#include <cstdio>

#include <QTemporaryDir>

#include "targets/registers/msp430registers.h"
#include "testsupport/debugger_test_support.h"
#include "testsupport/fixture_program.h"
#include "objformat/services/kvax_services.h"

namespace {

constexpr int kEvaluations = 200000;
constexpr int kRounds = 3;  // the best of each, against the noise of a shared machine
constexpr double kTarget = 50000;

// Time on this thread's CPU, so that other work on the machine does not count.
double now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    const QString failure = debuggerfixture::buildFixture(QString(), dir.path());
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "bench_debugger: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    std::shared_ptr<KVAXModule> module = loadKVAXModule(FilePath(dir.filePath("fixture.kvx")));
    debuggertest::TestEvaluator evaluator;
    evaluator.setProgram(getKVAXModuleIndex(QStringLiteral("fixture.kvx"), module));
    evaluator.memory.loadSections(*module);
    std::copy(std::begin(debuggerfixture::kRecordBytes), std::end(debuggerfixture::kRecordBytes),
              evaluator.memory.image.begin() + debuggerfixture::kRecs);
    MSP430Registers registers{false};
    registers.values[0] = debuggerfixture::kAgain;
    registers.values[5] = 2;
    DebugFrame frame(&registers, true);
    const DebugContext context{&frame, QStringLiteral("main.s43"), debuggerfixture::kLineInMain};

    const QString text = QStringLiteral("recs[1].link->x + table[idx] - (count & 0xFF) + pr->pos.y + name[1]");
    ExpressionLexer counter;
    counter.setInput(text);
    int tokens = 0;
    for (; counter.kind() != ExpressionLexer::TokEnd; counter.advance())
        ++tokens;

    double best = 1e30;
    uint64_t check = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double start = now();
        for (int i = 0; i < kEvaluations; ++i) {
            evaluator.setContext(&context);
            std::unique_ptr<Expression> tree = evaluator.parse(text);
            check += tree->evaluate().toUnsigned();
        }
        best = std::min(best, now() - start);
    }
    const double rate = kEvaluations / best;
    std::printf("expression of %d tokens: %s = %llu\n", tokens, text.toLatin1().constData(),
                (unsigned long long)(check / (kRounds * (uint64_t)kEvaluations)));
    std::printf("%-44s %10.0f per s   (target %.0f per s: %s)\n", "parse and evaluate", rate, kTarget,
                rate >= kTarget ? "met" : "NOT met");
    std::printf("%-44s %10.2f us\n", "one parse and evaluation", best / kEvaluations * 1e6);

    // The lexer over a text of a million tokens, and over ten times that.
    for (int repeat : {500000, 5000000}) {
        QString longText;
        longText.reserve(repeat * 2);
        for (int i = 0; i < repeat; ++i)
            longText += QStringLiteral("a+");
        ExpressionLexer lexer;
        const double start = now();
        lexer.setInput(longText);
        long n = 0;
        for (; lexer.kind() != ExpressionLexer::TokEnd; lexer.advance())
            ++n;
        const double seconds = now() - start;
        std::printf("lexing %8ld tokens %32s %10.1f ns per token\n", n, "", seconds / n * 1e9);
    }
    return 0;
}
