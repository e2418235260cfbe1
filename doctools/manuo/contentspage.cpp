/*
 * Builds the contents page as lines of text by a recursive walk over the contents tree, then
 * writes it bare or poured into a template. contentsPageLines puts the html and body lines around
 * what ContentsWriter::list collects; writeContentsPage joins the lines, claims the output path
 * and writes the bytes. With a template, the finished document is walked once more after the
 * write, to record in the shared state the files it refers to.
 */
#include "doctools/manuo/contentspage.h"

#include <QDomElement>
#include <QFileInfo>

#include "core/qt/textutil.h"
#include "doctools/htmltext/htmltext.h"
#include "doctools/manuo/helppages.h"
#include "doctools/manuo/htmltemplate.h"
#include "doctools/manuo/htmlwriter.h"
#include "doctools/manuo/manuo_limits.h"
#include "doctools/manuo/manuoio.h"
#include "doctools/manuo/preparerstate.h"

using manuo::debugMessage;

namespace {

// The contents file's indentation is no part of the tree: the walk passes over white-space text as
// if the reader had dropped it.
bool isBlank(const QDomNode& node) { return node.isText() && node.nodeValue().trimmed().isEmpty(); }

// Stops at the first node that is not white-space text, and gives a null node when only blanks are
// left.
QDomNode skipBlank(QDomNode node)
{
    while (!node.isNull() && isBlank(node))
        node = node.nextSibling();
    return node;
}

// Serves for one page: list() appends to lines and the caller adds the frame. The state is held by
// reference and must outlive the writer.
class ContentsWriter {
public:
    ContentsWriter(const HelpPreparerState& state, const QString& target) : state(state)
    {
        if (!target.isEmpty())
            targetText = QStringLiteral(" target=\"") + escapeHtml(target) + u'"';
    }

    // The first node that is not blank decides for all its siblings: either they become one list,
    // or no list is made here and the children of each are tried at the same level. An element
    // that merely wraps the entries therefore adds no nesting.
    void list(int level, QDomNode node)
    {
        node = skipBlank(node);
        if (node.isNull())
            return;
        const QDomElement e = node.toElement();
        // attribute() gives an empty string for a missing attribute, so a missing and an empty one
        // count alike here, whereas the loop below asks only whether the attribute exists.
        const bool startsList = !e.isNull() && e.tagName() == QLatin1String("content") &&
                                (!e.attribute(QStringLiteral("url")).isEmpty() ||
                                 !e.attribute(QStringLiteral("title")).isEmpty());
        if (!startsList) {
            // A node without children passes a null node, on which the call returns at once.
            for (; !node.isNull(); node = node.nextSibling())
                list(level, node.firstChild());
            return;
        }
        // Level 1 puts the list at 4 spaces and its items at 6; the next level starts at 8.
        const QString indent(4 * level, u' ');
        const QString itemIndent = indent + QStringLiteral("  ");
        lines << indent + QStringLiteral("<ul>");
        for (; !node.isNull(); node = node.nextSibling()) {
            const QDomElement sibling = node.toElement();
            // Text and comments between the entries are no elements and are passed over.
            if (sibling.isNull())
                continue;
            QString head;
            if (sibling.hasAttribute(QStringLiteral("url"))) {
                const QString url = sibling.attribute(QStringLiteral("url"));
                QString title = sibling.attribute(QStringLiteral("title"));
                // The link's text falls back from the title attribute to the title of the page
                // itself and then to the url.
                if (title.isEmpty()) {
                    debugMessage(QStringLiteral("Getting title of ") + url);
                    title = pageTitle(url);
                }
                if (title.isEmpty())
                    title = url;
                head = QStringLiteral("<li><a href=\"") + escapeHtml(url) + u'"' + targetText +
                       QStringLiteral("><div id=\"content\">") + escapeHtml(title) + QStringLiteral("</div></a>");
            } else if (sibling.hasAttribute(QStringLiteral("title"))) {
                head = QStringLiteral("<li><div id=\"content\">") + escapeHtml(sibling.attribute(QStringLiteral("title"))) +
                       QStringLiteral("</div>");
            } else {
                // An element with neither attribute gets no item, and its children are not
                // visited.
                continue;
            }
            // An entry holding nothing but white space counts as a leaf and is closed on its own
            // line. Otherwise the closing tag waits until the nested list is written, so that the
            // list lies inside the item.
            if (skipBlank(sibling.firstChild()).isNull()) {
                lines << itemIndent + head + QStringLiteral("</li>");
            } else {
                lines << itemIndent + head;
                list(level + 1, sibling.firstChild());
                lines << itemIndent + QStringLiteral("</li>");
            }
        }
        lines << indent + QStringLiteral("</ul>");
    }

