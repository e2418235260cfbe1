/*
 * Builds the tree for one expression, with the lexer's current token as the only look-ahead.
 * parse() loads the text and enters parseBinary() at the lowest level; the levels call each other
 * up to parseUnary(), which reads constants, names, prefix operators, parentheses and casts and
 * passes its result through parsePostfix(). Type names are resolved while parsing, through
 * isTypeName(), because they decide whether "(" opens a cast. Nodes that need the program receive
 * this parser, so it has to outlive the tree. The steps share the lexer and the nesting count, so
 * one parser handles one text at a time.
 */
#include "debugger/expressionparser.h"

#include "debugger/debugger_limits.h"
#include "debugger/parserexception.h"

using Tok = ExpressionLexer::TokenKind;

namespace {

[[noreturn]] void fail(const char* message) { throw ParserException(message); }

// Counts the nesting of one parse step for as long as it runs.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth(depth)
    {
        if (++depth > DebuggerLimits::kMaxNesting) {
            // The destructor does not run when the constructor throws, so the count is taken back
            // by hand.
            --depth;
            fail("expression nested too deeply");
        }
    }
    ~NestingGuard() { --depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    // Refers to the parser's own counter, so guards in nested calls add up to one count.
    int& depth;
};

}  // namespace

// Creates every node of the tree proper, so the limits hold for each subtree as it grows.
// NestingGuard does not cover this: 1+1+1+... is built by a loop, with the nesting falling back
// after each operand, yet each "+" puts another node on top of the tree.
template <class T, class... A>
ExpressionPtr ExpressionParser::node(A&&... args)
{
    auto e = std::make_shared<T>(std::forward<A>(args)...);
    if (e->depth() > DebuggerLimits::kMaxTreeDepth || e->weight() > DebuggerLimits::kMaxTreeWeight)
        fail("expression too complex");
    return e;
}

// Not pure virtual, so a derived class may leave it out; callers then get this text as an ordinary
// value, not an exception.
DebugValue ExpressionParser::addressOf(MarkerType*) { return DebugValue(QStringLiteral("not implemented"), 0); }

DebugValue ExpressionParser::sizeOf(MarkerType*) { return DebugValue(QStringLiteral("not implemented"), 0); }

std::unique_ptr<Expression> ExpressionParser::parse(const QString& text, int* endPosition)
{
    // Only a text without characters gives null. One made of blanks goes on and fails in
    // parseUnary() with "expression expected".
    if (text.isEmpty())
        return nullptr;
    nesting = 0;
    lexer->setInput(text);
    ExpressionPtr tree = parseBinary(-4);
    // The token that stopped the expression has already been read, so the position lies behind it:
    // parsing "a;" reports 2, not 1.
    if (endPosition)
        *endPosition = lexer->position();
    else if (lexer->kind() != Tok::TokEnd)
        throw ParserException(QStringLiteral("unexpected text after the expression: ") +
                              lexer->text().mid(lexer->tokenStart()));
    // The root is the one node nothing else shares: hand it over as the caller's own.
    struct Root final : Expression {
        // The parameter hides the member and is empty after the move, hence this->tree. The depth
        // is copied unchanged, so the wrapper does not count as a level.
        explicit Root(ExpressionPtr tree) : tree(std::move(tree)) { depth_ = this->tree->depth(); }
        DebugValue evaluate() override { return tree->evaluate(); }
        QString text() const override { return tree->text(); }
        ExpressionPtr tree;
    };
    return std::make_unique<Root>(std::move(tree));
}

