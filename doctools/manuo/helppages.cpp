/*
 * Turns a tree of help pages into an output tree of the same layout. collectContents sorts the
 * entries of the contents into lists on the shared HelpPreparerState, and processPage loads,
 * filters, rewrites and saves one page. On the way rewriteReferences records the images, files and
 * link targets it meets; copyImages, copyListedFiles and reportOrphans work through those lists
 * and so have to come after the pages. Between these steps a path is root-relative, beginning with
 * "/", and pathBelow joins it to the input or output directory.
 */
#include "doctools/manuo/helppages.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "doctools/manuo/manuo_limits.h"
#include "doctools/manuo/manuoio.h"
#include "doctools/manuo/preparerstate.h"

using manuo::debugMessage;
using manuo::fatalMessage;
using manuo::olderThan;
using manuo::warningMessage;

// True for the first claim of a path and false for later ones. The key is absolute with its dot
// segments removed, so "out/a.htm" and "out/x/../a.htm" are one output. A claim is not given back
// when nothing is written after it.
bool HelpPreparerState::claimOutput(const QString& path)
{
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (outputsDone.contains(key))
        return false;
    outputsDone.insert(key);
    return true;
}

namespace {

void leftOut(const QString& path, const QString& where = QString())
{
    warningMessage(where.isEmpty() ? QStringLiteral("%1 lies outside the help tree and is left out").arg(path)
                                   : QStringLiteral("%1 in %2 lies outside the help tree and is left out").arg(path, where));
}

}  // namespace

// Gives the warning itself, so a caller only has to skip the file.
bool HelpPreparerState::readsInTree(const QString& path, const QString& where) const
{
    if (resolvesInside(inputDirectory, path))
        return true;
    leftOut(path, where);
    return false;
}

