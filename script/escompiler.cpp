// The compile driver: programs, functions made from texts, and evaluate.
#include "script/escompiler.h"

#include "script/esruntime.h"

#include <new>

namespace {

// Compiled codes join the context's heap only when a compile succeeded.
void adopt(ESContext* c, std::vector<ESCode*>& made)
{
    for (ESCode* k : made) {
        k->gcNext = c->codes;
        c->codes = k;
        c->noteAllocation(k->byteSize());
    }
    made.clear();
}

}  // namespace

ESCode* ESCompiler::compileProgram()
{
    current = nullptr;
    auto* program = new ESCode;
    made.push_back(program);
    program->name = QStringLiteral("program");
    currentCode = program;
    std::vector<ESNode*> list = parseStatementList(T_EOF);
    for (ESFunctionInfo* fn : toGenerate)
        generateFunction(this, c, fn);
    generateProgram(this, c, program, list);
    toGenerate.clear();
    nodes.clear();
    adopt(c, made);
    return program;
}

ESObject* ESCompiler::compileFunction(const QString& parameters, const QString& body)
{
    functions.emplace_back();
    ESFunctionInfo* fn = &functions.back();
    fn->code = new ESCode;
    made.push_back(fn->code);
    fn->code->name = QStringLiteral("anonymous");
    current = fn;
    currentCode = fn->code;
    setSource(parameters);
    if (peekToken() != T_EOF) {
        for (;;) {
            const int t = nextToken();
            if (t != T_NAME)
                syntaxError(QStringLiteral("expected ") + tokenName(T_NAME) + QStringLiteral(" found ") + tokenName(t));
            declareVariable(tokenAtom, Parameter | DontDelete, true);
            const int n = nextToken();
            if (n == T_EOF)
                break;
            if (n != ',')
                syntaxError(QStringLiteral("expected ") + tokenName(',') + QStringLiteral(" found ") + tokenName(n));
        }
    }
    setSource(body);
    functionDepth = 1;
    ESNode* seq = node(N_SEQ);
    seq->list = parseStatementList(T_EOF);
    fn->body = seq;
    for (ESFunctionInfo* inner : toGenerate)
        generateFunction(this, c, inner);
    generateFunction(this, c, fn);
    toGenerate.clear();
    ESCode* code = fn->code;
    adopt(c, made);
    ESObject* f = newFunctionObject(c, code, c->scopeChain);
    f->value = ESValue("anonymous");
    return f;
}

ESObject* newFunctionObject(ESContext* c, ESCode* code, ESObject* scope)
{
    ESObject* f = c->newObject(c->functionPrototype, c->functionClass);
    auto* k = new ESClosure;
    k->parameterCount = code->parameterCount;
    k->localCount = code->localCount;
    k->code = code;
    k->scope = scope;
    f->callCode = k;
    f->constructCode = k;
    appendProperty(c, f, esNames().length, DontEnum | DontDelete, ESValue::makeNumber(code->parameterCount));
    ESObject* proto = c->newObject(c->objectPrototype, c->objectClass);
    appendProperty(c, f, esNames().prototype, DontDelete, ESValue::makeObject(proto));
    appendProperty(c, proto, esNames().constructor, DontEnum, ESValue::makeObject(f));
    return f;
}

ESCompletion ESContext::evaluate(const QString& source)
{
    CurrentContextScope current(this);
    if (runDepth == 0) {
        stopping = false;
        interruptPending = false;
    }
    ++runDepth;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{runDepth};
    try {
        ESCode* code;
        {
            ESCompiler compiler(this);
            compiler.setSource(source);
            code = compiler.compileProgram();
        }
        return ESCompletion(ESCompletion::Normal, run(code));
    } catch (const ESException& e) {
        return ESCompletion(ESCompletion::Throw, e.value);
    } catch (const std::bad_alloc&) {
        // The compiler's own memory: the run loop turns a script's failures into errors itself.
        return ESCompletion(ESCompletion::Throw, outOfMemory(*this));
    }
}
