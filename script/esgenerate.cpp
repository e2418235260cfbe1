// The code generator: walks the tree of a function or program and appends its code words.
// Convention: an expression generated for its value pushes exactly one value (the previous
// accumulator) and leaves its value in the accumulator; for its effects it leaves both as found.
// Statements leave both as found.
#include "script/es_limits.h"
#include "script/escompiler.h"
#include "script/esruntime.h"

namespace {

// Where a name was found. index is a property slot of the global object for Global, a position in
// the code's variables for Arg, and that position less parameterCount for Local: with 2
// parameters, variables[2] is Local 0. Dynamic has no index and is looked up by name at run time.
struct Ref {
    enum Kind { Global, Arg, Local, Dynamic } kind = Global;
    uint32_t index = 0;
    ESAtom* name = nullptr;
};

// An enclosing region that a jump out of it must clean up after.
struct Region {
    enum Kind { Statement, With, Catch, Try } kind = Statement;
    ESNode* node = nullptr;
    ESNode* finally = nullptr;  // Try: the finally block, if any
};

}  // namespace

// Generates the code of one function, or of a program when fn is null. Expressions and statements
// recurse over the tree, names go through resolve(), and forward jumps are emitted with a
// placeholder and patched once the target is known. Jumps that leave a statement consult regions,
// which mirrors the nesting of the code being generated.
struct ESGenerator {
    ESGenerator(ESCompiler* compiler, ESContext* c, ESFunctionInfo* fn, ESCode* code)
        : compiler(compiler), c(c), fn(fn), code(code)
    {
    }
    ESCompiler* compiler;
    ESContext* c;
    ESFunctionInfo* fn;
    ESCode* code;
    // 1 or 2; a function whose flags demand it is generated a second time, and only the first pass
    // may declare `arguments`.
    int pass = 1;
    // Number of scope objects, from `with` or catch, around the current point. Above 0, names
    // cannot be bound while generating.
    int withDepth = 0;
    std::vector<Region> regions;
    int line = 0;

    // Never returns, and callers count on it: they go on as if the bad case had been ruled out.
    [[noreturn]] void error(const QString& text)
    {
        c->currentLine = compiler->line;
        c->pc = nullptr;
        c->throwError(ESErrorKind::SyntaxError, text);
    }

    // The words of this generator pass through here, so the size limit is checked before each
    // append. The result is the word's position, which jump() hands out for patching.
    uint32_t emitWord(uint32_t w)
    {
        if (code->code.size() >= kMaxCodeWords)
            error(QStringLiteral("program too large"));
        return code->emitWord(w, line);
    }
    void op(ESOp o) { emitWord(o); }
    void op(ESOp o, uint32_t a)
    {
        emitWord(o);
        emitWord(a);
    }
    void op(ESOp o, uint32_t a, uint32_t b)
    {
        emitWord(o);
        emitWord(a);
        emitWord(b);
    }
    uint32_t here() const { return code->length(); }
    // Returns the position of the operand, not of the instruction. With the opcode at word 10 the
    // placeholder is word 11; a patchHere(11) when the code is 20 words long stores 20 there.
    // Targets are absolute.
    uint32_t jump(ESOp o)
    {
        emitWord(o);
        return emitWord(0xFFFFFFFFu);
    }
    void patch(uint32_t at, uint32_t target) { code->code[at] = target; }
    void patchHere(uint32_t at) { patch(at, here()); }
    // Emptying the list matters for nodes generated more than once, such as a finally block: each
    // copy must collect and patch its own jumps.
    void patchAll(std::vector<uint32_t>& list, uint32_t target)
    {
        for (uint32_t at : list)
            patch(at, target);
        list.clear();
    }

    // Code that looks a variable up by name needs it in an activation, and the lookup may end in
    // this function or in one around it, so the whole parent chain is flagged. A program has no
    // function and is left alone.
    void markActivation()
    {
        if (!fn)
            return;
        for (ESFunctionInfo* f = fn; f; f = f->parent)
            f->code->activation = true;
    }

