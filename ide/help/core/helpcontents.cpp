#include "ide/help/core/helpcontents.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QUrl>

#include <limits>

#include "core/qt/xmlpp.h"
#include "ide/help/core/helplimits.h"

HelpTopic* HelpTopic::add(std::unique_ptr<HelpTopic> child, qsizetype at)
{
    child->parent = this;
    HelpTopic* made = child.get();
    if (at < 0 || at >= static_cast<qsizetype>(children.size()))
        children.push_back(std::move(child));
    else
        children.insert(children.begin() + at, std::move(child));
    return made;
}

int HelpTopic::indexInParent() const
{
    if (!parent)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

bool isExternalHelpUrl(const QString& url)
{
    return url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive);
}

QString resolveHelpUrl(const QString& url, const QString& htmlDirectory)
{
    if (url.isEmpty())
        return url;
    const qsizetype hash = url.indexOf(u'#');
    QString path = hash < 0 ? url : url.left(hash);
    const QString anchor = hash < 0 ? QString() : url.mid(hash);
    const QUrl parsed(path);
    const QString scheme = parsed.scheme();
    // A relative URL has no scheme in Qt 6: it is a local file, as a "file:" one is.
    if (!scheme.isEmpty() && scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return url;
    if (!scheme.isEmpty())
        path = parsed.toLocalFile();
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        path = htmlDirectory + QLatin1Char('/') + path;
    if (!path.isEmpty())
        path = QDir::cleanPath(path);
    return path + anchor;
}

namespace {

qint32 gNextNumber = 0;

template <class F>
void forEachPreorder(const std::vector<std::unique_ptr<HelpTopic>>& tops, F&& f)
{
    // Iterative: a tree read from a damaged cache or a deep outline must not exhaust the stack.
    struct Level {
        const std::vector<std::unique_ptr<HelpTopic>>* list;
        size_t at;
    };
    std::vector<Level> stack{{&tops, 0}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.at >= top.list->size()) {
            stack.pop_back();
            continue;
        }
        HelpTopic* t = (*top.list)[top.at++].get();
        if (!f(t))
            return;
        if (!t->children.empty())
            stack.push_back({&t->children, 0});
    }
}

}  // namespace

qint32 HelpContentsTree::takeNumber()
{
    const qint32 n = gNextNumber;
    // Numbers are never negative: those mean "no number". A run that made 2^31 topics starts over.
    gNextNumber = n == std::numeric_limits<qint32>::max() ? 0 : n + 1;
    return n;
}

HelpContentsTree::HelpContentsTree(QString htmlDirectory) : htmlDir(std::move(htmlDirectory)) {}
HelpContentsTree::~HelpContentsTree() = default;

void HelpContentsTree::setHtmlDirectory(const QString& dir)
{
    htmlDir = dir;
    forEachPreorder(tops, [](HelpTopic* t) {
        t->resolved = false;
        return true;
    });
}

void HelpContentsTree::forgetNumbers() const
{
    byNumber.clear();
    byNumberBuilt = false;
}

void HelpContentsTree::clear()
{
    tops.clear();
    forgetNumbers();
}

HelpTopic* HelpContentsTree::addTopLevel(std::unique_ptr<HelpTopic> topic)
{
    topic->parent = nullptr;
    tops.push_back(std::move(topic));
    forgetNumbers();
    return tops.back().get();
}

void HelpContentsTree::removeTopLevel(HelpTopic* topic)
{
    for (auto it = tops.begin(); it != tops.end(); ++it)
        if (it->get() == topic) {
            tops.erase(it);
            break;
        }
    forgetNumbers();
}

void HelpContentsTree::readElement(HelpTopic* item, const QDomElement& element, int depth)
{
    item->url = element.attribute(QStringLiteral("url"));
    item->title = element.attribute(QStringLiteral("title"));
    item->external = isExternalHelpUrl(item->url);
    item->number = takeNumber();
    item->ctags = element.attribute(QStringLiteral("ctags"));
    const QDomNamedNodeMap attrs = element.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        item->attributes.insert(a.name(), a.value());
    }
    readChildElements(item, element, depth + 1);
}

void HelpContentsTree::readChildElements(HelpTopic* item, const QDomNode& element, int depth)
{
    if (depth > kMaxHelpTreeDepth)
        return;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement e = n.toElement();
        if (!e.isNull() && e.tagName() != QLatin1String("contents") && e.hasAttributes()) {
            HelpTopic* child = item->add(std::make_unique<HelpTopic>());
            readElement(child, e, depth);
        } else if (n.hasChildNodes()) {
            // Grouping elements and attribute-less elements give their children to the enclosing topic.
            readChildElements(item, n, depth + 1);
        }
    }
}

void HelpContentsTree::readContents(const QDomElement& contents)
{
    HelpTopic* home = nullptr;
    for (QDomNode n = contents.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // Every node at this level gives a topic, elements or not, except the white space between
        // elements (which a parser that drops it would never have shown).
        if (n.isText() && !n.isCDATASection() && n.nodeValue().trimmed().isEmpty())
            continue;
        HelpTopic* item = home ? home->add(std::make_unique<HelpTopic>())
                               : (home = addTopLevel(std::make_unique<HelpTopic>()));
        readElement(item, n.toElement(), 0);
    }
    forgetNumbers();
}

HelpTopic* HelpContentsTree::addSection(HelpTopic* parent, const QString& title, const QString& url,
                                        HelpTopic* firstChild)
{
    auto section = std::make_unique<HelpTopic>();
    section->title = title;
    section->url = url;
    const int at = firstChild && firstChild->parent == parent ? firstChild->indexInParent() : -1;
    return parent->add(std::move(section), at);
}