// Reads a chain of operators of one precedence level, from -4 (loosest) to 9 (tightest). The
// operands come from the next level, so tighter operators are grouped before this level sees them.
// The loop folds to the left: 1-2-3 first makes left = 1-2, then (1-2)-3.
ExpressionPtr ExpressionParser::parseBinary(int level)
{
    auto operand = [&] { return level == 9 ? parseUnary() : parseBinary(level + 1); };
    ExpressionPtr left = operand();
    // At the end of the text precedence() still answers for a token already passed, so the kind
    // has to be checked as well.
    while (lexer->precedence() == level && lexer->kind() != Tok::TokEnd) {
        // Kept before advance(), which replaces the current token with the start of the right
        // operand.
        const int op = lexer->kind();
        lexer->advance();
        ExpressionPtr right = operand();
        switch (op) {
        case Tok::TokStar: left = node<MultiplyExpression>(left, right); break;
        case Tok::TokSlash: left = node<DivideExpression>(left, right); break;
        case Tok::TokPercent: left = node<ModExpression>(left, right); break;
        case Tok::TokPlus: left = node<PlusExpression>(left, right); break;
        case Tok::TokMinus: left = node<MinusExpression>(left, right); break;
        case Tok::TokShl: left = node<LshiftExpression>(left, right); break;
        case Tok::TokShr: left = node<RshiftExpression>(left, right); break;
        case Tok::TokLt: left = node<LtExpression>(left, right); break;
        case Tok::TokLe: left = node<LeExpression>(left, right); break;
        case Tok::TokGt: left = node<GtExpression>(left, right); break;
        case Tok::TokGe: left = node<GeExpression>(left, right); break;
        case Tok::TokEq: left = node<EqExpression>(left, right); break;
        case Tok::TokNe: left = node<NeExpression>(left, right); break;
        case Tok::TokAmp: left = node<BitAndExpression>(left, right); break;
        case Tok::TokCaret: left = node<BitXorExpression>(left, right); break;
        case Tok::TokBar: left = node<BitOrExpression>(left, right); break;
        case Tok::TokAndAnd: left = node<LogicalAndExpression>(left, right); break;
        case Tok::TokOrOr: left = node<LogicalOrExpression>(left, right); break;
        case Tok::TokAssign: left = node<AssignExpression>(left, right, this); break;
        // A compound assignment stores the operator's result in its left operand.
        case Tok::TokPlusAssign: left = node<AssignExpression>(left, node<PlusExpression>(left, right), this); break;
        // The one left node hangs under both the assignment and the operator, so a -= 2 becomes a
        // = (a - 2) without a copy of a.
        case Tok::TokMinusAssign: left = node<AssignExpression>(left, node<MinusExpression>(left, right), this); break;
        case Tok::TokStarAssign:
            left = node<AssignExpression>(left, node<MultiplyExpression>(left, right), this);
            break;
        case Tok::TokSlashAssign: left = node<AssignExpression>(left, node<DivideExpression>(left, right), this); break;
        case Tok::TokPercentAssign: left = node<AssignExpression>(left, node<ModExpression>(left, right), this); break;
        case Tok::TokShrAssign: left = node<AssignExpression>(left, node<RshiftExpression>(left, right), this); break;
        case Tok::TokShlAssign: left = node<AssignExpression>(left, node<LshiftExpression>(left, right), this); break;
        case Tok::TokAmpAssign: left = node<AssignExpression>(left, node<BitAndExpression>(left, right), this); break;
        case Tok::TokCaretAssign: left = node<AssignExpression>(left, node<BitXorExpression>(left, right), this); break;
        case Tok::TokBarAssign: left = node<AssignExpression>(left, node<BitOrExpression>(left, right), this); break;
        // A rule given a precedence from -4 to 9 needs a case above, or its token ends up here.
        default: fail("operator not supported");  // ?, ",", >>> and >>>=
        }
    }
    return left;
}