    static int findVariable(ESCode* k, ESAtom* name)
    {
        for (size_t i = 0; i < k->variables.size(); ++i)
            if (k->variables[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    // Binds a name in order of nearness: a surrounding `with` or catch scope, the function's own
    // variables, those of the functions around it, then the global object. The first two run-time
    // cases also flag the activations that the lookup by name will need.
    Ref resolve(ESAtom* name)
    {
        Ref r;
        r.name = name;
        // `arguments` becomes a local on its first use, unless a variable already has that name.
        // This comes before the scope test, so it is declared even when used inside a `with`; the
        // second pass finds it in variables.
        if (fn && pass == 1 && name == esNames().arguments && findVariable(code, name) < 0)
            declareLocal(name, DontEnum);
        if (withDepth > 0) {
            markActivation();
            r.kind = Ref::Dynamic;
            return r;
        }
        if (fn) {
            const int p = findVariable(code, name);
            if (p >= 0) {
                if (code->variables[static_cast<size_t>(p)].flags & Parameter) {
                    r.kind = Ref::Arg;
                    r.index = static_cast<uint32_t>(p);
                } else {
                    r.kind = Ref::Local;
                    r.index = static_cast<uint32_t>(p - code->parameterCount);
                }
                return r;
            }
            // A variable of an outer function is not reached by index from here: it is read by
            // name through the scope chain, which is why the activations are flagged.
            for (ESFunctionInfo* f = fn->parent; f; f = f->parent)
                if (findVariable(f->code, name) >= 0) {
                    markActivation();
                    r.kind = Ref::Dynamic;
                    return r;
                }
            if (fn->dynamicScope) {
                r.kind = Ref::Dynamic;
                return r;
            }
        }
        // An unknown global gets a property now, so that the code can hold its slot number.
        // Generated code embeds these numbers, so the global's existing properties must keep their
        // slots.
        int slot = c->global->find(name);
        if (slot < 0) {
            appendProperty(c, c->global, name, 0, ESValue());
            slot = static_cast<int>(c->global->propertyCount - 1);
        }
        r.kind = Ref::Global;
        r.index = static_cast<uint32_t>(slot);
        return r;
    }

    // Appends behind the parameters, which must stay first in variables: Arg and Local indexes are
    // both worked out from that order.
    void declareLocal(ESAtom* name, uint32_t flags)
    {
        ESProperty e;
        e.name = name;
        e.flags = flags;
        code->addName(name);
        code->variables.push_back(e);
        ++code->localCount;
    }

    uint32_t nameIndex(ESAtom* a) { return code->addName(a); }

    // Chooses the instruction for the kind of variable, and the am or lm form once the code has an
    // activation. The flag may be raised halfway through a pass, leaving both forms mixed;
    // generateFunction then starts over. Callers handle Dynamic first, as it has no form here.
    ESOp pick(const Ref& r, ESOp g, ESOp a, ESOp am, ESOp l, ESOp lm)
    {
        switch (r.kind) {
        case Ref::Global: return g;
        case Ref::Arg: return code->activation ? am : a;
        case Ref::Local: return code->activation ? lm : l;
        default: return g;
        }
    }

    void load(const Ref& r)
    {
        if (r.kind == Ref::Dynamic)
            op(OP_GETW, nameIndex(r.name));
        else
            op(pick(r, OP_GETG, OP_GETA, OP_GETAM, OP_GETL, OP_GETLM), r.index);
    }
    // Consumes the value: a caller that still wants it must emit OP_DUP first.
    void store(const Ref& r)
    {
        if (r.kind == Ref::Dynamic)
            op(OP_PUTW, nameIndex(r.name));
        else
            op(pick(r, OP_PUTG, OP_PUTA, OP_PUTAM, OP_PUTL, OP_PUTLM), r.index);
    }

    // Relies on the compound assignment tokens being numbered without a gap from T_ANDASSIGN to
    // T_MODASSIGN.
    static bool isAssign(int k) { return k == '=' || (k >= T_ANDASSIGN && k <= T_MODASSIGN); }

    // Whether evaluating the expression can do anything observable: only literals, names, `this`
    // and function expressions (and !, typeof and void of such) cannot, since every operator may call
    // a valueOf or toString of the script's and a property read may throw.
    static bool hasEffects(const ESNode* n)
    {
        if (!n)
            return false;
        switch (n->kind) {
        case T_NUMBER:
        case T_STRING:
        case T_NAME:
        case T_THIS:
        case T_TRUE:
        case T_FALSE:
        case T_NULL:
        case N_ELISION:
        case T_FUNCTION: return false;
        case '!':
        case T_TYPEOF:
        case T_VOID: return hasEffects(n->a);
        case ',':
        case T_ANDAND:
        case T_OROR:
        // Operands a node does not have are null and count as free of effects, so two- and
        // three-operand nodes can share this line.
        case '?': return hasEffects(n->a) || hasEffects(n->b) || hasEffects(n->c);
        default: return true;
        }
    }

    // Serves plain and compound operators alike: `+` and `+=` both give OP_ADD. OP_COUNT means
    // that the node is no binary operator.
    static ESOp binaryOp(int k)
    {
        switch (k) {
        case '+':
        case T_ADDASSIGN: return OP_ADD;
        case '-':
        case T_SUBASSIGN: return OP_SUB;
        case '*':
        case T_MULASSIGN: return OP_MUL;
        case '/':
        case T_DIVASSIGN: return OP_DIV;
        case '%':
        case T_MODASSIGN: return OP_MOD;
        case '&':
        case T_ANDASSIGN: return OP_BITAND;
        case '|':
        case T_ORASSIGN: return OP_BITOR;
        case '^':
        case T_XORASSIGN: return OP_BITXOR;
        case T_SHL:
        case T_SHLASSIGN: return OP_SHL;
        case T_SHR:
        case T_SHRASSIGN: return OP_SHR;
        case T_USHR:
        case T_USHRASSIGN: return OP_USHR;
        case T_EQ: return OP_EQ;
        case T_NE: return OP_NE;
        case '<': return OP_LT;
        case T_LE: return OP_LE;
        case '>': return OP_GT;
        case T_GE: return OP_GE;
        default: return OP_COUNT;
        }
    }

    void numberConstant(double d)
    {
        // -0 compares equal to 0, so the sign bit is tested to keep it out of OP_NUM_0; it goes to
        // the constant pool. NaN equals nothing and ends up there too.
        if (d == 0 && !std::signbit(d))
            op(OP_NUM_0);
        else if (d == 1)
            op(OP_NUM_1);
        else if (d == 2)
            op(OP_NUM_2);
        else if (d == 3)
            op(OP_NUM_3);
        else if (d == 4)
            op(OP_NUM_4);
        else if (d == -1)
            op(OP_NUM_M1);
        else
            op(OP_NUM, code->addNumber(d));
    }

    // For instructions that leave a result whether or not it is needed: removes it when the
    // expression is generated for its effects.
    void drop(bool want)
    {
        if (!want)
            op(OP_DROP);
    }

    // ---- expressions

    void expr(ESNode* n, bool want)
    {
        if (!n) {
            if (want)
                op(OP_UNDEFINED);
            return;
        }
        // The literal and name cases of exprInner count on this test: they push without a drop, so
        // they must not be reached when no value is wanted.
        if (!want && !hasEffects(n))
            return;
        const int saved = line;
        line = n->line;
        exprInner(n, want);
        // Restored so that words the parent emits after this operand carry the parent's line.
        line = saved;
    }

    void exprInner(ESNode* n, bool want)
    {
        const int k = n->kind;
        switch (k) {
        case T_NUMBER: numberConstant(n->number); return;
        case T_STRING: op(OP_STR, nameIndex(n->name)); return;
        case T_NAME: load(resolve(n->name)); return;
        case T_THIS: op(OP_THIS); return;
        case T_TRUE: op(OP_TRUE); return;
        case T_FALSE: op(OP_FALSE); return;
        case T_NULL: op(OP_NULL); return;
        case N_ELISION: op(OP_UNDEFINED); return;
        case '.':
            expr(n->a, true);
            op(OP_GETF, nameIndex(n->name), 0);
            drop(want);
            return;
        case '[':
            expr(n->a, true);
            expr(n->b, true);
            op(OP_GETX);
            drop(want);
            return;
        case ',':
            expr(n->a, false);
            expr(n->b, want);
            if (want && !n->b)
                op(OP_UNDEFINED);
            return;
        case T_ANDAND:
        case T_OROR: {
            expr(n->a, true);
            // The jump keeps the left value as the result. When it is not taken, the instruction
            // has to discard that value, since the right side pushes its own and both paths must
            // meet with exactly one.
            const uint32_t j = jump(k == T_ANDAND ? OP_LOGAND : OP_LOGOR);
            expr(n->b, true);
            patchHere(j);
            drop(want);
            return;
        }
        // Both branches are generated for their value even if it is unwanted, so that they meet at
        // the same stack depth and a single drop serves both.
        case '?': {
            expr(n->a, true);
            const uint32_t toElse = jump(OP_JF);
            expr(n->b, true);
            const uint32_t toEnd = jump(OP_J);
            patchHere(toElse);
            expr(n->c, true);
            patchHere(toEnd);
            drop(want);
            return;
        }
        case '!':
        case '~':
        case N_NEG:
        case N_POS:
        case T_TYPEOF:
            expr(n->a, true);
            op(k == '!' ? OP_LOGNOT : k == '~' ? OP_BITNOT : k == N_NEG ? OP_NEG : k == N_POS ? OP_POS : OP_TYPEOF);
            drop(want);
            return;
        case T_VOID:
            // An operand without effects is not evaluated at all: `void 0` becomes a lone
            // OP_UNDEFINED. Otherwise the operand runs and OP_VOID replaces its value.
            if (!hasEffects(n->a)) {
                if (want)
                    op(OP_UNDEFINED);
                return;
            }
            expr(n->a, want);
            if (want)
                op(OP_VOID);
            return;
        case '=': assign(n, want); return;
        case T_INC:
        case T_DEC:
        case N_POSTINC:
        case N_POSTDEC: increment(n, want); return;
        case T_DELETE: deleteExpr(n, want); return;
        case N_CALL:
            call(n);
            drop(want);
            return;
        case T_NEW:
            expr(n->a, true);
            // number serves as a flag here: nonzero selects the form with an argument count, even
            // when the list is empty.
            if (n->number != 0) {
                args(n->list);
                op(OP_NEWA, static_cast<uint32_t>(n->list.size()));
            } else {
                op(OP_NEW);
            }
            drop(want);
            return;
        case T_FUNCTION:
            op(OP_CLOSURE, n->fn->childIndex);
            drop(want);
            return;
        // Holes push undefined like any element, so positions are kept: `[1,,2]` pushes three
        // values and emits OP_MKARRAY 3.
        case N_ARRAY:
            for (ESNode* e : n->list)
                expr(e, true);
            op(OP_MKARRAY, static_cast<uint32_t>(n->list.size()));
            drop(want);
            return;
        case N_OBJECT:
            op(OP_NEWOBJ);
            for (ESNode* p : n->list) {
                expr(p->a, true);
                // Consumes the property's value and must leave the object in the accumulator for
                // the next property.
                op(OP_INITF, nameIndex(p->name));
            }
            drop(want);
            return;
        default: break;
        }
        // Plain `=` was handled in the switch, so only compound forms arrive here.
        if (isAssign(k)) {
            compoundAssign(n, want);
            return;
        }
        const ESOp b = binaryOp(k);
        if (b == OP_COUNT)
            error(QStringLiteral("compiler error: unknown node ") + ESCompiler::tokenName(k));
        expr(n->a, true);
        expr(n->b, true);
        op(b);
        drop(want);
    }

    // Pushes the arguments from left to right, one value each; the count in the call instruction
    // must equal the length of this list.
    void args(const std::vector<ESNode*>& list)
    {
        for (ESNode* a : list)
            expr(a, true);
    }

    // The form of the callee picks the instruction. A plain name pushes nothing: the call
    // instruction reads the variable itself, after the arguments have run. Member calls push the
    // object, and a computed key, below the arguments, while another kind of callee is evaluated
    // to a value that lies below them.
    void call(ESNode* n)
    {
        ESNode* callee = n->a;
        const auto count = static_cast<uint32_t>(n->list.size());
        if (callee->kind == T_NAME) {
            const Ref r = resolve(callee->name);
            args(n->list);
            if (r.kind == Ref::Dynamic)
                op(OP_CALLW, nameIndex(r.name), count);
            else
                op(pick(r, OP_CALLG, OP_CALLA, OP_CALLAM, OP_CALLL, OP_CALLLM), r.index, count);
        } else if (callee->kind == '.') {
            expr(callee->a, true);
            args(n->list);
            // Written word by word because op() takes at most two operands and this instruction
            // has three.
            emitWord(OP_CALLF);
            emitWord(nameIndex(callee->name));
            emitWord(count);
            emitWord(0);
        } else if (callee->kind == '[') {
            expr(callee->a, true);
            expr(callee->b, true);
            args(n->list);
            op(OP_CALLX, count);
        } else {
            expr(callee, true);
            args(n->list);
            op(OP_CALLV, count);
        }
    }

    void assign(ESNode* n, bool want)
    {
        ESNode* t = n->a;
        if (t->kind == T_NAME) {
            const Ref r = resolve(t->name);
            expr(n->b, true);
            // store() consumes the value, so a copy is made for the surrounding expression. In `a
            // = b = 1` the inner assignment duplicates, the outer one, as a statement, does not.
            if (want)
                op(OP_DUP);
            store(r);
        } else if (t->kind == '.') {
            // Object, then key if computed, then right side: this is both the order of evaluation
            // and the stack layout the put instruction expects. The put leaves the assigned value,
            // hence the drop.
            expr(t->a, true);
            expr(n->b, true);
            op(OP_PUTF, nameIndex(t->name), 0);
            drop(want);
        } else if (t->kind == '[') {
            expr(t->a, true);
            expr(t->b, true);
            expr(n->b, true);
            op(OP_PUTX);
            drop(want);
        } else {
            error(QStringLiteral("invalid assignment target"));
        }
    }

    // Evaluates the target's object and key once. For `o.x += 2` the stack goes from o, to o and
    // the old value, to o, old and 2, to o and the sum, and OP_PUTFK then leaves just the sum. The
    // get forms used here must therefore keep the object, and the key, underneath.
    void compoundAssign(ESNode* n, bool want)
    {
        ESNode* t = n->a;
        const ESOp b = binaryOp(n->kind);
        if (t->kind == T_NAME) {
            const Ref r = resolve(t->name);
            load(r);
            expr(n->b, true);
            op(b);
            if (want)
                op(OP_DUP);
            store(r);
        } else if (t->kind == '.') {
            expr(t->a, true);
            op(OP_GETFK, nameIndex(t->name));
            expr(n->b, true);
            op(b);
            op(OP_PUTFK, nameIndex(t->name));
            drop(want);
        } else if (t->kind == '[') {
            expr(t->a, true);
            expr(t->b, true);
            op(OP_GETXK);
            expr(n->b, true);
            op(b);
            op(OP_PUTXK);
            drop(want);
        } else {
            error(QStringLiteral("invalid assignment target"));
        }
    }

    void increment(ESNode* n, bool want)
    {
        const bool post = n->kind == N_POSTINC || n->kind == N_POSTDEC;
        const bool dec = n->kind == T_DEC || n->kind == N_POSTDEC;
        ESNode* t = n->a;
        // Bit 0 selects the old value as result, bit 1 counts down: `++o.x` gives 0, `o.x++` 1,
        // `--o.x` 2 and `o.x--` 3.
        const uint32_t mode = (post ? 1u : 0u) | (dec ? 2u : 0u);
        if (t->kind == T_NAME) {
            const Ref r = resolve(t->name);
            // The name is passed as a string value, and the result is left even if unwanted,
            // unlike with the indexed forms below.
            if (r.kind == Ref::Dynamic) {
                op(OP_STR, nameIndex(r.name));
                op(post ? (dec ? OP_POSTDECX : OP_POSTINCX) : (dec ? OP_PREDECX : OP_PREINCX));
                drop(want);
                return;
            }
            const ESOp o = dec ? pick(r, OP_DECG, OP_DECA, OP_DECAM, OP_DECL, OP_DECLM)
                               : pick(r, OP_INCG, OP_INCA, OP_INCAM, OP_INCL, OP_INCLM);
            // The indexed increments leave nothing on the stack, so a wanted result is loaded
            // separately: before the change for postfix, after it for prefix. OP_POS makes the old
            // value a number: with s = "5", `s++` yields 5 and not "5".
            if (post && want) {
                load(r);
                op(OP_POS);
            }
            op(o, r.index);
            if (!post && want)
                load(r);
        } else if (t->kind == '.') {
            expr(t->a, true);
            op(OP_INCF, nameIndex(t->name), mode);
            drop(want);
        } else if (t->kind == '[') {
            expr(t->a, true);
            expr(t->b, true);
            op(OP_INCX, mode);
            drop(want);
        } else {
            error(QStringLiteral("invalid increment operand"));
        }
    }

    void deleteExpr(ESNode* n, bool want)
    {
        ESNode* t = n->a;
        if (t->kind == T_NAME) {
            const Ref r = resolve(t->name);
            // A variable bound to a slot is never deleted: the answer is a constant false and the
            // variable is not touched.
            if (r.kind != Ref::Dynamic) {
                if (want)
                    op(OP_FALSE);
                return;
            }
            op(OP_DELETEW, nameIndex(r.name));
            drop(want);
        } else if (t->kind == '.') {
            expr(t->a, true);
            // The name becomes a string key, so that `delete o.x` and `delete o["x"]` share one
            // instruction.
            op(OP_STR, nameIndex(t->name));
            op(OP_DELETEX);
            drop(want);
        } else if (t->kind == '[') {
            expr(t->a, true);
            expr(t->b, true);
            op(OP_DELETEX);
            drop(want);
        } else {
            // Anything else is evaluated for its effects only, and the result is true.
            expr(t, false);
            if (want)
                op(OP_TRUE);
        }
    }

    // Emits a jump taken when the condition has the given truth value and adds it to list, which
    // the caller must patch. A missing condition counts as true: it gives a plain jump for
    // whenTrue and no code otherwise, as `for (;;)` needs.
    void condJump(ESNode* cond, bool whenTrue, std::vector<uint32_t>& list)
    {
        if (!cond) {
            if (whenTrue)
                list.push_back(jump(OP_J));
            return;
        }
        // Comparison and jump in one instruction, with both operands left to OP_JLT. Only the jump
        // on true has this form.
        if (whenTrue && cond->kind == '<') {
            expr(cond->a, true);
            expr(cond->b, true);
            list.push_back(jump(OP_JLT));
            return;
        }
        expr(cond, true);
        list.push_back(jump(whenTrue ? OP_JT : OP_JF));
    }

    // ---- statements

    void statements(const std::vector<ESNode*>& list, bool want)
    {
        if (list.empty()) {
            if (want)
                op(OP_UNDEFINED);
            return;
        }
        // Only the last statement can supply the value: for `1; 2;` the first emits nothing and
        // the second pushes 2.
        for (size_t i = 0; i < list.size(); ++i)
            statement(list[i], want && i + 1 == list.size());
    }

    void statement(ESNode* n, bool want)
    {
        if (!n) {
            if (want)
                op(OP_UNDEFINED);
            return;
        }
        const int saved = line;
        line = n->line;
        // Pushed before the body is generated, so that a break inside can find this statement.
        regions.push_back({Region::Statement, n, nullptr});
        const bool valued = statementInner(n, want);
        regions.pop_back();
        // Breaks arrive without a value, so they must land before the OP_UNDEFINED that supplies
        // one.
        patchAll(n->breaks, here());
        if (want && !valued)
            op(OP_UNDEFINED);
        line = saved;
    }

    // Returns whether the statement left its own value (when one was wanted).
    bool statementInner(ESNode* n, bool want)
    {
        switch (n->kind) {
        case N_SEQ: statements(n->list, want); return true;
        case T_IF: {
            expr(n->a, true);
            const uint32_t toElse = jump(OP_JF);
            statement(n->b, want);
            // When a value is wanted, both paths must push one, so a missing else is generated as
            // a null statement, which pushes undefined.
            if (n->c || want) {
                const uint32_t toEnd = jump(OP_J);
                patchHere(toElse);
                statement(n->c, want);
                patchHere(toEnd);
            } else {
                patchHere(toElse);
            }
            return true;
        }
        case T_WHILE: {
            const uint32_t top = here();
            // The exit is recorded as a break of the loop, and statement() patches it to the first
            // word after the loop.
            condJump(n->a, false, n->breaks);
            statement(n->b, false);
            pollJump(top);
            patchAll(n->continues, top);
            return false;
        }
        case T_DO: {
            const uint32_t top = here();
            statement(n->a, false);
            const uint32_t cond = here();
            expr(n->b, true);
            op(OP_JT, top);
            // continue goes to the condition, not to the top, so the test is still made.
            patchAll(n->continues, cond);
            return false;
        }
        // Laid out as init, jump to test, body, update, test, so a turn costs one jump at its end.
        // continue lands on the update, and the opening jump skips the update before the first
        // test.
        case T_FOR: {
            expr(n->a, false);
            const uint32_t toTest = jump(OP_J);
            const uint32_t body = here();
            statement(n->d, false);
            const uint32_t update = here();
            expr(n->c, false);
            patchHere(toTest);
            std::vector<uint32_t> toBody;
            condJump(n->b, true, toBody);
            patchAll(toBody, body);
            patchAll(n->continues, update);
            return false;
        }
        case N_FORIN: forIn(n); return false;
        case T_WITH:
            // The object is evaluated before withDepth is raised, since its names belong to the
            // outside scope. Only the body sees the new one.
            expr(n->a, true);
            op(OP_WITH);
            markActivation();
            ++withDepth;
            regions.push_back({Region::With, n, nullptr});
            statement(n->b, false);
            regions.pop_back();
            --withDepth;
            op(OP_ENDWITH);
            return false;
        case T_RETURN:
            if (n->a)
                expr(n->a, true);
            else
                op(OP_UNDEFINED);
            // The return value is already in the accumulator. The clean-up, finally blocks
            // included, is made of statements and instructions that leave it as found, so it is
            // still there for OP_RET.
            cleanupTo(0);
            op(OP_RET);
            return false;
        case T_SWITCH: switchStatement(n); return false;
        case N_LABEL: statement(n->a, false); return false;
        case T_BREAK:
        case T_CONTINUE: breakContinue(n); return false;
        case T_THROW:
            expr(n->a, true);
            op(OP_THROW);
            return false;
        case N_TRY: tryStatement(n); return false;
        // A declaration runs for its effects only; returning false makes statement() push
        // undefined if a value was wanted.
        default: expr(n, want && !n->declaration); return !n->declaration;
        }
    }

    // A backward jump; the interpreter polls and may collect there.
    void pollJump(uint32_t target) { op(OP_J, target); }

    void forIn(ESNode* n)
    {
        ESNode* target = n->a;
        // In `for (var x = 1 in o)` the initialiser runs once, ahead of the loop, and the loop
        // then assigns to x.
        if (target->kind == '=' && target->a->kind == T_NAME) {
            expr(target, false);
            target = target->a;
        }
        if (target->kind != T_NAME && target->kind != '.' && target->kind != '[')
            error(QStringLiteral("invalid for-in target"));
        // The enumerator lives in a hidden variable, not on the stack, so the body runs at the
        // statement's own depth. Each loop needs its own name because nested loops keep several
        // enumerators at once. A program has no locals and uses a global slot.
        ESAtom* temp = compiler->newName();
        Ref t;
        if (fn) {
            declareLocal(temp, DontEnum | DontDelete);
            t = resolve(temp);
        } else {
            appendProperty(c, c->global, temp, DontEnum | DontDelete, ESValue());
            t.kind = Ref::Global;
            t.index = c->global->propertyCount - 1;
        }
        expr(n->b, true);
        op(OP_ENUM);
        store(t);
        const uint32_t toNext = jump(OP_J);
        // OP_NEXT jumps here with the next name as a value, which the store to the target consumes
        // before the body runs.
        const uint32_t body = here();
        if (target->kind == T_NAME) {
            store(resolve(target->name));
        } else if (target->kind == '.') {
            expr(target->a, true);
            // The name was pushed before the object, the reverse of an ordinary assignment, so
            // this takes a different instruction from OP_PUTF.
            op(OP_PUTFV, nameIndex(target->name));
        } else {
            expr(target->a, true);
            expr(target->b, true);
            op(OP_PUTXV);
        }
        statement(n->d, false);
        // The first entry and every continue land on the same load of the enumerator, so OP_NEXT
        // alone decides whether another turn follows.
        patchHere(toNext);
        patchAll(n->continues, here());
        load(t);
        op(OP_NEXT, body);
    }

    // All tests come first, then all bodies. The switch value stays on the stack during the tests
    // and is copied for each; OP_JT_DROP removes it on a match and the OP_DROP after the last test
    // otherwise, so the bodies start with nothing left over.
    void switchStatement(ESNode* n)
    {
        expr(n->a, true);
        std::vector<uint32_t> entries(n->list.size(), 0);
        ESNode* defaultClause = nullptr;
        for (size_t i = 0; i < n->list.size(); ++i) {
            ESNode* clause = n->list[i];
            if (clause->kind == T_DEFAULT) {
                defaultClause = clause;
                continue;
            }
            op(OP_DUP);
            expr(clause->b, true);
            op(OP_IDENTITY);
            entries[i] = jump(OP_JT_DROP);
        }
        op(OP_DROP);
        // Reached only when no case matched, so a default written first still waits for the later
        // cases to be tested.
        const uint32_t toDefault = jump(OP_J);
        // Bodies are emitted in source order with no jump between them, which gives fall-through,
        // the default clause included.
        for (size_t i = 0; i < n->list.size(); ++i) {
            ESNode* clause = n->list[i];
            if (clause == defaultClause)
                patchHere(toDefault);
            else
                patchHere(entries[i]);
            for (ESNode* s : clause->list)
                statement(s, false);
        }
        // With no match and no default the jump leaves the switch just as a break does.
        if (!defaultClause)
            n->breaks.push_back(toDefault);
    }

    static bool isLoop(const ESNode* n)
    {
        return n->kind == T_WHILE || n->kind == T_FOR || n->kind == N_FORIN || n->kind == T_DO;
    }

    // Emits what leaving every region above `level` needs (innermost first).
    void cleanupTo(size_t level)
    {
        // With 3 regions and level 1 this visits 2, then 1. Regions stay on the list afterwards,
        // because the code following the jump is still inside them.
        for (size_t i = regions.size(); i-- > level;) {
            const Region& r = regions[i];
            if (r.kind == Region::With || r.kind == Region::Catch) {
                op(OP_ENDWITH);
            } else if (r.kind == Region::Try) {
                // The handler goes before the finally code runs, so an exception thrown there
                // reaches the next one out.
                op(OP_POPTRY);
                if (r.finally) {
                    // The finally block is generated inline as if it stood outside the try. With
                    // the inner regions still listed, a return or break inside it would clean up
                    // this same try again and generate the block without end.
                    std::vector<Region> saved(regions.begin() + static_cast<std::ptrdiff_t>(i), regions.end());
                    regions.resize(i);
                    const int savedWith = withDepth;
                    // Names in the block must resolve as they do outside the try, so scopes opened
                    // inside it are not counted.
                    for (const Region& s : saved)
                        if (s.kind == Region::With || s.kind == Region::Catch)
                            --withDepth;
                    statement(r.finally, false);
                    withDepth = savedWith;
                    regions.insert(regions.end(), saved.begin(), saved.end());
                }
            }
        }
    }

    void breakContinue(ESNode* n)
    {
        const bool isBreak = n->kind == T_BREAK;
        // regions.back() is this statement itself.
        const size_t self = regions.size() - 1;
        size_t target = SIZE_MAX;
        if (!n->name) {
            for (size_t i = self; i-- > 0;) {
                const Region& r = regions[i];
                if (r.kind != Region::Statement)
                    continue;
                // A switch is a target for break only; a continue inside it passes on to the loop
                // around it.
                if (isLoop(r.node) || (isBreak && r.node->kind == T_SWITCH)) {
                    target = i;
                    break;
                }
            }
            if (target == SIZE_MAX) {
                if (isBreak)
                    error(QStringLiteral("'break' not in a 'for' or 'while' loop"));
                return;
            }
        } else {
            for (size_t i = self; i-- > 0;) {
                const Region& r = regions[i];
                if (r.kind == Region::Statement && r.node->kind == N_LABEL && r.node->name == n->name) {
                    // Steps over stacked labels to the statement they name: in `a: b: while (x)
                    // continue a;` the target is the loop. For `a: break a;` it is the break
                    // itself, whose own list is then patched right after it.
                    size_t k = i + 1;
                    while (k < self && regions[k].kind == Region::Statement && regions[k].node->kind == N_LABEL)
                        ++k;
                    target = k;
                    break;
                }
            }
            if (target == SIZE_MAX)
                error(QStringLiteral("can't find label ") + n->name->text());
            if (!isBreak && (regions[target].kind != Region::Statement || !isLoop(regions[target].node)))
                error(QStringLiteral("labeled 'continue' doesn't mark a loop"));
        }
        // Clears the regions inside the target but not the target itself, then records the jump on
        // its node, to be patched when that statement is finished.
        cleanupTo(target + 1);
        ESNode* t = regions[target].node;
        (isBreak ? t->breaks : t->continues).push_back(jump(OP_J));
    }

    // The finally block is emitted twice here: one copy for normal completion, one that rethrows.
    // Further copies come from cleanupTo() for jumps out of the try. The catch block, if present,
    // stands between the body and these copies.
    void tryStatement(ESNode* n)
    {
        ESNode* body = n->a;
        ESNode* handler = n->b;
        ESNode* finally = n->c;
        const uint32_t first = jump(OP_TRY);
        regions.push_back({Region::Try, n, finally});
        statement(body, false);
        regions.pop_back();
        op(OP_POPTRY);
        uint32_t toExceptionFinally = 0;
        if (handler) {
            // The normal end of the body skips the catch block and lands on the first copy of
            // finally.
            const uint32_t toAfter = jump(OP_J);
            patchHere(first);
            // An exception thrown by the catch block must still run finally, so the catch block
            // gets a handler and a Try region of its own.
            if (finally) {
                toExceptionFinally = jump(OP_TRY);
                regions.push_back({Region::Try, n, finally});
            }
            op(OP_CATCH, nameIndex(n->name));
            // The caught value is a name in a scope object of its own, so within the catch block
            // names are looked up dynamically, as in a `with`.
            markActivation();
            ++withDepth;
            regions.push_back({Region::Catch, n, nullptr});
            statement(handler, false);
            regions.pop_back();
            --withDepth;
            op(OP_ENDWITH);
            if (finally) {
                regions.pop_back();
                op(OP_POPTRY);
            }
            patchHere(toAfter);
        } else {
            // Without a catch block the body's own handler leads straight to the rethrowing copy.
            toExceptionFinally = first;
        }
        if (finally) {
            statement(finally, false);
            const uint32_t toEnd = jump(OP_J);
            patchHere(toExceptionFinally);
            statement(finally, false);
            // The exception is still in the accumulator here, because the statements of the
            // finally block leave it as found.
            op(OP_THROW);
            patchHere(toEnd);
        }
    }
};

void generateFunction(ESCompiler* compiler, ESContext* c, ESFunctionInfo* fn)
{
    ESGenerator g(compiler, c, fn, fn->code);
    g.line = fn->body ? fn->body->line : 0;
    g.statement(fn->body, false);
    // For control that reaches the end of the body without a return.
    g.op(OP_RETU);
    // The first pass may raise the activation flag after some variable accesses were already
    // emitted in their plain form. Only words and line data are dropped for the second pass;
    // variables, names and constants stay, so the indexes remain valid.
    if (fn->code->activation || fn->code->prologue) {
        // The flags change how variables are reached: generate again.
        ESGenerator g2(compiler, c, fn, fn->code);
        g2.pass = 2;
        fn->code->code.clear();
        fn->code->lines.clear();
        g2.line = g.line;
        // Walks the tree with a list of its own instead of recursing. Absent children are pushed
        // as null and skipped when taken off.
        std::vector<ESNode*> stack{fn->body};
        // Jump lists of the first pass are stale.
        while (!stack.empty()) {
            ESNode* x = stack.back();
            stack.pop_back();
            if (!x)
                continue;
            x->breaks.clear();
            x->continues.clear();
            for (ESNode* k : {x->a, x->b, x->c, x->d})
                stack.push_back(k);
            for (ESNode* k : x->list)
                stack.push_back(k);
        }
        g2.statement(fn->body, false);
        g2.op(OP_RETU);
    }
}

// Without a function, names resolve to global slots, or dynamically inside `with` and catch, so no
// code depends on the activation flag and one pass is enough. The value of the last statement is
// what OP_RET returns.
void generateProgram(ESCompiler* compiler, ESContext* c, ESCode* code, const std::vector<ESNode*>& program)
{
    ESGenerator g(compiler, c, nullptr, code);
    g.statements(program, true);
    g.op(OP_RET);
}