QString HelpContentsTree::resolvedUrl(const HelpTopic* topic) const
{
    if (!topic)
        return QString();
    if (!topic->resolved) {
        topic->resolvedUrl = resolveHelpUrl(topic->url, htmlDir);
        topic->resolved = true;
    }
    return topic->resolvedUrl;
}

const HelpTopic* HelpContentsTree::pageTopic(const HelpTopic* topic) const
{
    const HelpTopic* t = topic;
    while (t && hasAnchor(t)) {
        if (!t->parent)
            return t;
        t = t->parent;
    }
    return t;
}

int HelpContentsTree::countItems() const
{
    if (tops.empty())
        return 0;
    int n = 0;
    std::vector<const HelpTopic*> stack{tops.front().get()};
    while (!stack.empty()) {
        const HelpTopic* t = stack.back();
        stack.pop_back();
        ++n;
        for (const auto& c : t->children)
            stack.push_back(c.get());
    }
    return n;
}

HelpTopic* HelpContentsTree::findByNumber(qint32 number) const
{
    if (number < 0)
        return nullptr;
    if (!byNumberBuilt) {
        forEachPreorder(tops, [&](HelpTopic* t) {
            if (t->number >= 0 && !byNumber.contains(t->number))
                byNumber.insert(t->number, t);
            return true;
        });
        byNumberBuilt = true;
    }
    return byNumber.value(number);
}

HelpTopic* HelpContentsTree::findByUrl(const QString& url) const
{
    HelpTopic* found = nullptr;
    forEachPreorder(tops, [&](HelpTopic* t) {
        if (resolvedUrl(t) == url) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}

HelpTopic* HelpContentsTree::preorderNext(const HelpTopic* topic, const std::vector<std::unique_ptr<HelpTopic>>& tops)
{
    if (!topic)
        return nullptr;
    if (!topic->children.empty())
        return topic->children.front().get();
    for (const HelpTopic* t = topic; t; t = t->parent) {
        const auto& siblings = t->parent ? t->parent->children : tops;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == t)
                return siblings[i + 1].get();
    }
    return nullptr;
}

HelpTopic* HelpContentsTree::nextTopic(const HelpTopic* from) const
{
    for (HelpTopic* t = preorderNext(from); t; t = preorderNext(t))
        if (!resolvedUrl(t).isEmpty())
            return t;
    return nullptr;
}

HelpTopic* HelpContentsTree::previousTopic(const HelpTopic* from) const
{
    const HelpTopic* t = from;
    while (t) {
        HelpTopic* prev = nullptr;
        // Contents and section topics are linked in the order they were appended, which is the
        // order of their parent's children; PDF entries carry no such links. The top-level topics
        // behind the first are never linked to it.
        if (!t->isPdf() && t->parent) {
            const int i = t->indexInParent();
            if (i > 0)
                prev = t->parent->children[static_cast<size_t>(i) - 1].get();
        }
        if (prev) {
            while (!prev->isPdf() && !prev->children.empty())
                prev = prev->children.back().get();
        } else {
            prev = t->parent;
        }
        if (!prev)
            return nullptr;
        if (!resolvedUrl(prev).isEmpty())
            return prev;
        t = prev;
    }
    return nullptr;
}

QString HelpContentsTree::firstPageUrl() const
{
    for (const HelpTopic* t = first(); t; t = t->children.empty() ? nullptr : t->children.front().get()) {
        const QString url = resolvedUrl(t);
        if (!url.isEmpty())
            return url;
    }
    return QString();
}

QStringList HelpContentsTree::topicPath(const HelpTopic* topic) const
{
    QStringList path;
    for (const HelpTopic* t = topic; t; t = t->parent) {
        path.prepend(t->isPdf() ? QString() : resolvedUrl(t));
        path.prepend(t->title);
    }
    return path;
}

HelpContentsFile loadHelpContentsFile(const QString& path)
{
    HelpContentsFile out;
    XmlPP pp;
    if (!pp.loadFile(path, QString(), true, &out.error, &out.errorLine, &out.errorColumn))
        return out;
    out.loaded = true;
    const QDomDocument doc = pp.document();
    const QDomElement help = doc.namedItem(QStringLiteral("help")).toElement();
    if (!help.isNull()) {
        out.contents = help.namedItem(QStringLiteral("contents")).toElement();
        out.index = help.namedItem(QStringLiteral("index")).toElement();
    }
    out.quickLinks = readQuickLinks(doc);
    return out;
}

QList<QuickLink> readQuickLinks(const QDomNode& document)
{
    QList<QuickLink> links;
    // Document order without recursion: a node, its children, then its following siblings.
    QDomNode n = document.firstChild();
    while (!n.isNull()) {
        const QDomElement e = n.toElement();
        if (!e.isNull()) {
            const QString name = e.attribute(QStringLiteral("quicklink"));
            if (!name.isEmpty())
                links.append({name, e.attribute(QStringLiteral("url"))});
        }
        if (n.hasChildNodes()) {
            n = n.firstChild();
            continue;
        }
        while (!n.isNull() && n.nextSibling().isNull()) {
            n = n.parentNode();
            if (n == document)
                return links;
        }
        if (!n.isNull())
            n = n.nextSibling();
    }
    return links;
}

QStringList readExclusions(const QDomElement& index)
{
    QStringList patterns;
    for (QDomNode n = index.firstChild(); !n.isNull(); n = n.nextSibling())
        if (!n.isText() || n.isCDATASection() || !n.nodeValue().trimmed().isEmpty())
            patterns << n.toElement().attribute(QStringLiteral("regex"));
    return patterns;
}