namespace {

// Expects a collapsed path, where a ".." that could not be cancelled stands at the front. Testing
// for "/.." alone or "/../" lets a name such as "/..a" pass.
bool climbs(const QString& rootPath) { return rootPath == QLatin1String("/..") || rootPath.startsWith(QLatin1String("/../")); }

// A reference split into its path and what follows it ("?query", "#anchor"), when it names a local
// file: no scheme but "file:". The path is percent-encoded as written.
struct LocalReference {
    bool local = false;
    QString path;
    QString suffix;
};

// The suffix keeps its "?" or "#", so that it can be put back behind a changed path. A bare "#top"
// gives an empty path, which callers take as an anchor of the same page.
LocalReference splitReference(const QString& value)
{
    LocalReference r;
    qsizetype i = 0;
    // Looks for a scheme: an ASCII letter, then letters, digits, "+", "-" or ".". In "img/a:b.png"
    // the scan stops at the "/", so the later colon makes no scheme.
    if (!value.isEmpty() && value[0].isLetter() && value[0].unicode() < 128) {
        i = 1;
        while (i < value.size() && value[i].unicode() < 128 &&
               (value[i].isLetterOrNumber() || value[i] == u'+' || value[i] == u'-' || value[i] == u'.'))
            ++i;
    }
    if (i > 0 && i < value.size() && value[i] == u':') {
        if (value.left(i).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            return r;  // another protocol
        const QUrl url(value);
        r.path = url.path(QUrl::FullyEncoded);
        if (url.hasQuery())
            r.suffix = u'?' + url.query(QUrl::FullyEncoded);
        if (url.hasFragment())
            r.suffix += u'#' + url.fragment(QUrl::FullyEncoded);
    } else {
        // "a.htm?x=1#top" is cut at the "?", into "a.htm" and "?x=1#top".
        qsizetype cut = 0;
        while (cut < value.size() && value[cut] != u'?' && value[cut] != u'#')
            ++cut;
        r.path = value.left(cut);
        r.suffix = value.mid(cut);
    }
    r.local = true;
    return r;
}

// The file a reference's path names: percent-decoded; null for a name no file can have.
QString fileNameOf(const QString& encodedPath)
{
    // "%00" decodes to a null character. The answer is then a null string, which callers tell from
    // a name with isNull().
    const QString name = QUrl::fromPercentEncoding(encodedPath.toUtf8());
    return name.contains(QChar(0)) ? QString() : name;
}

void processHtmlFile(HelpPreparerState& state, const QString& input, const QString& output, const QString& root,
                     PageFilter filter)
{
    // Claimed before anything is checked, so a page left out below still holds its output path.
    if (!state.claimOutput(output))
        return;  // the first page written to this output stands
    if (!state.readsInTree(input))
        return;
    const QFileInfo source(input);
    if (source.isFile() && source.size() > kMaxManuoPageBytes) {
        warningMessage(QStringLiteral("%1 is larger than %2 bytes and is left out").arg(input).arg(kMaxManuoPageBytes));
        return;
    }
    // One object holds the template and, in turn, each page, so the document is valid only until
    // the next loadPage.
    HtmlTemplate& page = state.pageTemplate;
    // A page is due when everything is built, when its output is older than the input, or when the
    // template has changed since the output was written.
    const bool outOfDate = state.buildAll || olderThan(output, input) ||
                           (page.hasTemplate() && page.templateModified() > QFileInfo(output).lastModified());
    debugMessage(QStringLiteral("Processing html file %1").arg(input));
    // resolveReference reads these fields, so they must be set before the references are
    // rewritten. For "/a/b/c.htm" the prefix is "../../" and the directory "/a/b"; for "/c.htm"
    // they are "./" and empty.
    state.rootPrefix = rootPrefix(root);
    state.pageDirectory = root.left(root.lastIndexOf(u'/'));
    state.currentPage = input;
    page.loadPage(input);
    // Runs before the template is applied, so the filter sees the page's own nodes only.
    if (filter)
        filter(page.document().firstChild());
    if (page.hasTemplate())
        page.apply();
    // Comes after the template, so that references brought in by it are resolved and recorded as
    // well.
    rewriteReferences(state, page.document());
    // Asked only now: a page that is up to date must still be loaded and walked, or its images and
    // linked files would be missing from the lists that the copying works from.
    if (!outOfDate) {
        debugMessage(QStringLiteral("Nothing to do for html file %1").arg(input));
        return;
    }
    makePath(QFileInfo(output).dir());
    page.save(output);
}

// Rewrites a reference of the current page to work from its place in the output tree and records
// its root-relative path in `list`; references of other protocols and anchors of the page stay.
void rewriteAttribute(HelpPreparerState& state, QDomElement& e, const QString& attribute, UniqueList& list)
{
    const QString value = e.attribute(attribute);
    if (value.isEmpty())
        return;
    const LocalReference r = splitReference(value);
    if (!r.local || r.path.isEmpty())
        return;  // another protocol, or an anchor of this page
    const QString file = fileNameOf(r.path);
    if (file.isNull())
        return;
    // The list needs the decoded name, as it names a file on disk, while the attribute below is
    // made from the encoded path. "a%20b.png" in "/sub/p.htm" is recorded as "/sub/a b.png" and
    // stays "a%20b.png" in the page.
    const QString root = resolveReference(state, file).rootRelative;
    // A reference that leaves the tree is reported with its page; the attribute stays as written
    // and nothing is recorded.
    if (climbs(root)) {
        leftOut(value, state.currentPage);
        return;
    }
    e.setAttribute(attribute, resolveReference(state, r.path).pageRelative + r.suffix);
    list.append(root);
}

bool isNamed(const QDomNode& node, const char* name)
{
    return node.isElement() && node.nodeName() == QLatin1String(name);
}

QString classOf(const QDomNode& node) { return node.toElement().attribute(QStringLiteral("class")); }

}  // namespace

// The root path must begin with "/", which is dropped when the directory already ends in one:
// "in/" and "/a.htm" give "in/a.htm".
QString pathBelow(const QString& directory, const QString& rootPath)
{
    return directory.endsWith(u'/') ? directory + rootPath.mid(1) : directory + rootPath;
}

// Empty for another protocol, for a bare anchor and for a path that leaves the tree; only the last
// of these is worth a warning.
QString contentsPagePath(const QString& url, bool warn)
{
    const LocalReference r = splitReference(url);
    if (!r.local || r.path.isEmpty())
        return QString();
    const QString root = rootRelative(r.path);
    if (root.isEmpty() && warn)
        leftOut(url);
    return root;
}

// Works on the text alone, without looking at the disk. Doubled slashes go as well:
// "/a//./b/../c/" becomes "/a/c/", while the relative "a/../b" stays as it is.
void collapseDotSegments(QString& path)
{
    if (path.isEmpty())
        return;
    const bool absolute = path.startsWith(u'/');
    // Noted here because the split drops empty parts and with them the last slash.
    const bool trailing = path.endsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& segment = parts[i];
        if (segment == QLatin1String(".")) {
            if (!absolute && i == 0)
                out << segment;  // a leading "./" stays
        } else if (segment == QLatin1String("..")) {
            // A relative path's first segment stays; ".." never cancels "..".
            const bool canGoUp = !out.isEmpty() && out.last() != QLatin1String("..") && (absolute || out.size() > 1);
            // A ".." with nothing left to cancel is kept, even in an absolute path: "/a/../../b"
            // becomes "/../b", the form climbs() looks for.
            if (canGoUp)
                out.removeLast();
            else
                out << segment;
        } else {
            out << segment;
        }
    }
    path = absolute ? u'/' + out.join(u'/') : out.join(u'/');
    // When no segment is left an absolute path is already "/", and a second slash is not added.
    if (trailing && !out.isEmpty())
        path += u'/';
}

