#include "ide/editors/text/xmlsyntaxchecker.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include "ide/editors/text/text_limits.h"

namespace {

const QString kExpansionMessage = QStringLiteral("Entity expands to more characters than the entity expansion limit.");

struct Outcome {
    bool ok = true;
    QString message;
    int line = 0;
    int column = 0;
    bool endedEarly = false;  // the reader ran out of text
    qsizetype cut = -1;       // where the text must end so that its entities stay within bounds
};

// Qt bounds the expansion of each entity, but not the sum over many references to one: those are
// read into a single piece of text before the reader hands anything out. So the lengths of the
// internal entities are worked out from their declarations, and the references after the document
// type summed up; the answer is the offset just after the reference that takes the sum past the
// bound, or -1.
qsizetype expansionCut(const QString& text, qsizetype from, const QXmlStreamEntityDeclarations& declarations)
{
    const qint64 past = kMaxXmlEntityExpansion + 1;
    // Each internal entity (the first declaration of a name binds): its own characters and the
    // entities it refers to. Character references are one character each.
    struct Entity {
        qint64 plain = 0;
        std::vector<QStringView> refers;
        qint64 length = -1;
        bool open = false;
    };
    QHash<QStringView, Entity> entities;
    for (const QXmlStreamEntityDeclaration& d : declarations) {
        if (!d.systemId().isEmpty() || !d.publicId().isEmpty() || entities.contains(d.name()))
            continue;
        Entity& e = entities[d.name()];
        const QStringView v = d.value();
        for (qsizetype i = 0; i < v.size(); ++i) {
            const qsizetype end = v[i] == u'&' ? v.indexOf(u';', i + 1) : -1;
            if (end < 0) {
                ++e.plain;
            } else {
                if (v[i + 1] == u'#')
                    ++e.plain;
                else
                    e.refers.push_back(v.mid(i + 1, end - i - 1));
                i = end;
            }
        }
    }
    if (entities.isEmpty())
        return -1;

    // Expanded lengths, capped just past the bound, without recursion (a chain of declarations may
    // be long); a cycle, an error of its own, counts as past the bound.
    struct Frame {
        Entity* entity;
        std::size_t next;
        qint64 total;
    };
    std::vector<Frame> stack;
    auto length = [&](QStringView name) -> qint64 {
        const auto root = entities.find(name);
        if (root == entities.end())
            return 0;
        if (root->length >= 0)
            return root->length;
        root->open = true;
        stack.push_back({&*root, 0, root->plain});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < f.entity->refers.size()) {
                const auto child = entities.find(f.entity->refers[f.next++]);
                if (child == entities.end())
                    continue;
                if (child->length >= 0) {
                    f.total = std::min(f.total + child->length, past);
                } else if (child->open) {
                    f.total = past;
                } else {
                    child->open = true;
                    stack.push_back({&*child, 0, child->plain});
                }
                continue;
            }
            f.entity->length = std::min(f.total, past);
            f.entity->open = false;
            const qint64 done = f.entity->length;
            stack.pop_back();
            if (!stack.empty())
                stack.back().total = std::min(stack.back().total + done, past);
        }
        return root->length;
    };
    qint64 longest = 0;
    for (auto it = entities.begin(); it != entities.end(); ++it)
        longest = std::max(longest, length(it.key()));

    const QStringView rest = QStringView(text).mid(from);
    if (qint64(rest.count(u'&')) * longest < past)
        return -1;
    // References in content and attribute values; comments, character data sections and
    // processing instructions expand nothing.
    qint64 total = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'<') {
            QStringView close;
            if (rest.mid(i).startsWith(u"<!--"))
                close = u"-->";
            else if (rest.mid(i).startsWith(u"<![CDATA["))
                close = u"]]>";
            else if (rest.mid(i).startsWith(u"<?"))
                close = u"?>";
            if (!close.isEmpty()) {
                const qsizetype end = rest.indexOf(close, i + 2);
                if (end < 0)
                    return -1;
                i = end + close.size() - 1;
            }
        } else if (c == u'&') {
            qsizetype end = i + 1;
            while (end < rest.size() && rest[end] != u';' && rest[end] != u'&' && rest[end] != u'<' &&
                   !rest[end].isSpace())
                ++end;
            if (end >= rest.size() || rest[end] != u';')
                continue;
            total += length(rest.mid(i + 1, end - i - 1));
            if (total >= past)
                return from + end + 1;
            i = end;
        }
    }
    return -1;
}

// The DOM parser's reading: the stream reader's tokens, with a prolog (declaration, one document
// type, comments, instructions) before the body, where a document type is out of place.
Outcome readDocument(const QString& text, bool namespaces, bool findCut)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(namespaces);
    Outcome o;
    auto fail = [&](const QString& why) {
        o.ok = false;
        o.message = why;
        o.line = int(reader.lineNumber());
        o.column = int(reader.columnNumber());
        return o;
    };
    bool inProlog = true;
    bool sawDocumentType = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError()) {
            o.endedEarly = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
            return fail(reader.errorString());
        }
        switch (reader.tokenType()) {
        case QXmlStreamReader::DTD:
            if (!inProlog)
                return fail(QStringLiteral("Unexpected token"));
            if (sawDocumentType)
                return fail(QStringLiteral("Multiple DTD sections are not allowed"));
            sawDocumentType = true;
            if (findCut) {
                o.cut = expansionCut(text, qsizetype(reader.characterOffset()), reader.entityDeclarations());
                if (o.cut >= 0)
                    return o;
            }
            break;
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: break;
        default: inProlog = false; break;
        }
    }
    return o;
}

}  // namespace

void CodeSyntaxXMLChecker::setOptions(int options)
{
    options_ = options;
    namespaceProcessing_ = options != 0 && (options & 0xF) == 0xF;
}

bool CodeSyntaxXMLChecker::check(const QString& text, QString& message, int& line, int& column, int options)
{
    if (options != 0)
        setOptions(options);
    Outcome o = readDocument(text, namespaceProcessing_, true);
    if (o.cut >= 0) {
        // Read only as far as the entities may expand: an error before that point stands, and
        // reaching it is the error.
        o = readDocument(text.left(o.cut), namespaceProcessing_, false);
        if (o.ok || o.endedEarly) {
            o.ok = false;
            o.message = kExpansionMessage;
        }
    }
    if (o.ok) {
        errorMessage_ = QString();
        message = QStringLiteral("Valid Syntax");
        return true;
    }
    errorMessage_ = message = o.message;
    errorLine_ = line = o.line;
    errorColumn_ = column = o.column;
    return false;
}