// Reads one operand with its prefix and postfix operators. A prefix operator calls this method
// again for its operand, and that call takes the postfix operators first: -a[0] negates a[0].
ExpressionPtr ExpressionParser::parseUnary()
{
    // Parentheses, indexes, casts, array lengths and prefix operators all lead back here, so this
    // one guard bounds the recursion of the whole parser.
    NestingGuard guard(nesting);
    ExpressionPtr e;
    switch (lexer->kind()) {
    case Tok::TokDecimal:
        e = node<IntegerConstantExpression>(lexer->decimalValue());
        lexer->advance();
        break;
    case Tok::TokHex:
        // hexValue() is at most 0xFFFFFFFF, so the signed value stays positive.
        e = node<IntegerConstantExpression>((int64_t)lexer->hexValue());
        lexer->advance();
        break;
    case Tok::TokString: {
        const QStringView t = lexer->tokenView();
        // Drops the first and last characters, the quotes, and takes the rest as written, without
        // decoding escapes: a token of 4 characters gives a string of 2.
        e = node<StringConstantExpression>(t.mid(1, t.size() - 2).toString());
        lexer->advance();
        break;
    }
    case Tok::TokIdent:
        // "sizeof" arrives as an ordinary identifier token and is told apart by its text, so no
        // variable of that name can be reached unscoped.
        if (!lexer->isToken("sizeof")) {
            e = parseIdentifier(false);
            break;
        }
        lexer->advance();
        if (lexer->kind() != Tok::TokLParen)
            fail("'(' expected");
        lexer->advance();
        // The operand is parsed as an expression; a type word standing here alone is read as an
        // identifier.
        e = parseBinary(-4);
        if (lexer->kind() != Tok::TokRParen)
            fail("')' expected");
        lexer->advance();
        e = node<SizeofExpression>(e, this);
        break;
    case Tok::TokRegister:
        // Leaves out the leading "@".
        e = node<RegisterExpression>(lexer->tokenView().mid(1).toString(), this);
        lexer->advance();
        break;
    case Tok::TokScope:
        lexer->advance();
        e = parseIdentifier(true);
        break;
    case Tok::TokLParen:
        lexer->advance();
        // parseCast() consumes nothing when it returns null, so the group is then read from the
        // same token. A cast has already read its own ")" along with its operand, which is why
        // only the group checks for one.
        e = parseCast();
        if (!e) {
            e = parseBinary(-4);
            if (lexer->kind() != Tok::TokRParen)
                fail("')' expected");
            lexer->advance();
        }
        break;
    case Tok::TokIncrement:
    case Tok::TokDecrement: {
        const bool up = lexer->kind() == Tok::TokIncrement;
        lexer->advance();
        ExpressionPtr target = parseUnary();
        ExpressionPtr one = node<IntegerConstantExpression>(1);
        // ++x becomes x = x + 1, with the one target node used both as the place to store and as
        // the value to add to.
        ExpressionPtr step = up ? node<PlusExpression>(target, one) : node<MinusExpression>(target, one);
        e = node<AssignExpression>(target, step, this);
        break;
    }
    case Tok::TokTilde:
        lexer->advance();
        e = node<BitNotExpression>(parseUnary());
        break;
    case Tok::TokNot:
        lexer->advance();
        e = node<LogicalNotExpression>(parseUnary());
        break;
    case Tok::TokStar:
        lexer->advance();
        // The operand takes its postfix operators first, so *p[1] is element 0 of p[1].
        e = parseUnary();
        e = node<LeftSquareBracketExpression>(e, node<ConstantExpression>(DebugValue((uint64_t)0, 2)), this);
        break;
    case Tok::TokPlus:
        lexer->advance();
        // Unary plus adds no node: +x gives the tree of x.
        e = parseUnary();
        break;
    case Tok::TokMinus:
        lexer->advance();
        e = node<NegateExpression>(parseUnary());
        break;
    case Tok::TokAmp:
        lexer->advance();
        e = node<AddressofExpression>(parseUnary(), this);
        break;
    // The end of the text lands here too, as when the right operand is absent in "1 +".
    default: fail("expression expected");
    }
    return parsePostfix(std::move(e));
}

// Wraps e in one node per postfix operator, from left to right: a.b[2] first becomes the member b
// of a, then element 2 of that.
ExpressionPtr ExpressionParser::parsePostfix(ExpressionPtr e)
{
    while (true) {
        switch (lexer->kind()) {
        case Tok::TokLBracket: {
            lexer->advance();
            ExpressionPtr at = parseBinary(-4);
            if (lexer->kind() != Tok::TokRBracket)
                fail("expected ']'");
            lexer->advance();
            e = node<LeftSquareBracketExpression>(e, at, this);
            break;
        }
        case Tok::TokDot:
        case Tok::TokArrow:
            lexer->advance();
            // Both spellings build the same node. parseIdentifier() also reads "::" here, so a
            // member name may carry scopes.
            e = node<DotExpression>(e, parseIdentifier(false), this);
            break;
        case Tok::TokIncrement:
        case Tok::TokDecrement: {
            const bool up = lexer->kind() == Tok::TokIncrement;
            ExpressionPtr one = node<IntegerConstantExpression>(1);
            // Builds the same tree as the prefix form: x++ reads as x = x + 1.
            ExpressionPtr step = up ? node<PlusExpression>(e, one) : node<MinusExpression>(e, one);
            e = node<AssignExpression>(e, step, this);
            lexer->advance();
            break;
        }
        default: return e;
        }
    }
}