QString rootPrefix(const QString& path)
{
    QString p = path;
    collapseDotSegments(p);
    if (p.startsWith(QLatin1String("./")))
        p.remove(0, 2);
    if (p.startsWith(u'/'))
        p.remove(0, 1);
    // One "../" for each directory above the page: "a/b/c.htm" has two slashes and gives "../../".
    const qsizetype n = p.count(u'/');
    return n == 0 ? QStringLiteral("./") : QStringLiteral("../").repeated(n);
}

QString rootRelative(const QString& path)
{
    if (path.contains(QChar(0)))
        return QString();
    // The added slash does no harm to a path that has one, as the doubled slash is collapsed:
    // "a.htm" and "/a.htm" both give "/a.htm". "../a.htm" gives "/../a.htm" and so an empty
    // result.
    QString root = u'/' + path;
    collapseDotSegments(root);
    return climbs(root) ? QString() : root;
}

// Depends on the rootPrefix and pageDirectory of the page being processed. The root-relative path
// may still climb out of the tree, which the caller has to test.
ResolvedReference resolveReference(const HelpPreparerState& state, const QString& reference)
{
    ResolvedReference r;
    if (!reference.startsWith(u'/')) {
        r.pageRelative = reference;
        // "../img/x.png" in a page of "/a/b" becomes "/a/img/x.png". The page-relative form needs
        // no change, since the output tree has the layout of the input.
        r.rootRelative = u'/' + state.pageDirectory + u'/' + reference;
        collapseDotSegments(r.rootRelative);
    } else {
        r.rootRelative = reference;
        collapseDotSegments(r.rootRelative);
        // "/img/a.png" in "/sub/p.htm" has the prefix "../" and becomes "../img/a.png".
        r.pageRelative = state.rootPrefix + reference;
        collapseDotSegments(r.pageRelative);
    }
    return r;
}

void collectContents(HelpPreparerState& state, QDomNode node)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement e = node.toElement();
        if (!e.isNull() && e.hasAttribute(QStringLiteral("url"))) {
            const QString url = e.attribute(QStringLiteral("url"));
            // Such an entry is neither processed nor copied here and gives no warning, but it
            // enters contentsEntries, so reportOrphans does not take a link to it for an orphan.
            const bool listedOnly = e.attribute(QStringLiteral("copy")).toLower() == QLatin1String("no");
            const QString root = contentsPagePath(url, !listedOnly);
            state.contentsEntries.append(root.isEmpty() ? u'/' + url : root);
            if (listedOnly || root.isEmpty()) {
                // kept out of processing, or no page of the tree
            } else if (e.attribute(QStringLiteral("manuo_analyze")) == QLatin1String("false")) {
                // Copied at once, during the walk, so both directories and buildAll must be set
                // before the contents are collected.
                copyIfNewer(state, root);
            } else if (e.attribute(QStringLiteral("manuo_filter")) == QLatin1String("doxygen")) {
                state.doxygenPages.append(root);
            } else {
                state.ordinaryPages.append(root);
            }
        }
        // Done for elements without a url too, so that entries below a mere heading are found.
        collectContents(state, node.firstChild());
    }
}

void processPage(HelpPreparerState& state, const QString& entry, PageFilter filter)
{
    const QString root = rootRelative(entry);
    if (root.isEmpty()) {
        leftOut(entry);
        return;
    }
    // The same root path is used below both directories, which gives the output tree its layout.
    processHtmlFile(state, pathBelow(state.inputDirectory, root), pathBelow(state.outputDirectory, root), root, filter);
}

void rewriteReferences(HelpPreparerState& state, QDomNode node)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (node.isElement()) {
            // A QDomElement is a handle to the shared node, so an attribute set through this copy
            // changes the document.
            QDomElement e = node.toElement();
            const QString tag = e.tagName();
            if (tag == QLatin1String("img"))
                rewriteAttribute(state, e, QStringLiteral("src"), state.images);
            else if (tag == QLatin1String("a"))
                rewriteAttribute(state, e, QStringLiteral("href"), state.linkTargets);
            else if (tag == QLatin1String("link"))
                rewriteAttribute(state, e, QStringLiteral("href"), state.filesToCopy);
            else if (tag == QLatin1String("script"))
                rewriteAttribute(state, e, QStringLiteral("src"), state.filesToCopy);
        }
        rewriteReferences(state, node.firstChild());
    }
}

