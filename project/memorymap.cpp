#include "project/memorymap.h"

#include "project/projectlimits.h"

#include "core/base/inputfile.h"
#include "core/base/numbers.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/qt/path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

const char* const kTypeNames[] = {"MemorySegment", "Register", "ProgramSection", "Root",
                                  "RegisterGroup", "BitField", "Processor"};

int typeOfTag(const char* tag)
{
    for (int t = 0; t < 7; ++t)
        if (tag && std::strcmp(tag, kTypeNames[t]) == 0)
            return t;
    return MemoryMapElement::Other;
}

QString hex(quint64 value) { return QStringLiteral("0x") + QString::number(value, 16); }

// A number of the file's syntax; an empty text (as after a trailing "+") counts as 0.
bool number(std::string_view text, int64_t& value, std::string* error = nullptr)
{
    if (text.empty()) {
        value = 0;
        return true;
    }
    return tryParseInt64(text, value, error);
}

// The forms of a start: "n", "a+b" (only the first "+" splits) and "+n" (n added to the base).
bool startAddress(std::string_view text, quint32 base, quint32& address, std::string* error = nullptr)
{
    const std::size_t plus = text.find('+');
    int64_t a = 0;
    int64_t b = 0;
    if (plus == std::string_view::npos) {
        if (!tryParseInt64(text, a, error))
            return false;
    } else if (plus == 0) {
        if (!number(text.substr(1), b, error))
            return false;
        a = base;
    } else if (!tryParseInt64(text.substr(0, plus), a, error) || !number(text.substr(plus + 1), b, error)) {
        return false;
    }
    address = static_cast<quint32>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    return true;
}

