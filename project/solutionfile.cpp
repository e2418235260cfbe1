// The solution file: reading (with the conversion of files of the earlier format) and writing.
//
// The file is an XML document of type Kelvane_Project_File without an XML declaration; every node is an
// element named by its kind, every committed property one attribute; an imported solution stands as an
// "import" element with its "file_name" and is written to its own file. Files are written in UTF-8 (the
// default of XML, so files without a declaration read the same) through a temporary file renamed over
// the old one.
#include "project/projectlimits.h"
#include "project/projectsystem.h"

#include "core/base/identity.h"
#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "core/qt/xmlnode.h"
#include "core/qt/xmlpp.h"
#include "core/qt/xmlpp_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QString docTypeName() { return QString::fromLatin1(productShortName()) + QStringLiteral("_Project_File"); }

// What the tree of a file is built from: an element of a document (once converted from the earlier
// format), or of the tokens read (the file as written).
class DomElementView {
public:
    explicit DomElementView(const QDomElement& e) : e(e) {}
    QString tag() const { return e.tagName(); }
    QString attribute(const QString& name) const { return e.attribute(name); }
    template <class F>
    void forEachAttribute(F f) const
    {
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr a = attributes.item(i).toAttr();
            f(a.name(), a.value());
        }
    }
    template <class F>
    void forEachChild(F f) const
    {
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            f(DomElementView(c));
    }

private:
    QDomElement e;
};

// The element and attribute names of one file: a solution names the same few on every element, and
// each node keeps its properties by name, so one copy of each name serves them all.
class NameTable {
public:
    QString name(QStringView text)
    {
        for (const QString& known : names)
            if (known == text)
                return known;
        names.append(text.toString());
        return names.back();
    }

private:
    QList<QString> names;
};

class TokenElementView {
public:
    TokenElementView(const xmlpp::Tokens& src, int index, NameTable& names) : src(src), index(index), names(names) {}
    QString tag() const { return names.name(src.tokens[index].name); }
    QString attribute(const QString& name) const
    {
        const xmlpp::TokenAttr* a = src.attr(src.tokens[index], QStringView(name));
        return a ? a->value.toString() : QString();
    }
    template <class F>
    void forEachAttribute(F f) const
    {
        const xmlpp::Token& t = src.tokens[index];
        for (int i = t.attrBegin; i < t.attrBegin + t.attrCount; ++i)
            f(names.name(src.attrs[i].name), src.attrs[i].value.toString());
    }
    template <class F>
    void forEachChild(F f) const
    {
        for (int i = index + 1; i < src.tokens[index].end;) {
            const xmlpp::Token& t = src.tokens[i];
            if (t.kind == xmlpp::TokenKind::Start) {
                f(TokenElementView(src, i, names));
                i = t.end + 1;
            } else {
                ++i;
            }
        }
    }

private:
    const xmlpp::Tokens& src;
    int index;
    NameTable& names;
};

QString slashes(const QString& path)
{
    QString out = path;
    out.replace(u'\\', u'/');
    return out;
}

// Pops the loading stack however the load ends.
class StackEntry {
public:
    StackEntry(QStringList& stack, const QString& path) : stack(stack) { stack.append(path); }
    ~StackEntry() { stack.removeLast(); }

private:
    QStringList& stack;
};

// An attribute name that every XML reader accepts (no namespace prefix).
bool isXmlName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
                            (c >= 0xC0 && !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF);
        const bool more = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        if (!letter && !(i > 0 && more))
            return false;
    }
    return true;
}

// Whether XML can carry the text (tab, line feed and carriage return go as character references).
bool isXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