ExpressionPtr ExpressionParser::parseIdentifier(bool forceScoped)
{
    if (lexer->kind() != Tok::TokIdent)
        fail("identifier expected");
    QStringList names{lexer->tokenView().toString()};
    lexer->advance();
    while (lexer->kind() == Tok::TokScope) {
        lexer->advance();
        if (lexer->kind() != Tok::TokIdent)
            fail("identifier expected after '::'");
        names.append(lexer->tokenView().toString());
        lexer->advance();
    }
    // A leading "::" forces the scoped node even for one name, so "::x" passes the path {x} while
    // plain "x" becomes an IdentifierExpression.
    if (names.size() == 1 && !forceScoped)
        return node<IdentifierExpression>(names.front(), this);
    return node<ScopedIdentifierExpression>(names, this);
}

ExpressionPtr ExpressionParser::parseCast()
{
    // The type readers compare token text without looking at its kind, so the kind is settled
    // first.
    if (lexer->kind() != Tok::TokIdent)
        return nullptr;
    std::unique_ptr<BaseType> type;
    if (lexer->isToken("struct"))
        type = parseStructType();
    else if (lexer->isToken("register"))
        type = parseRegisterType();
    else
        type = parseBaseType();
    // Only parseBaseType() can give null; the other two throw once their keyword is consumed. For
    // "(a + b)" with a no type name, the caller goes on to read a group.
    if (!type)
        return nullptr;
    type = parseTypeSuffix(std::move(type));
    if (lexer->kind() != Tok::TokRParen)
        fail("')' expected");
    lexer->advance();
    // Starts at the lowest level, so the operand runs as far as an expression can.
    ExpressionPtr operand = parseBinary(-4);
    return node<CastExpression>(std::move(type), operand, this);
}

// C type words and a named type. A type word directly followed by an identifier that is no type
// word (a structure field's name) ends the type. "short int", "long int" and "long long int" read
// as in C.
std::unique_ptr<BaseType> ExpressionParser::parseBaseType()
{
    // Words are gathered until one completes a type. "unsigned char" sets isUnsigned, then "char"
    // builds the result with it. "unsigned long x" completes nothing: x ends the loop and the last
    // line returns an unsigned Long.
    bool isUnsigned = false, sawWord = false, sawLong = false;
    std::unique_ptr<BaseType> result;
    int code = -1;  // the simple type's code once one is complete
    while (true) {
        if (lexer->isToken("long")) {
            if (sawLong)
                code = SimpleType::LongLong;
            sawWord = sawLong = true;
        } else if (lexer->isToken("int")) {
            code = sawLong ? SimpleType::Long : SimpleType::Int;
        } else if (lexer->isToken("short")) {
            code = SimpleType::Short;
        } else if (lexer->isToken("char")) {
            code = SimpleType::Char;
        } else if (lexer->isToken("unsigned")) {
            isUnsigned = sawWord = true;
        } else if (lexer->isToken("signed") || lexer->isToken("const") || lexer->isToken("volatile")) {
            // These words leave no trace in the type, but they show that one has begun: "const"
            // alone gives Int.
            sawWord = true;
        } else {
            const QByteArray name = lexer->tokenText();
            if (!isTypeName(name.constData()))
                break;
            result = std::make_unique<UserType>(QString::fromLatin1(name));
        }
        if (code >= 0 && !result)
            result = std::make_unique<SimpleType>(code, isUnsigned);
        lexer->advance();
        // A type word can only be an identifier token, so anything else, such as ")" or "*", ends
        // the type here.
        if (lexer->kind() != Tok::TokIdent) {
            if (result)
                return result;
            break;
        }
        if (result) {
            // "short" and the second "long" complete the type at once, so an "int" after them is
            // still unread and is skipped here.
            if ((code == SimpleType::Short || code == SimpleType::LongLong) && lexer->isToken("int"))
                lexer->advance();
            return result;
        }
    }
    // No word was accepted, so the lexer still stands on the token it was called with.
    if (!sawWord)
        return nullptr;
    return std::make_unique<SimpleType>(sawLong ? SimpleType::Long : SimpleType::Int, isUnsigned);
}