// A size is a number when it starts like one; any other text is a name kept as written.
bool looksNumeric(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Out of the tree, with its own children kept (an Import may hold some, and they are written back).
void unlink(XMLNode* node)
{
    node->parent = nullptr;
    node->nextSibling = nullptr;
}

std::string_view view(const char* s) { return s ? std::string_view(s) : std::string_view(); }

QString decode(const char* s) { return s ? decodeFileText(QByteArray(s)) : QString(); }

char* encode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return copyBytesToString(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// ---- elements

MemoryMapElement::MemoryMapElement(char* tagName) : XMLElement(tagName), type(typeOfTag(tagName)) {}

MemoryMapElement::MemoryMapElement(int nodeType)
    : XMLElement(copyString(nodeType >= 0 && nodeType < 7 ? kTypeNames[nodeType] : "")),
      type(nodeType >= 0 && nodeType < 7 ? nodeType : Other)
{
}

MemoryMapElement::MemoryMapElement(const MemoryMapElement& other)
    : XMLElement(copyString(other.tagName())),
      line(other.line),
      file(other.file),
      type(other.type),
      addressValue(other.addressValue)
{
    for (const Attribute& a : const_cast<MemoryMapElement&>(other).attributes())
        attributes().emplace_back(copyString(a.first), copyString(a.second));
}

MemoryMapElement::~MemoryMapElement()
{
    if (ownsImportLink)
        delete importLink;
}

QString MemoryMapElement::typeName(int nodeType)
{
    return nodeType >= 0 && nodeType < 7 ? QString::fromLatin1(kTypeNames[nodeType]) : QString();
}

void MemoryMapElement::setTypeFromName(const QString& tag)
{
    const int t = typeOfTag(tag.toLatin1().constData());
    if (t != Other)
        type = t;
}

void MemoryMapElement::computeAddress(quint32 base)
{
    addressValue = 0;
    const std::string_view s = view(attribute("start"));
    if (s.empty())
        return;
    quint32 address = 0;
    if (startAddress(s, base, address))
        addressValue = address;
}

qint64 MemoryMapElement::sizeOfType() const
{
    if (const char* size = attribute("size")) {
        int64_t value = 0;
        return looksNumeric(size) && tryParseInt64(size, value) ? value : 0;
    }
    const char* type = attribute("register_type");
    if (!type)
        return 0;
    const std::string_view t(type);
    if (t == "unsigned char" || t == "signed char")
        return 1;
    if (t == "unsigned short" || t == "short")
        return 2;
    if (t == "unsigned int" || t == "int")
        return 0;
    if (t == "unsigned long" || t == "long" || t == "float")
        return 4;
    return 8;
}

QString MemoryMapElement::watchExpression() const
{
    const QString s = start();
    const bool symbolic = s.startsWith(u'@');
    QString out = symbolic ? QStringLiteral("(register ") : QStringLiteral("*(register ");
    out += QString::number(sizeOfType());
    for (const MemoryMapElement* c = firstChildElement(); c; c = c->nextSiblingElement())
        out += u' ' + c->name() + u' ' + QString::number(c->address()) + u' ' + QString::number(c->sizeOfType());
    if (symbolic)
        out += QStringLiteral(";)") + s;
    else
        out += QStringLiteral(";*)0x") + QString::number(addressValue, 16);
    return out;
}

void MemoryMapElement::detach()
{
    parent = nullptr;
    nextSibling = nullptr;
    firstChild = nullptr;
}

MemoryMapElement* MemoryMapElement::firstChildElement() const
{
    for (XMLNode* c = firstChild; c; c = c->nextSibling)
        if (auto* e = dynamic_cast<MemoryMapElement*>(c))
            return e;
    return nullptr;
}

MemoryMapElement* MemoryMapElement::nextSiblingElement() const
{
    for (XMLNode* c = nextSibling; c; c = c->nextSibling)
        if (auto* e = dynamic_cast<MemoryMapElement*>(c))
            return e;
    return nullptr;
}

QString MemoryMapElement::text(const char* name) const { return decode(attribute(name)); }

void MemoryMapElement::setText(const char* name, const QString& value)
{
    setAttribute(copyString(name), encode(value));
}

void MemoryMapElement::setStart(quint32 start)
{
    setText("start", hex(start));
    computeAddress(parentElement() ? parentElement()->address() : 0);
}

bool MemoryMapElement::setStart(const QString& start)
{
    if (start.isEmpty()) {
        removeAttribute("start");
    } else {
        const QByteArray bytes = start.toUtf8();
        quint32 ignored = 0;
        if (!(type == Register && start.startsWith(u'@')) && !startAddress(bytes.toStdString(), 0, ignored))
            return false;
        setText("start", start);
    }
    computeAddress(parentElement() ? parentElement()->address() : 0);
    return true;
}

void MemoryMapElement::setSize(quint64 size) { setText("size", hex(size)); }

bool MemoryMapElement::setSize(const QString& size)
{
    // A size that does not start with a digit is a name (a linker symbol), kept as given.
    if (!size.isEmpty() && (size.front().unicode() < u'0' || size.front().unicode() > u'9')) {
        setText("size", size);
        return true;
    }
    return setNumber("size", size);
}

bool MemoryMapElement::setNumber(const char* attribute, const QString& text)
{
    if (text.isEmpty()) {
        removeAttribute(attribute);
        return true;
    }
    int64_t value = 0;
    if (!tryParseInt64(text.toStdString(), value))
        return false;
    setText(attribute, hex(static_cast<quint64>(value)));
    return true;
}

void MemoryMapElement::setOrRemove(const char* attribute, const QString& text)
{
    if (text.isEmpty())
        removeAttribute(attribute);
    else
        setText(attribute, text);
}

void MemoryMapElement::setAlignment(quint64 alignment) { setText("alignment", hex(alignment)); }

// ---- documents

MemoryMap::MemoryMap() : XMLPP2(false) {}

MemoryMap::~MemoryMap() = default;

XMLElement* MemoryMap::createElement(char* tagName)
{
    auto* element = new MemoryMapElement(tagName);
    element->line = parseLine;
    if (parsePath) {
        const QString name = QFile::decodeName(parsePath);
        if (fileNames.isEmpty() || fileNames.back() != name)
            fileNames.append(name);
        element->file = static_cast<int>(fileNames.size() - 1);
    }
    return element;
}

void MemoryMap::warning(const QString& message) { qWarning("%s", qPrintable(message)); }

void MemoryMap::clear()
{
    delete XMLDocument::root;
    XMLDocument::root = nullptr;
    path.clear();
    expandedPath.clear();
    docType.clear();
    time = QDateTime();
    readOnly = false;
    fileNames.clear();
}

QString MemoryMap::importPath(const QString& fileName) const
{
    QString expanded = MacroExpander::expand(macroExpander.globalMacros(true), fileName);
    expanded.replace(u'\\', u'/');
    // A relative import means the directory of the file that names it.
    if (QFileInfo(expanded).isRelative() && !baseDirectory.isEmpty())
        expanded = baseDirectory + u'/' + expanded;
    return expanded;
}

MemoryMapElement* MemoryMap::loadImport(const QString& fileName) { return readTree(importPath(fileName)); }

// The preprocessed tree of a file, or null; the document's own tree stays as it is.
MemoryMapElement* MemoryMap::readTree(const QString& file)
{
    XMLElement* remembered = XMLDocument::root;
    XMLDocument::root = nullptr;
    errorLine = 0;
    const QByteArray name = QFile::encodeName(file);
    bool ok = false;
    // The one reader's look first, for its reason: a file that is missing, not a file, or too large.
    InputFile probe;
    if (probe.open(name.toStdString(), kMaxMemoryMapFileSize)) {
        probe.close();
        ok = XMLPP2::load(name.constData(), macroText.toUtf8().constData());
    } else {
        setError("couldn't read %s", (name.toStdString() + ": " + probe.error().reason()).c_str());
    }
    XMLElement* loaded = ok ? XMLDocument::root : nullptr;
    if (!ok)
        delete XMLDocument::root;
    else if (!loaded)
        setError("no element in %s", name.constData());
    XMLDocument::root = remembered;
    return static_cast<MemoryMapElement*>(loaded);
}

bool MemoryMap::open(const QString& file, const QString& macros)
{
    clear();
    error.clear();
    macroText = macros;
    baseDirectory.clear();
    const QString mainPath = importPath(file);
    MemoryMapElement* top = readTree(mainPath);
    if (!top) {
        error = QString::fromLocal8Bit(errorText);
        if (errorLine > 0)
            error = mainPath + u':' + QString::number(errorLine) + QStringLiteral(": error: ") + error;
        clear();
        return false;
    }
    XMLDocument::root = top;
    path = file;
    expandedPath = mainPath;
    baseDirectory = QFileInfo(mainPath).absolutePath();
    const QFileInfo info(mainPath);
    time = info.lastModified();
    readOnly = !info.isWritable();
    return finishLoad();
}

// What every load does once the main tree is read: imports, the check of numbers, addresses.
bool MemoryMap::finishLoad()
{
    docType = decode(doctypeName);
    resolveImports();
    if (!checkNumbers(root())) {
        clear();
        return false;
    }
    computeAddresses(root(), 0);
    return true;
}

bool MemoryMap::load(const QString& text)
{
    clear();
    error.clear();
    baseDirectory.clear();
    delete[] doctypeName;
    doctypeName = nullptr;
    const QByteArray bytes = text.toUtf8();
    if (!XMLDocument::parse(bytes.constData()) || !XMLDocument::root) {
        error = QString::fromLocal8Bit(errorText);
        delete XMLDocument::root;
        XMLDocument::root = nullptr;
        return false;
    }
    return finishLoad();
}

void MemoryMap::resolveImports()
{
    MemoryMapElement* top = root();
    if (!top)
        return;
    const QByteArray mainDocType = doctypeName ? QByteArray(doctypeName) : QByteArray();
    for (XMLNode* child = top->firstChild; child;) {
        XMLNode* next = child->nextSibling;
        auto* import = dynamic_cast<MemoryMapElement*>(child);
        if (import && std::strcmp(import->tagName(), "Import") == 0) {
            if (MemoryMapElement* imported = loadImport(import->text("filename"))) {
                top->replaceChild(import, imported);
                unlink(import);
                imported->importLink = import;
                imported->ownsImportLink = true;
            }
        }
        child = next;
    }
    // The imports' own DOCTYPE lines do not replace the main file's.
    delete[] doctypeName;
    doctypeName = mainDocType.isNull() ? nullptr : copyString(mainDocType.constData());
}

bool MemoryMap::checkNumbers(const MemoryMapElement* element)
{
    if (!element)
        return true;
    auto fail = [&](const MemoryMapElement* e, const char* attribute, const std::string& why) {
        const QString where = e->file >= 0 && e->file < fileNames.size() ? fileNames[e->file] : path;
        error = (where.isEmpty() ? QString() : where + u':') + QString::number(e->line) + QStringLiteral(": error: ") +
                QString::fromLatin1(attribute) + QStringLiteral(" of ") + QString::fromLatin1(e->tagName()) +
                QStringLiteral(" \"") + e->name() + QStringLiteral("\": ") + QString::fromStdString(why);
        return false;
    };
    const int type = element->nodeType();
    const bool placed = type == MemoryMapElement::MemorySegment || type == MemoryMapElement::Register ||
                        type == MemoryMapElement::ProgramSection || type == MemoryMapElement::RegisterGroup ||
                        type == MemoryMapElement::BitField;
    if (placed) {
        std::string why;
        const std::string_view start = view(element->attribute("start"));
        quint32 ignored = 0;
        if (!start.empty() && !(type == MemoryMapElement::Register && start.front() == '@') &&
            !startAddress(start, 0, ignored, &why))
            return fail(element, "start", why);
        const std::string_view size = view(element->attribute("size"));
        int64_t value = 0;
        if (looksNumeric(size) && !tryParseInt64(size, value, &why))
            return fail(element, "size", why);
        const std::string_view alignment = view(element->attribute("alignment"));
        if (type == MemoryMapElement::ProgramSection && !alignment.empty() && !tryParseInt64(alignment, value, &why))
            return fail(element, "alignment", why);
    }
    for (const MemoryMapElement* c = element->firstChildElement(); c; c = c->nextSiblingElement())
        if (!checkNumbers(c))
            return false;
    return true;
}

bool MemoryMap::save(const QString& file)
{
    error.clear();
    MemoryMapElement* top = root();
    // Imports go back in place of what they brought in, for the write only.
    QList<MemoryMapElement*> swapped;
    if (top) {
        for (XMLNode* child = top->firstChild; child; child = child->nextSibling) {
            auto* imported = dynamic_cast<MemoryMapElement*>(child);
            if (!imported || !imported->importLink || !imported->ownsImportLink)
                continue;
            MemoryMapElement* import = imported->importLink;
            top->replaceChild(imported, import);
            import->importLink = imported;
            swapped.append(imported);
            child = import;
        }
    }
    path = file;
    QString expanded = MacroExpander::expand(macroExpander.globalMacros(true), file);
    expanded.replace(u'\\', u'/');
    expandedPath = expanded;
    delete[] doctypeName;
    doctypeName = docType.isEmpty() ? nullptr : encode(docType);
    const bool ok = XMLDocument::save(QFile::encodeName(expanded).constData(), 2);
    if (ok)
        time = QFileInfo(expanded).lastModified();
    else
        error = QString::fromLocal8Bit(errorText);
    for (MemoryMapElement* imported : std::as_const(swapped)) {
        MemoryMapElement* import = imported->importLink;
        top->replaceChild(import, imported);
        unlink(import);
        import->importLink = nullptr;
    }
    return ok;
}

bool MemoryMap::isUpToDate() const
{
    // The file as it was read: a name with macros would never match as written.
    if (QFileInfo(expandedPath).lastModified() != time)
        return false;
    const MemoryMapElement* top = root();
    if (!top)
        return true;
    for (const MemoryMapElement* c = top->firstChildElement(); c; c = c->nextSiblingElement()) {
        if (!c->importLink)
            continue;
        const QDateTime imported = QFileInfo(importPath(c->importLink->text("filename"))).lastModified();
        if (!(time >= imported))
            return false;
    }
    return true;
}

MemoryMap* MemoryMap::loadFile(const QString& file, QString* why)
{
    static std::map<QString, std::unique_ptr<MemoryMap>> cache;
    const QString key = Path(file).nativePath();
    const auto it = cache.find(key);
    if (it != cache.end()) {
        if (it->second->isUpToDate())
            return it->second.get();
        cache.erase(it);
    }
    auto document = std::make_unique<MemoryMap>();
    if (!document->open(key, QString())) {
        if (why)
            *why = document->errorMessage();
        return nullptr;
    }
    return cache.emplace(key, std::move(document)).first->second.get();
}

MemoryMapElement* MemoryMap::findElement(MemoryMapElement* start, const QString& name, int nodeType) const
{
    if (!start)
        return nullptr;
    if (start->nodeType() == nodeType && start->name() == name)
        return start;
    for (MemoryMapElement* c = start->firstChildElement(); c; c = c->nextSiblingElement())
        if (MemoryMapElement* found = findElement(c, name, nodeType))
            return found;
    return nullptr;
}

MemoryMapElement* MemoryMap::findSegment(const QString& name) const
{
    return findElement(root(), name, MemoryMapElement::MemorySegment);
}

namespace {

void collect(MemoryMapElement* element, int type, bool reversed, QList<MemoryMapElement*>& out)
{
    if (element->nodeType() == type) {
        if (reversed)
            out.prepend(element);
        else
            out.append(element);
        return;
    }
    for (MemoryMapElement* c = element->firstChildElement(); c; c = c->nextSiblingElement())
        collect(c, type, reversed, out);
}

}  // namespace

QList<MemoryMapElement*> MemoryMap::segments(bool reversed) const
{
    QList<MemoryMapElement*> out;
    if (root())
        collect(root(), MemoryMapElement::MemorySegment, reversed, out);
    return out;
}

QList<MemoryMapElement*> MemoryMap::sections(MemoryMapElement* element, bool inOrder) const
{
    QList<MemoryMapElement*> out;
    if (element)
        collect(element, MemoryMapElement::ProgramSection, !inOrder, out);
    return out;
}

MemoryMapElement* MemoryMap::cloneElement(const MemoryMapElement* element)
{
    auto* copy = new MemoryMapElement(*element);
    XMLNode* last = nullptr;
    for (const MemoryMapElement* c = element->firstChildElement(); c; c = c->nextSiblingElement())
        appendAfterLast(copy, last, cloneElement(c));
    return copy;
}

void MemoryMap::computeAddresses(MemoryMapElement* element, quint32 base)
{
    quint32 childBase = base;
    if (element->hasAttribute("start")) {
        switch (element->nodeType()) {
        case MemoryMapElement::Register: element->computeAddress(base); break;
        case MemoryMapElement::BitField: element->computeAddress(0); break;
        case MemoryMapElement::MemorySegment:
        case MemoryMapElement::ProgramSection:
        case MemoryMapElement::RegisterGroup:
            element->computeAddress(base);
            childBase = element->address();
            break;
        default: break;
        }
    }
    for (MemoryMapElement* c = element->firstChildElement(); c; c = c->nextSiblingElement())
        computeAddresses(c, childBase);
}