char* bytes(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return copyBytesToString(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace

// ---- reading

ProjectElement* ProjectSystem::loadSolutionFile(const QString& baseDirectory, const QString& fileName)
{
    // A relative name in a solution file means the importing file's directory, wherever the program runs.
    QString name = slashes(fileName);
    if (!baseDirectory.isEmpty() && QFileInfo(name).isRelative())
        name = baseDirectory + u'/' + name;
    const QFileInfo info(name);
    if (!info.exists())
        throw SolutionLoadError(name, QStringLiteral(" does not exist"));
    // Through the one reader: a FIFO or device is refused at once, and no more than the bound is read.
    InputFile file;
    if (!file.open(QFile::encodeName(name).toStdString(), uint64_t(kMaxSolutionBytes))) {
        if (file.error().status == InputStatus::TooLarge)
            throw SolutionLoadError(name, QStringLiteral(" solution file too large (more than %1 bytes)").arg(kMaxSolutionBytes));
        throw SolutionLoadError(name, QStringLiteral(" cannot access"));
    }
    // Symbolic links and other spellings of one file are one file here.
    const QString identity = info.canonicalFilePath();
    if (loadingStack.contains(identity))
        throw SolutionLoadError(name, QStringLiteral(" solution already loaded"));
    if (loadingStack.size() >= kMaxImportDepth)
        throw SolutionLoadError(name, QStringLiteral(" solutions imported too deeply"));
    // Read no more than the file holds (a read asks for its whole buffer at once), nor beyond what the
    // solution may still read.
    if (load.file.isEmpty())
        load.file = name;
    const qint64 room = kMaxSolutionBytes - load.bytes;
    if (qint64(file.size()) > room)
        throw SolutionLoadError(load.file,
                                QStringLiteral(" solution too large: its files and imports hold more than %1 bytes")
                                    .arg(kMaxSolutionBytes));
    std::string bytes;
    if (!file.readAll(bytes))
        throw SolutionLoadError(name, QStringLiteral(" cannot access"));
    const QByteArray data = QByteArray::fromStdString(bytes);
    std::string().swap(bytes);
    load.bytes += data.size();
    file.close();

    // The file as written is built from its tokens; one of the earlier format is converted as a
    // document first.
    const QString text = decodeFileText(data);
    xmlpp::Tokens tokens;
    QString message;
    int line = 0;
    int column = 0;
    if (!xmlpp::readTokens(text, tokens, &message, &line, &column))
        throw SolutionLoadError(name, message, line, column);
    const QStringView docType = tokens.dtd >= 0 ? tokens.tokens[tokens.dtd].name : QStringView();
    if (docType != docTypeName() || tokens.root < 0 || tokens.tokens[tokens.root].name != QLatin1String("solution"))
        throw SolutionLoadError(name, QStringLiteral(" not a solution file"));
    const bool current = tokens.attr(tokens.tokens[tokens.root], QLatin1StringView("version"));
    // Counted before anything is built from them, the earlier format's document included.
    countElements(std::count_if(tokens.tokens.begin(), tokens.tokens.end(),
                                      [](const xmlpp::Token& t) { return t.kind == xmlpp::TokenKind::Start; }));

    const StackEntry entry(loadingStack, identity);
    const qsizetype templatesBefore = templateNodes.size();
    std::unique_ptr<ProjectElement> tree;
    try {
        if (current) {
            NameTable names;
            tree.reset(buildElementTree(info.absolutePath(), TokenElementView(tokens, tokens.root, names)));
        } else {
            QDomDocument document;
            if (!parseXmlKeepingText(document, text, &message, &line, &column))
                throw SolutionLoadError(name, message, line, column);
            QDomElement root = document.documentElement();
            upgradeSolution(document, root);
            tree.reset(buildElementTree(info.absolutePath(), DomElementView(root)));
        }
    } catch (...) {
        templateNodes.resize(templatesBefore);  // those nodes are gone with the partial tree
        throw;
    }
    tree->setFilePath(info.absoluteFilePath());
    ProjectElement* result = tree.release();
    solutionFileLoaded(result);
    return result;
}

void ProjectSystem::countElements(qint64 count)
{
    load.elements += count;
    if (load.elements > kMaxSolutionElements)
        throw SolutionLoadError(load.file,
                                QStringLiteral(" solution too large: more than %1 elements with its imports and templates")
                                    .arg(kMaxSolutionElements));
}

template <class Element>
ProjectElement* ProjectSystem::buildElementTree(const QString& baseDirectory, const Element& element)
{
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(++d) {}
        ~Level() { --depth; }
    } level(buildDepth);
    if (buildDepth > kMaxSolutionDepth)
        throw SolutionLoadError(loadingStack.isEmpty() ? QString() : loadingStack.back(),
                                QStringLiteral(" solution nested too deeply"));
    const QString tag = element.tag();
    if (tag == QLatin1String("import")) {
        const QString written = element.attribute(QStringLiteral("file_name"));
        const QString expanded = MacroExpander::expand(macroExpander.globalMacros(true), written);
        ProjectElement* imported = loadSolutionFile(baseDirectory, expanded);
        imported->properties.insert(QStringLiteral("file_name"), written);
        imported->imported = true;
        imported->modified = false;
        return imported;
    }
    const ProjectElement::Kind kind = ProjectElement::kindOfTag(tag);
    if (kind == ProjectElement::Invalid)
        return nullptr;  // nothing in the system gives other elements a meaning
    auto node = std::make_unique<ProjectElement>(kind);
    element.forEachAttribute([&](const QString& key, const QString& value) { node->properties.insert(key, value); });
    if (node->properties.contains(QStringLiteral("template_name")))
        templateNodes.append(node.get());
    element.forEachChild([&](const Element& c) {
        if (ProjectElement* child = buildElementTree(baseDirectory, c))
            node->appendChild(child);
    });
    node->modified = false;
    return node.release();
}

// ---- the earlier format

void ProjectSystem::upgradeSolution(QDomDocument& document, QDomElement root)
{
    std::function<void(QDomElement)> walk = [&](QDomElement e) {
        upgradeElement(document, e);
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            walk(c);
    };
    walk(root);
    const QString dependencies = QStringLiteral("project_dependencies");
    for (QDomElement p = root.firstChildElement(QStringLiteral("project")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("project"))) {
        for (QDomElement c = p.firstChildElement(QStringLiteral("configuration")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("configuration"))) {
            if (!c.hasAttribute(dependencies))
                continue;
            QStringList items = c.attribute(dependencies).split(u';');
            for (QString& item : items)
                item = identifiers.value(item);
            c.setAttribute(dependencies, items.join(u';'));
        }
    }
}

void ProjectSystem::upgradeElement(QDomDocument& document, QDomElement element)
{
    const QString uuid = QStringLiteral("uuid");
    const QString tag = element.tagName();
    if (tag == QLatin1String("solution")) {
        element.setAttribute(QStringLiteral("version"), QStringLiteral("1"));
        element.removeAttribute(uuid);
    } else if (tag == QLatin1String("configuration")) {
        // Children of configurations move out, each directly after it (so they end up reversed).
        QDomNode parent = element.parentNode();
        for (QDomElement c = element.firstChildElement(); !c.isNull(); c = element.firstChildElement()) {
            element.removeChild(c);
            parent.insertAfter(c, element);
        }
    } else if (tag == QLatin1String("project")) {
        if (element.hasAttribute(uuid))
            identifiers.insert(element.attribute(uuid), element.attribute(QStringLiteral("Name")));
        element.removeAttribute(uuid);
    } else if (tag == QLatin1String("folder")) {
        const QString filter = QStringLiteral("filter");
        if (element.hasAttribute(filter)) {
            QDomElement common = document.createElement(QStringLiteral("configuration"));
            common.setAttribute(QStringLiteral("Name"), QStringLiteral("Common"));
            common.setAttribute(filter, element.attribute(filter));
            element.appendChild(common);
            element.removeAttribute(filter);
        }
        element.removeAttribute(uuid);
    }
}

// ---- writing

bool ProjectSystem::solutionFileBytes(ProjectElement* node, QByteArray& out)
{
    lastWriteError.clear();
    XMLDocument document(false);
    document.doctypeName = bytes(docTypeName());
    document.root = elementToDomInFull(document, node);
    if (!lastWriteError.isEmpty())
        return false;
    const std::vector<char> text = document.toBytes(2);
    out = QByteArray(text.data(), qsizetype(text.size()));
    return true;
}

bool ProjectSystem::writeSolutionFile(ProjectElement* node)
{
    QByteArray text;
    if (!solutionFileBytes(node, text))
        return false;
    const QString path = node->path().nativePath();
    if (writeOwnFile(path, text, &lastWriteError) != FileWrite::Written) {
        lastWriteError = QStringLiteral("couldn't write ") + path + (lastWriteError.isEmpty() ? QString() : QStringLiteral(": ") + lastWriteError);
        return false;
    }
    clearFileModified(node);
    return true;
}

XMLElement* ProjectSystem::elementToDom(XMLDocument& document, const ProjectElement* node) const
{
    if (node->kind == ProjectElement::Solution && node->imported) {
        auto* import = new XMLElement(copyString("import"));
        import->attributes().emplace_back(copyString("file_name"), bytes(node->fileName()));
        return import;
    }
    return elementToDomInFull(document, node);
}

// The node with its properties and children, even when it is an imported solution (which is then
// written to its own file, without the path it was imported by).
XMLElement* ProjectSystem::elementToDomInFull(XMLDocument& document, const ProjectElement* node) const
{
    const QString tag = node->kindName();
    if (tag.isNull())
        return nullptr;
    auto* element = new XMLElement(bytes(tag));
    const bool top = node->kind == ProjectElement::Solution && node->imported;
    XMLElement::AttributeList& attributes = element->attributes();
    attributes.reserve(static_cast<std::size_t>(node->properties.size()));
    for (auto it = node->properties.constBegin(); it != node->properties.constEnd(); ++it) {
        if (top && it.key() == QLatin1String("file_name"))
            continue;
        // What XML cannot hold would make the whole file unreadable: refuse before writing anything.
        if (lastWriteError.isEmpty() && !isXmlName(it.key()))
            lastWriteError = QStringLiteral("\"%1\" cannot be written as a property name").arg(it.key());
        if (lastWriteError.isEmpty() && !isXmlText(it.value()))
            lastWriteError =
                QStringLiteral("the value of \"%1\" holds a character that cannot be written").arg(it.key());
        attributes.emplace_back(bytes(it.key()), bytes(it.value()));
    }
    XMLNode* last = nullptr;
    for (const ProjectElement* child = node->firstChild; child; child = child->nextSibling)
        if (XMLElement* converted = elementToDom(document, child))
            appendAfterLast(element, last, converted);
    return element;
}