// Wraps the type once per suffix in reading order, so int*[4] is an array of pointers to int.
std::unique_ptr<BaseType> ExpressionParser::parseTypeSuffix(std::unique_ptr<BaseType> type)
{
    while (true) {
        if (lexer->kind() == Tok::TokStar) {
            lexer->advance();
            type = std::make_unique<PointerType>(std::move(type));
        } else if (lexer->kind() == Tok::TokLBracket) {
            lexer->advance();
            // The length may be any expression; it goes into the type as a tree and is not
            // evaluated here.
            ExpressionPtr length = parseBinary(-4);
            if (lexer->kind() != Tok::TokRBracket)
                fail("']' expected");
            lexer->advance();
            type = std::make_unique<ArrayType>(std::move(type), length);
        } else {
            return type;
        }
    }
}

std::unique_ptr<BaseType> ExpressionParser::parseStructType()
{
    lexer->advance();  // "struct"
    if (lexer->kind() == Tok::TokIdent) {
        const QByteArray name = "struct " + lexer->tokenText();
        // The tag is looked up with its "struct " prefix. Failure throws instead of returning null
        // because the keyword has been consumed and the lexer cannot go back.
        if (!isTypeName(name.constData()))
            fail("struct type not found");
        lexer->advance();
        return std::make_unique<UserType>(QString::fromLatin1(name));
    }
    if (lexer->kind() != Tok::TokLBrace)
        fail("'{' expected");
    lexer->advance();
    auto type = std::make_unique<StructType>();
    while (lexer->kind() != Tok::TokRBrace) {
        // At the end of the text the kind is no identifier, so an unclosed "{" fails here instead
        // of looping.
        std::unique_ptr<BaseType> fieldType = lexer->kind() == Tok::TokIdent ? parseBaseType() : nullptr;
        if (!fieldType)
            fail("struct parse error");
        // The name stays empty and the bit size 0 when the declaration gives none; "int : 3;" is
        // an unnamed field of 3 bits.
        StructType::Field field{QString(), std::move(fieldType), 0};
        if (lexer->kind() == Tok::TokIdent) {
            field.name = lexer->tokenView().toString();
            lexer->advance();
        }
        if (lexer->kind() == Tok::TokColon) {
            lexer->advance();
            if (lexer->kind() != Tok::TokDecimal)
                fail("integer must follow ':'");
            const int64_t bits = lexer->decimalValue();
            // A width outside 0 to INT32_MAX becomes INT32_MAX, where a bare cast could turn it
            // into an unrelated small number.
            field.bitSize = bits < 0 || bits > INT32_MAX ? INT32_MAX : (int)bits;
            lexer->advance();
        }
        if (lexer->kind() != Tok::TokSemicolon)
            fail("';' expected");
        lexer->advance();
        type->fields.push_back(std::move(field));
    }
    lexer->advance();
    return type;
}

// Reads a size and then name, bit offset and bit size for each field up to ";". "register 32 lo 0
// 8 hi 8 4;" gives size 32 with lo at bit 0, 8 bits wide, and hi at bit 8, 4 bits wide. "register
// 32;" has no fields.
std::unique_ptr<RegisterType> ExpressionParser::parseRegisterType()
{
    // Clamps to the int range, since the cast alone would drop the upper bits.
    auto bounded = [](int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int)v; };
    lexer->advance();  // "register"
    if (lexer->kind() != Tok::TokDecimal)
        fail("size expected");
    auto type = std::make_unique<RegisterType>(bounded(lexer->decimalValue()));
    while (true) {
        // Steps past the number still current from before: the register's size on the first round,
        // the last field's bit size afterwards.
        lexer->advance();
        if (lexer->kind() == Tok::TokSemicolon) {
            lexer->advance();
            return type;
        }
        if (lexer->kind() != Tok::TokIdent && lexer->kind() != Tok::TokString)
            fail("fieldname expected");
        RegisterType::Field field{lexer->tokenView().toString(), 0, 0};
        lexer->advance();
        if (lexer->kind() != Tok::TokDecimal)
            fail("bitoffset expected");
        field.bitOffset = bounded(lexer->decimalValue());
        lexer->advance();
        if (lexer->kind() != Tok::TokDecimal)
            fail("bitsize expected");
        field.bitSize = bounded(lexer->decimalValue());
        type->fields.push_back(std::move(field));
    }
}