    QStringList lines;

private:
    // The title of the page an entry names; empty when it names no page of the tree.
    QString pageTitle(const QString& url) const
    {
        // No warning from here: collectContents gives it for the same entries.
        const QString root = contentsPagePath(url, false);
        if (root.isEmpty())
            return QString();
        const QString file = pathBelow(state.inputDirectory, root);
        if (!state.readsInTree(file))
            return QString();
        const QFileInfo info(file);
        // Tested before the page is loaded; the empty title returned makes the caller show the url
        // instead.
        if (info.isFile() && info.size() > kMaxManuoPageBytes) {
            manuo::warningMessage(
                QStringLiteral("%1 is larger than %2 bytes and is left out").arg(file).arg(kMaxManuoPageBytes));
            return QString();
        }
        // A local object, so the page held in state.pageTemplate stays as it is.
        HtmlTemplate page;
        page.confineIncludes(state.inputDirectory);
        page.loadPage(file);
        return page.title();
    }

    const HelpPreparerState& state;
    QString targetText;
};

}  // namespace

QStringList contentsPageLines(const HelpPreparerState& state, const QDomNode& contents, const QString& target)
{
    ContentsWriter w(state, target);
    w.lines << QStringLiteral("<html>") << QStringLiteral("  <body>");
    w.list(1, contents);
    w.lines << QStringLiteral("  </body>") << QStringLiteral("</html>");
    return w.lines;
}

void writeContentsPage(HelpPreparerState& state, const QDomNode& contents, const ContentsPageOptions& options)
{
    debugMessage(QStringLiteral("Creating contents HTML file %1").arg(options.file));
    const QString text = contentsPageLines(state, contents, options.target).join(u'\n');
    // The result is not looked at: this page is written in any case. The claim makes a later page
    // or copy for the same path stand back.
    state.claimOutput(options.file);
    HtmlTemplate page;
    QByteArray bytes;
    if (options.pageTemplate.isEmpty()) {
        // The default escape mode leaves the markup alone and changes only characters above ASCII;
        // urls, titles and the target were escaped when the lines were made.
        bytes = toHtml(text);
    } else {
        debugMessage(QStringLiteral("Apply template to contents HTML file %1").arg(options.file));
        page.confineIncludes(state.inputDirectory);
        page.loadTemplate(options.pageTemplate);
        // Read as XHTML, so that "&middot;" stays an entity reference; the template's document type
        // is the one written.
        page.setPageText(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n") +
                             text,
                         options.file);
        page.apply();
        bytes = htmlDocumentText(page.document());
    }
    // With or without a template, one failure text; the writer's own when it refused the file or a
    // write failed after it was opened.
    QString refusal;
    if (!manuo::writeOutput(options.file, bytes, &refusal))
        manuo::fatalMessage(refusal.isEmpty() ? QStringLiteral("Cannot open ") + options.file +
                                                    QStringLiteral(" for writing")
                                              : refusal);
    // Without a template no document was loaded, so there are no references to walk.
    if (options.pageTemplate.isEmpty())
        return;
    // What the page uses is copied with the rest; it counts as a page at the root of the tree.
    state.rootPrefix.clear();
    // With an empty directory a reference such as "img/a.png" resolves to "/img/a.png".
    state.pageDirectory.clear();
    state.currentPage = options.file;
    // The file is already written, so changed attributes no longer reach it. What counts is that
    // images, linked files and link targets enter the state's lists.
    rewriteReferences(state, page.document());
}