void doxygenFilter(QDomNode node)
{
    while (!node.isNull()) {
        // Fetched before the node is moved or removed, as afterwards its own next sibling would no
        // longer be the one to go on with.
        const QDomNode next = node.nextSibling();
        QDomNode parent = node.parentNode();
        if (node.isText() && isNamed(parent, "body")) {
            // Text directly in the body gets a paragraph of its own. The paragraph takes the
            // text's place first, while the text is still a child of the body, and only then takes
            // the text in.
            QDomElement p = node.ownerDocument().createElement(QStringLiteral("p"));
            parent.replaceChild(p, node);
            p.appendChild(node);
        } else if (isNamed(node, "div") && classOf(node) == QLatin1String("navtab")) {
            // Inside a table cell the whole cell goes, with whatever else it holds.
            if (isNamed(parent, "td")) {
                QDomNode cell = parent;
                // The cell may already be detached, as when a second such div follows in it.
                if (!cell.parentNode().isNull())
                    cell.parentNode().removeChild(cell);
            } else if (!parent.isNull()) {
                parent.removeChild(node);
            }
        } else if (isNamed(node, "div") && classOf(node) == QLatin1String("nav") && !parent.isNull()) {
            parent.removeChild(node);
        }
        doxygenFilter(node.firstChild());
        node = next;
    }
}

void copyIfNewer(HelpPreparerState& state, const QString& rootPath)
{
    const QString source = pathBelow(state.inputDirectory, rootPath);
    const QString destination = pathBelow(state.outputDirectory, rootPath);
    // The claim is tried first, so a second request for the same file ends here without repeating
    // a warning.
    if (!state.claimOutput(destination) || !state.readsInTree(source))
        return;
    if (!state.buildAll && !olderThan(destination, source)) {
        debugMessage(QStringLiteral("No need to copy %1 (up-to-date)").arg(source));
        return;
    }
    debugMessage(QStringLiteral("Copying %1").arg(source));
    std::string bytes;
    // A source that cannot be read is fatal here, whereas copyImages only leaves a debug message
    // and goes on.
    if (!readRegularFile(QFile::encodeName(source).toStdString(), bytes, nullptr,
                         static_cast<uint64_t>(kMaxManuoCopyBytes)))
        fatalMessage(QStringLiteral("can't open %1 for reading").arg(source));
    // The directory must exist before the file can be written into it.
    makePath(QFileInfo(destination).dir());
    QString refusal;
    if (!manuo::writeOutput(destination, QByteArray::fromStdString(bytes), &refusal))
        fatalMessage(refusal.isEmpty() ? QStringLiteral("can't open %1 for writing").arg(destination) : refusal);
}

void copyImages(HelpPreparerState& state)
{
    // Images are recorded by rewriteAttribute, already decoded and root-relative, so they can be
    // joined to both directories directly.
    for (const QString& path : state.images.list()) {
        const QString source = pathBelow(state.inputDirectory, path);
        const QString destination = pathBelow(state.outputDirectory, path);
        if (!state.claimOutput(destination) || !state.readsInTree(source))
            continue;
        if (!state.buildAll && !olderThan(destination, source)) {
            debugMessage(QStringLiteral("No need to copy ") + source + QStringLiteral(" (up-to-date)"));
            continue;
        }
        debugMessage(QStringLiteral("Copying image %1 verbatim...").arg(source));
        makePath(QFileInfo(destination).dir());
        if (!copyFile(source, destination, nullptr, true))
            debugMessage(QStringLiteral("Can't copy ") + source);
    }
}

void copyListedFiles(HelpPreparerState& state)
{
    for (const QString& entry : state.filesToCopy.list()) {
        // An entry that is already collapsed, such as "/css/a.css", comes back unchanged; an empty
        // result means a path that leaves the tree.
        const QString root = rootRelative(entry);
        if (root.isEmpty())
            leftOut(entry);
        else
            copyIfNewer(state, root);
    }
}

// Compares link targets with the contents by their exact root-relative path. Targets were recorded
// without query or anchor, so "a.htm#x" and "a.htm" stand for one page.
void reportOrphans(HelpPreparerState& state)
{
    debugMessage(QStringLiteral("\n\nORPHANED FILES REPORT\n\n"));
    for (const QString& target : state.linkTargets.list()) {
        if (state.contentsEntries.contains(target))
            continue;
        if (QFileInfo(pathBelow(state.inputDirectory, target)).isFile()) {
            warningMessage(
                QStringLiteral("%1 referenced by html files but not in contents.xml (copying file anyway)").arg(target));
            // Copied as it is, without template or rewriting, and only if no earlier step has
            // claimed the output.
            copyIfNewer(state, target);
        } else {
            warningMessage(QStringLiteral("warning: %1 referenced by html files but not in contents.xml").arg(target));
        }
    }
}
