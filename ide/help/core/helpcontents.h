#pragma once
// The help contents: the format of "contents.xml" and the tree read from it.
//
// The file is read through the XML preprocessor. Its element "help" holds "contents" (the topic
// tree), "index" (keyword exclusions) and, on any element, "quicklink" attributes. Inside
// "contents" the first node gives the only top-level topic and every later one a child of it;
// below the top level a "contents" element or an element without attributes only groups its
// children, any other element is a topic. A topic's "title", "url" and "ctags" (the section tags of
// its page, such as "h2|h3") are read; every attribute stays available to other readers of the
// format (the help preparer reads its own).
//
// The tree also holds what page preparation adds (section topics) and the entries of imported PDF
// manuals. Topics from the file are numbered from one process-wide counter, in reading order; the
// keyword index refers to them by number. Section topics and PDF entries have no number.
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

inline constexpr qint32 kNoTopicNumber = -1;

struct HelpTopic {
    enum Kind { ContentsKind = 0, PdfKind = 1 };

    QString title;
    QString url;    // as written
    QString ctags;  // section tags ("|" between tag names)
    QString pdfFile, pdfPage, pdfDest;
    QHash<QString, QString> attributes;  // every attribute of the element it was read from
    qint32 number = kNoTopicNumber;
    int kind = ContentsKind;
    bool external = false;  // the URL's scheme is "http"
    HelpTopic* parent = nullptr;
    std::vector<std::unique_ptr<HelpTopic>> children;
    // The resolved URL, made on first use by the tree that holds the topic.
    mutable QString resolvedUrl;
    mutable bool resolved = false;

    bool isPdf() const { return kind == PdfKind; }
    // Appends a child (or inserts it at `at`) and returns it.
    HelpTopic* add(std::unique_ptr<HelpTopic> child, qsizetype at = -1);
    int indexInParent() const;
};

struct QuickLink {
    QString name;
    QString url;
    bool operator==(const QuickLink&) const = default;
};

// A URL of the contents resolved to the page it names: a relative local path is taken below the
// html directory; "." and ".." segments go; an anchor stays at the end. Other schemes ("http") and
// the empty text come back unchanged. A "file:" URL becomes its path.
QString resolveHelpUrl(const QString& url, const QString& htmlDirectory);
// "http" (in any case) as the URL's scheme.
bool isExternalHelpUrl(const QString& url);

class HelpContentsTree {
public:
    explicit HelpContentsTree(QString htmlDirectory = QString());
    ~HelpContentsTree();
    HelpContentsTree(const HelpContentsTree&) = delete;
    HelpContentsTree& operator=(const HelpContentsTree&) = delete;

    const QString& htmlDirectory() const { return htmlDir; }
    void setHtmlDirectory(const QString& dir);

    const std::vector<std::unique_ptr<HelpTopic>>& topLevel() const { return tops; }
    HelpTopic* first() const { return tops.empty() ? nullptr : tops.front().get(); }
    bool isEmpty() const { return tops.empty(); }
    void clear();

    // Builds the tree from a "contents" element, numbering its topics.
    void readContents(const QDomElement& contents);
    // A top-level topic behind every other one (a PDF manual's root entry, a tree read from the cache).
    HelpTopic* addTopLevel(std::unique_ptr<HelpTopic> topic);
    // Removes a top-level topic with its subtree.
    void removeTopLevel(HelpTopic* topic);

    // A section topic under `parent`: ahead of `firstChild` (the parent's first child when the page's
    // preparation began, placed behind the sections made before it) or, without one, last.
    HelpTopic* addSection(HelpTopic* parent, const QString& title, const QString& url, HelpTopic* firstChild);

    QString resolvedUrl(const HelpTopic* topic) const;
    bool hasAnchor(const HelpTopic* topic) const { return resolvedUrl(topic).contains(u'#'); }
    // The topic itself when its URL has no "#", else the nearest such ancestor (itself when none).
    const HelpTopic* pageTopic(const HelpTopic* topic) const;

    // Topics in the first top-level topic's subtree, that topic included.
    int countItems() const;
    // The first topic in pre-order with that number (never one without a number), or null.
    HelpTopic* findByNumber(qint32 number) const;
    // The first topic in pre-order whose resolved URL equals the text exactly, or null.
    HelpTopic* findByUrl(const QString& url) const;

    // The next topic with a resolved URL in pre-order over the whole list (PDF entries included).
    HelpTopic* nextTopic(const HelpTopic* from) const;
    // The previous one along the order of appending: the previous sibling's last descendant, else
    // the parent; PDF entries keep no such order and go straight to their parent.
    HelpTopic* previousTopic(const HelpTopic* from) const;
    // The first resolved URL down the chain of first children from the first top-level topic.
    QString firstPageUrl() const;
    // Title and URL of each topic from the top-level one down to `topic`.
    QStringList topicPath(const HelpTopic* topic) const;

    // Pre-order successor over the whole list (null at the end).
    static HelpTopic* preorderNext(const HelpTopic* topic, const std::vector<std::unique_ptr<HelpTopic>>& tops);
    HelpTopic* preorderNext(const HelpTopic* topic) const { return preorderNext(topic, tops); }

    // The process-wide numbering of topics read from contents files.
    static qint32 takeNumber();

private:
    void readChildElements(HelpTopic* item, const QDomNode& element, int depth);
    void readElement(HelpTopic* item, const QDomElement& element, int depth);
    void forgetNumbers() const;

    QString htmlDir;
    std::vector<std::unique_ptr<HelpTopic>> tops;
    mutable QHash<qint32, HelpTopic*> byNumber;
    mutable bool byNumberBuilt = false;
};

// What one contents file gives.
struct HelpContentsFile {
    bool loaded = false;    // read and parsed
    QDomElement contents;   // the "contents" element (null without one)
    QDomElement index;      // the "index" element (null without one)
    QList<QuickLink> quickLinks;
    QString error;
    int errorLine = 0, errorColumn = 0;
};

// Reads the contents file through the XML preprocessor with no extra definitions.
HelpContentsFile loadHelpContentsFile(const QString& path);
// The quick links of a document, in document order.
QList<QuickLink> readQuickLinks(const QDomNode& document);
// The exclusion patterns of an "index" element: each child's "regex" (empty when it has none).
QStringList readExclusions(const QDomElement& index);
