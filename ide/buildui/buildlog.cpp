/*
 * Keeps the messages of a build or a source search as a tree of nested groups, with a flat text
 * view stacked beside it. Messages, tool lines and results go through insertItem(), which places
 * each new item after `last` inside the open `group`; beginGroup() and endGroup() move those two
 * pointers down and up. Counts of errors, warnings and notes climb from an item through the groups
 * around it, and the outermost totals of a build go to the host. Items are also listed in `table`
 * in order of arrival, which is what the next and previous commands walk. Where an item names a
 * file and line, the tracker is told, so that a later jump can follow edits made since. An item
 * removed from the tree must leave `table` and the stored pointers too.
 */
#include "ide/buildui/buildlog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <algorithm>
#include <unordered_set>

#include "core/settings/environment_settings.h"
#include "core/widgets/displayutil.h"
#include "ide/actions/actions.h"
#include "ide/editors/text/linetracker.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/textlogwidget.h"

namespace {

const QString kEmDash = QStringLiteral(" \u2014 ");

// The circle spans x 3.5 to 12.5 and y 0.5 to 9.5, so its centre is (8, 5); the marks drawn by the
// callers are laid out around that point. The white pen is set before `mark` runs, and a mark may
// replace it, as the black one of the warning does.
QPixmap circleIcon(const QColor& fill, const std::function<void(QPainter&)>& mark)
{
    QPixmap pixmap = iconCanvas(16, 10);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(150));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3.5, 0.5, 9, 9));
    p.setPen(QPen(Qt::white, 1.4));
    mark(p);
    return pixmap;
}

QPixmap makeIcon(BuildLog::Icon which)
{
    switch (which) {
    case BuildLog::PlainIcon: return iconCanvas(16, 10);
    case BuildLog::SuccessIcon:
        return circleIcon(QColor(40, 150, 40), [](QPainter& p) {
            p.drawPolyline(QPolygonF({QPointF(5.5, 5), QPointF(7.5, 7), QPointF(10.5, 3)}));
        });
    case BuildLog::GroupIcon:
        return circleIcon(QColor(50, 100, 190), [](QPainter& p) {
            p.drawLine(QPointF(5.5, 5), QPointF(10, 5));
            p.drawPolyline(QPolygonF({QPointF(8, 3), QPointF(10, 5), QPointF(8, 7)}));
        });
    case BuildLog::NoteIcon:
        return circleIcon(QColor(60, 110, 200), [](QPainter& p) {
            p.drawLine(QPointF(8, 4.5), QPointF(8, 8));
            p.drawPoint(QPointF(8, 2.5));
        });
    case BuildLog::WarningIcon:
        return circleIcon(QColor(230, 170, 0), [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1.4));
            p.drawLine(QPointF(8, 2), QPointF(8, 5.5));
            p.drawPoint(QPointF(8, 7.5));
        });
    case BuildLog::ErrorIcon:
        return circleIcon(QColor(200, 30, 30), [](QPainter& p) {
            p.drawLine(QPointF(6, 3), QPointF(10, 7));
            p.drawLine(QPointF(10, 3), QPointF(6, 7));
        });
    case BuildLog::FatalIcon:
        return circleIcon(QColor(90, 0, 0), [](QPainter& p) {
            p.drawLine(QPointF(6, 3), QPointF(10, 7));
            p.drawLine(QPointF(10, 3), QPointF(6, 7));
        });
    }
    return QPixmap();
}

// `one` is used as it stands and `many` must hold a %1 for the number: 1 gives "1 error", 3 gives
// "3 errors".
QString plural(int n, const char* one, const char* many)
{
    return n == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(n);
}

bool showsUnparsedOutput()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    return s && s->buildShowUnparsedErrorOutput()->boolValue();
}

// A tool's message as the tree shows it: the file's name and line it names first, as the Locate
// entry of the menu names them.
QString placedText(const DiagnosticData& d)
{
    if (d.path.isEmpty())
        return d.text;
    QString where = QFileInfo(d.path.nativePath()).fileName();
    if (d.line > 0)
        where += QStringLiteral(", line ") + QString::number(d.line);
    return where + QStringLiteral(": ") + d.text;
}

}  // namespace

// The log as the source navigator's parser writes into it.
class BuildLog::BrowserLog : public SourceBrowserLog {
public:
    explicit BrowserLog(BuildLog* log) : log(log) {}
    void clear() override { log->clear(); }
    void beginGroup(const QString& text, int flags) override { log->beginGroup(text, flags); }
    void endGroup() override { log->endGroup(); }
    void addMessage(const QString& text, int flags) override { log->addMessage(text, flags); }
    void addResult(const DiagnosticData& diagnostic, int flags) override { log->addResult(diagnostic, flags); }

private:
    BuildLog* log;
};

// The item starts outside the tree, and insertItem() attaches it once it has found the right
// place.
BuildLogItem::BuildLogItem(BuildLog* log) : VarnelListViewItem(static_cast<QTreeWidget*>(nullptr)) { registerIn(log); }

BuildLogItem::BuildLogItem(BuildLog* log, QTreeWidget* view, QTreeWidgetItem* after) : VarnelListViewItem(view, after)
{
    registerIn(log);
}

BuildLogItem::BuildLogItem(BuildLog* log, QTreeWidgetItem* parent, QTreeWidgetItem* after)
    : VarnelListViewItem(parent, after)
{
    registerIn(log);
}

// An item's sequenceNumber is its index in `table`. The search commands and the context menu rely
// on this, so whatever takes items out of the table must number the rest again, as forget() does.
void BuildLogItem::registerIn(BuildLog* log)
{
    sequenceNumber = int(log->table.size());
    log->table.push_back(this);
    setIcon(BuildLog::icon(BuildLog::PlainIcon));
}

void BuildLogItem::setIcon(const QPixmap& pixmap)
{
    shownIcon = pixmap;
    // The log's own icons are made once: a new icon per line would cost more than the line.
    static QHash<qint64, QIcon> made;
    auto it = made.constFind(pixmap.cacheKey());
    // The cache stops growing at 16 entries, so pixmaps set from outside cannot fill it without
    // end; a pixmap that finds no room gets a fresh QIcon each time.
    if (it == made.constEnd() && made.size() < 16)
        it = made.insert(pixmap.cacheKey(), QIcon(pixmap));
    QTreeWidgetItem::setIcon(0, it != made.constEnd() ? *it : QIcon(pixmap));
}

void BuildLogItem::setFlags(int flags)
{
    flagWord = flags;
    setBold(flags & BuildLog::Bold);
    setUnderline(flags & BuildLog::Underline);
    setFixedPitch(flags & BuildLog::FixedPitch);
    // The start time is taken here and read by endGroup(), so the flags of a timed group have to
    // be set when the group begins.
    if (flags & BuildLog::Timed)
        started = QDateTime::currentDateTime();
}

// Serves a message counting itself and a group counting what arrives below it. For a group,
// `data.kind` thus holds the kind counted last, not the worst one; the counters tell which kinds
// have occurred.
void BuildLogItem::addKind(int kind)
{
    data.kind = kind;
    switch (kind) {
    case DiagnosticData::Occurrence:
        ++occurrences;
        break;
    case DiagnosticData::Note:
        ++notes;
        break;
    case DiagnosticData::Warning:
        ++warnings;
        break;
    case DiagnosticData::Error:
        ++errors;
        break;
    case DiagnosticData::Fatal:
        // A fatal error counts as an error as well, so the summaries and the host's error total
        // include it, while `fatals` alone picks the icon.
        ++fatals;
        ++errors;
        break;
    default:
        break;
    }
    updateText();
}

// `base` is the text without counts. The shown text is built from it again at each update, so a
// summary is replaced and never piles up.
void BuildLogItem::setText(const QString& text)
{
    base = text;
    updateText();
}

// An item with children shows its counts behind its text; one without shows its worst kind by icon
// and colour. With the base "Compile", 2 errors and 1 warning, the parts join to ", 2 errors, 1
// warning", the first two characters are cut, and the item reads "Compile", the dash, then "2
// errors, 1 warning".
void BuildLogItem::updateText()
{
    QString summary;
    if (childCount() > 0) {
        if (errors)
            summary += QStringLiteral(", ") + plural(errors, "1 error", "%1 errors");
        if (warnings)
            summary += QStringLiteral(", ") + plural(warnings, "1 warning", "%1 warnings");
        if (notes)
            summary += QStringLiteral(", ") + plural(notes, "1 note", "%1 notes");
        if (occurrences)
            summary += QStringLiteral(", ") + plural(occurrences, "1 occurrence", "%1 occurrences");
        // Each part brings its own leading comma and space, so the first pair is dropped here;
        // with no counts at all the string stays empty and no dash is added.
        summary = summary.mid(2);
    } else if (own.isNull()) {
        if (fatals)
            setIcon(BuildLog::icon(BuildLog::FatalIcon));
        else if (errors)
            setIcon(BuildLog::icon(BuildLog::ErrorIcon));
        else if (warnings)
            setIcon(BuildLog::icon(BuildLog::WarningIcon));
        else if (notes)
            setIcon(BuildLog::icon(BuildLog::NoteIcon));
    }
    const QString shown = summary.isEmpty() ? base : base + kEmDash + summary;
    // Setting a text makes the tree widget report a change and repaint, so an unchanged one is
    // left alone. This runs for each enclosing group whenever a message is counted.
    if (text(0) != shown)
        QTreeWidgetItem::setText(0, shown);
    if (childCount() == 0 && errors)
        setTextColor(QColor(128, 0, 0));
    else if (childCount() == 0 && warnings)
        setTextColor(QColor(204, 102, 0));
}

BuildLog::BuildLog(QWidget* parent, const char* name)
    : QStackedWidget(parent), browserLog(std::make_unique<BrowserLog>(this))
{
    setObjectName(QString::fromLatin1(name ? name : "$ide_build_log_window"));
    tree = new VarnelListView(this, "build-log-list");
    tree->setColumnCount(1);
    tree->setHeaderLabels({QStringLiteral("Message")});
    tree->setSorting(-1);
    tree->setRootIsDecorated(true);
    tree->header()->hide();
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // in a log of many thousand lines.
    tree->setUniformRowHeights(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    flat = new OutputLog(this, "build-log-flat");
    flat->setLineWidth(1);
    flat->setFrameStyle(QFrame::Box | QFrame::Plain);
    tracker = new FileLineTracker(false, this, "output-log-file-line-tracker");
    addWidget(tree);
    addWidget(flat);
    setCurrentWidget(tree);
    // A double click and Return both activate an item.
    connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { listViewDoubleClicked(item); });
    connect(tree, &QWidget::customContextMenuRequested, this, &BuildLog::contextMenuRequested);
}

BuildLog::~BuildLog() = default;

SourceBrowserLog* BuildLog::sourceBrowserLog() { return browserLog.get(); }

void BuildLog::setHost(BuildLogHost* host) { buildHost = host; }

// The log takes over the parser and drops the one it had. Handing in the current parser again
// changes nothing.
void BuildLog::setDiagnosticParser(DiagnosticParser* p)
{
    if (p != parser.get())
        parser.reset(p);
}

// The icons are drawn on first use, because a QPixmap needs the running GUI application. The array
// is sized by FatalIcon, which therefore has to stay the highest value of the enumeration.
QPixmap BuildLog::icon(Icon which)
{
    static QPixmap icons[FatalIcon + 1];
    if (icons[which].isNull())
        icons[which] = makeIcon(which);
    return icons[which];
}

// Values are cut, not rounded: 999 gives "999 ms", 4260 gives "4.2 seconds", 59999 gives "59
// seconds" and 61500 gives "1:01 minutes". Hours are not split off, so a full hour reads "60:00
// minutes".
QString BuildLog::durationText(qint64 t)
{
    if (t < 1000)
        return QString::number(t) + QStringLiteral(" ms");
    if (t < 10000)
        return QStringLiteral("%1.%2 seconds").arg(t / 1000).arg((t / 100) % 10);
    if (t < 60000)
        return QString::number(t / 1000) + QStringLiteral(" seconds");
    return QString::asprintf("%d:%02d minutes", int(t / 60000), int((t / 1000) % 60));
}

// Makes a one-colour silhouette: pure white, the silver 192/192/192 and any pixel that is not
// fully opaque become transparent, and the rest takes the palette's dark colour. Soft, antialiased
// edges therefore vanish.
QPixmap BuildLog::disabledPixmap(const QPixmap& pixmap, const QPalette& palette)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(image.size(), QImage::Format_ARGB32);
    const QRgb dark = palette.color(QPalette::Dark).rgb() | 0xff000000u;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const bool white = qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
            const bool silver = qRed(p) == 192 && qGreen(p) == 192 && qBlue(p) == 192;
            out.setPixel(x, y, qAlpha(p) < 255 || white || silver ? 0u : dark);
        }
    return QPixmap::fromImage(out);
}

bool BuildLog::isHierarchical() const { return currentWidget() == tree; }

void BuildLog::showFlat() { setCurrentWidget(flat); }

void BuildLog::showHierarchical() { setCurrentWidget(tree); }

void BuildLog::setWorkingDirectory(const QString& directory) { workingDirectory = directory; }

// The flat view is filled whichever view is showing, so switching between the two needs no
// rebuilding.
void BuildLog::appendFlat(const QString& text) { flat->appendLine(text + QLatin1Char('\n')); }

BuildLogItem* BuildLog::insertItem()
{
    // Appending is the common case and must not search the siblings for `last`.
    auto* item = new BuildLogItem(this);
    // With no `last` the item goes to the front, which is how the first child of a new group is
    // placed. Otherwise it follows `last`; the test for the final child avoids indexOfChild(),
    // whose search would make a long group slower with each line.
    if (group) {
        const int count = group->childCount();
        if (last && count > 0 && group->child(count - 1) == last)
            group->addChild(item);
        else
            group->insertChild(last ? group->indexOfChild(last) + 1 : 0, item);
    } else {
        const int count = tree->topLevelItemCount();
        if (last && count > 0 && tree->topLevelItem(count - 1) == last)
            tree->addTopLevelItem(item);
        else
            tree->insertTopLevelItem(last ? tree->indexOfTopLevelItem(last) + 1 : 0, item);
    }
    last = item;
    return item;
}

// The item is inserted while `group` still names the enclosing group and becomes the open group
// only afterwards. Clearing `last` then makes the next item its first child. It is expanded after
// insertion because a tree item outside a view cannot hold that state.
BuildLogItem* BuildLog::beginGroup(const QString& text, int flags)
{
    appendFlat(text);
    BuildLogItem* item = insertItem();
    group = item;
    item->setText(text);
    item->setFlags(flags);
    item->setIcon(icon(GroupIcon));
    item->setExpanded(true);
    last = nullptr;
    scrollLater(item);
    return item;
}

BuildLogItem* BuildLog::endGroup() { return endGroup(QString()); }

// Closes the innermost group and returns it, or null when none is open. A text that is not empty
// replaces the title. Icon, fold state and duration are settled first, and updateText() then
// rebuilds the shown line from the new base and the counts.
BuildLogItem* BuildLog::endGroup(const QString& text)
{
    BuildLogItem* g = group;
    if (!g)
        return nullptr;
    if (!text.isEmpty()) {
        g->base = text;
        appendFlat(text);
    }
    // A pixmap given through setPixmap() outranks the result icon. Otherwise the worst kind
    // counted decides, and a group without notes, warnings or errors gets the success icon.
    if (g->own.isNull()) {
        if (g->fatals)
            g->setIcon(icon(FatalIcon));
        else if (g->errors)
            g->setIcon(icon(ErrorIcon));
        else if (g->warnings)
            g->setIcon(icon(WarningIcon));
        else if (g->notes)
            g->setIcon(icon(NoteIcon));
        else
            g->setIcon(icon(SuccessIcon));
    }
    if (g->flagWord & CollapseOnEnd) {
        g->setExpanded(false);
        scrollTarget = g;
        scrollLater(g);
    }
    if (g->flagWord & Timed) {
        const QDateTime now = QDateTime::currentDateTime();
        // Days and time of day are added up apart so that a group may run past midnight: from
        // 23:59:59.500 to 00:00:00.250 is 86400000 - 86399250 = 750 ms. If the clock was set back
        // meanwhile the difference is negative and is shown as 0 ms.
        const qint64 t = g->started.isValid() ? qint64(g->started.date().daysTo(now.date())) * 86400000 +
                                                    g->started.time().msecsTo(now.time())
                                              : 0;
        g->base += kEmDash + durationText(std::max<qint64>(t, 0));
    }
    g->updateText();
    // A top-level group has no parent, so `group` becomes null and logging goes on at the top
    // level. The closed group is still in the tree, so there is at least one child or top-level
    // item to take as `last`.
    group = static_cast<BuildLogItem*>(g->parent());
    if (group)
        last = static_cast<BuildLogItem*>(group->child(group->childCount() - 1));
    else
        last = static_cast<BuildLogItem*>(tree->topLevelItem(tree->topLevelItemCount() - 1));
    return g;
}

// Must run before the item is deleted, since it walks the item's children to collect the whole
// subtree. It then takes them out of `table`, renumbers what is left and clears the scroll
// pointers that named one of them.
void BuildLog::forget(QTreeWidgetItem* item)
{
    std::unordered_set<QTreeWidgetItem*> gone;
    std::vector<QTreeWidgetItem*> todo{item};
    while (!todo.empty()) {
        QTreeWidgetItem* i = todo.back();
        todo.pop_back();
        gone.insert(i);
        for (int c = 0; c < i->childCount(); ++c)
            todo.push_back(i->child(c));
    }
    table.erase(std::remove_if(table.begin(), table.end(), [&](BuildLogItem* i) { return gone.count(i) > 0; }),
                table.end());
    for (std::size_t n = 0; n < table.size(); ++n)
        table[n]->sequenceNumber = int(n);
    if (gone.count(scrollTarget))
        scrollTarget = nullptr;
    if (gone.count(pendingScroll))
        pendingScroll = nullptr;
    navigation = std::min<int>(navigation, int(table.size()));
}

// Removes the open group with all it holds from the tree. The parent is read before the delete,
// and `last` is found afresh because it may have pointed into the deleted subtree; it is null when
// nothing is left at that level.
void BuildLog::cancelGroup()
{
    BuildLogItem* g = group;
    if (!g)
        return;
    group = static_cast<BuildLogItem*>(g->parent());
    forget(g);
    delete g;
    if (group)
        last = group->childCount() ? static_cast<BuildLogItem*>(group->child(group->childCount() - 1)) : nullptr;
    else
        last = tree->topLevelItemCount() ? static_cast<BuildLogItem*>(tree->topLevelItem(tree->topLevelItemCount() - 1))
                                         : nullptr;
}

// The severity is ORed into `flags`, so those given here should carry display flags and no
// severity of their own.
BuildLogItem* BuildLog::addError(const QString& text, int flags) { return addMessage(text, flags | Error); }
BuildLogItem* BuildLog::addError(const QString& text) { return addMessage(text, Error); }
BuildLogItem* BuildLog::addWarning(const QString& text, int flags) { return addMessage(text, flags | Warning); }
BuildLogItem* BuildLog::addWarning(const QString& text) { return addMessage(text, Warning); }
BuildLogItem* BuildLog::addNote(const QString& text, int flags) { return addMessage(text, flags | Note); }
BuildLogItem* BuildLog::addNote(const QString& text) { return addMessage(text, Note); }
BuildLogItem* BuildLog::addSuccess(const QString& text, int flags) { return addMessage(text, flags); }
BuildLogItem* BuildLog::addSuccess(const QString& text) { return addMessage(text, 0); }
BuildLogItem* BuildLog::addMessage(const QString& text) { return addMessage(text, 0); }

// The item's own `data` is left as made, since a message has no file to jump to; the severity
// shows in its icon and in the counts of the groups around it.
BuildLogItem* BuildLog::addMessage(const QString& text, int flags)
{
    appendFlat(text);
    BuildLogItem* item = insertItem();
    item->setText(text);
    item->setFlags(flags);
    const int severity = flags & SeverityMask;
    switch (severity) {
    // A plain message gets the success icon here, unlike a tool line from processOutput(), which
    // starts with the plain icon from registerIn().
    case Plain:
        item->setIcon(icon(SuccessIcon));
        break;
    case Note:
        item->setIcon(icon(NoteIcon));
        break;
    case Warning:
        item->setIcon(icon(WarningIcon));
        break;
    case Error:
        item->setIcon(icon(ErrorIcon));
        break;
    case Fatal:
        item->setIcon(icon(FatalIcon));
        break;
    default:
        break;
    }
    if (severity >= Warning && severity <= Fatal)
        scrollLater(item);
    if (flags & MakeVisible)
        scrollLater(item);
    // Uncounted keeps a message out of the totals; its icon and scrolling stay those of its
    // severity.
    if (!(flags & Uncounted))
        countInGroups(severity);
    return item;
}

// The same number serves as a message severity and as a diagnostic kind, so the two enumerations
// have to agree from Occurrence to Fatal. The host receives the totals of the outermost open
// group; with no group open nothing is counted or reported.
void BuildLog::countInGroups(int severity)
{
    if (severity < Occurrence || severity > Fatal)
        return;
    BuildLogItem* top = nullptr;
    for (BuildLogItem* g = group; g; g = static_cast<BuildLogItem*>(g->parent())) {
        g->addKind(severity);
        top = g;
    }
    if (buildHost && top)
        buildHost->setBuildErrorCounts(top->errors, top->warnings, top->notes);
}

// The flat view gets the line as the tool wrote it, and so does the tree at first. If the parser
// recognises it, the tree's text may be replaced by the short placed form, and the item and its
// groups are counted. The view follows each line, recognised or not.
BuildLogItem* BuildLog::processOutput(const QString& line)
{
    appendFlat(line);
    BuildLogItem* item = insertItem();
    item->setText(line);
    scrollLater(item);
    DiagnosticData d;
    if (parser && parser->parse(workingDirectory, line, d)) {
        d.text = d.text.trimmed();
        // The tools name their sources as the build gave them, relative to where they ran: the line
        // must lead to that file wherever the IDE itself runs.
        if (!d.path.isEmpty() && !workingDirectory.isEmpty() && QFileInfo(d.path.nativePath()).isRelative())
            d.path = Path(QDir(workingDirectory).filePath(d.path.nativePath()));
        // Changing `base` alone shows nothing yet; addKind() below redraws the text. The raw line
        // stays when the setting for unparsed output is on or the parser found no message text.
        if (!d.text.isEmpty() && !showsUnparsedOutput())
            item->base = placedText(d);
        item->data = d;
        item->addKind(d.kind);
        // The tracker is given the line as the tool reported it, and that number is later the key
        // for asking where the line has moved to.
        if (!d.path.isEmpty() && d.line > 0)
            tracker->track(d.path, d.line);
        countInGroups(d.kind);
    }
    return item;
}

// Adds a ready-made diagnostic to the tree; the flat view and the host's totals are not touched.
// The icon starts empty, and addKind() sets one for a note, a warning or an error, so a mere
// occurrence has none.
BuildLogItem* BuildLog::addResult(const DiagnosticData& diagnostic, int flags)
{
    BuildLogItem* item = insertItem();
    item->setIcon(QPixmap());
    item->data = diagnostic;
    item->base = diagnostic.text;
    item->setFlags(flags);
    if (!diagnostic.path.isEmpty() && diagnostic.line > 0)
        tracker->track(diagnostic.path, diagnostic.line);
    item->addKind(diagnostic.kind);
    for (BuildLogItem* g = group; g; g = static_cast<BuildLogItem*>(g->parent()))
        g->addKind(diagnostic.kind);
    return item;
}

// The tree deletes its items, so each stored pointer to them is dropped as well. A scroll timer
// still running then finds no target and does nothing. The parser, the host and the working
// directory stay for the next build.
void BuildLog::clear()
{
    group = nullptr;
    last = nullptr;
    tracker->clear();
    tree->clear();
    flat->clear();
    table.clear();
    navigation = 0;
    scrollTarget = nullptr;
    pendingScroll = nullptr;
    if (buildHost)
        buildHost->setBuildErrorCounts(0, 0, 0);
}

// Stores the pixmap as the item's own, which stops updateText() and endGroup() from choosing an
// icon. A null pixmap gives the choice back to them but leaves the present icon until the next
// such update.
void BuildLog::setPixmap(BuildLogItem* item, const QPixmap& pixmap)
{
    if (!item)
        return;
    item->own = pixmap;
    if (!pixmap.isNull())
        item->setIcon(pixmap);
}

// Editors' insertions and deletions have to be reported here, or the jumps below would go to the
// line numbers of the time of the build.
void BuildLog::fileLinesChanged(const Path& path, int line, int count) { tracker->changed(path, line, count); }

// Gives the present line of a diagnostic, or -1 if it never had one; the search commands take a
// result above 0 as a place to go to.
int BuildLog::trackedLine(const DiagnosticData& d) const
{
    if (d.line <= 0)
        return -1;
    return tracker->trackedLine(d.path, d.line);
}

void BuildLog::locate(QTreeWidgetItem* i)
{
    auto* item = dynamic_cast<BuildLogItem*>(i);
    if (!item || item->data.path.isEmpty())
        return;
    // An item that names a file but no line is still announced, with its line as it is, so the
    // file can be opened.
    int line = item->data.line;
    if (line > 0)
        line = tracker->trackedLine(item->data.path, line);
    announce(item, line);
}

void BuildLog::announce(const BuildLogItem* item, int line)
{
    // A copy carries the present line. The item keeps the reported one, because the tracker is
    // asked by that number each time.
    const DiagnosticData located(item->data.path, line, item->data.text, item->data.kind);
    Q_EMIT locateResult(located);
    if (buildHost)
        buildHost->locateOutputLogResult(located);
}

// The wording follows the use: with a host the log belongs to a build, without one it lists tags.
// Clearing the selection makes the next search start from its end of the table again, so the
// commands go round.
void BuildLog::noMoreDiagnostics(bool forwards)
{
    if (buildHost)
        Q_EMIT note(forwards ? QStringLiteral("No more errors") : QStringLiteral("No previous errors"));
    else
        Q_EMIT note(forwards ? QStringLiteral("No more tags") : QStringLiteral("No previous tags"));
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
}

void BuildLog::listViewDoubleClicked(QTreeWidgetItem* item) { locate(item); }

// Walks `table`, so the order is that of arrival and group borders do not matter. Items without a
// kind or a text are passed over, as are those for which trackedLine() gives no positive line.
void BuildLog::locateNext()
{
    auto* selected = dynamic_cast<BuildLogItem*>(tree->currentItem());
    // Qt can keep a current item that is not selected; the search then starts as if there were
    // none.
    if (selected && !selected->isSelected())
        selected = nullptr;
    const std::size_t start = selected ? std::size_t(selected->sequenceNumber) + 1 : 1;
    for (std::size_t n = start; n < table.size(); ++n) {
        BuildLogItem* item = table[n];
        if (item->data.kind == DiagnosticData::Plain || item->data.text.isEmpty())
            continue;
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        const int current = trackedLine(item->data);
        if (current > 0) {
            announce(item, current);
            return;
        }
    }
    noMoreDiagnostics(true);
}

void BuildLog::locatePrevious()
{
    auto* selected = dynamic_cast<BuildLogItem*>(tree->currentItem());
    if (selected && !selected->isSelected())
        selected = nullptr;
    // The index is signed because it may start below zero: a table of one item gives -1 and an
    // empty one -2, and the loop then ends before its first step.
    const long start = selected ? long(selected->sequenceNumber) - 1 : long(table.size()) - 2;
    for (long n = start; n >= 0; --n) {
        BuildLogItem* item = table[std::size_t(n)];
        if (item->data.kind == DiagnosticData::Plain || item->data.line <= 0)
            continue;
        const int current = trackedLine(item->data);
        if (current > 0) {
            tree->setCurrentItem(item);
            tree->scrollToItem(item);
            announce(item, current);
            return;
        }
    }
    noMoreDiagnostics(false);
}

bool BuildLog::firstDiagnostic(DiagnosticData& out)
{
    navigation = 0;
    return nextDiagnostic(out);
}

// Hands out the data of each item in turn, groups and plain lines included, so the caller has to
// look at the kind. At the end it returns false without moving, and goes on from there if items
// have been added since.
bool BuildLog::nextDiagnostic(DiagnosticData& out)
{
    if (navigation < 0 || std::size_t(navigation) >= table.size())
        return false;
    out = table[std::size_t(navigation++)]->data;
    return true;
}

void BuildLog::copy()
{
    if (QTreeWidgetItem* item = tree->currentItem())
        QApplication::clipboard()->setText(item->text(0));
}

// Copies the text as shown, counts and durations included, folded groups too. Each level is
// indented by two spaces, so a message within a group within a group starts after four.
void BuildLog::copyAll()
{
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth * 2, u' ') + item->text(0);
        for (int c = 0; c < item->childCount(); ++c)
            walk(item->child(c), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void BuildLog::scrollToTop()
{
    if (tree->topLevelItemCount() > 0)
        tree->scrollToItem(tree->topLevelItem(0));
    flat->setContentsPos(0, 0);
}

// Requests are gathered: with the timer running a further call merely replaces the target, so a
// burst of lines costs one scroll, to the newest, once the event loop is reached. A timer id of 0
// means that none is running.
void BuildLog::scrollLater(QTreeWidgetItem* item)
{
    pendingScroll = static_cast<BuildLogItem*>(item);
    if (!scrollTimer)
        scrollTimer = startTimer(0);
}

void BuildLog::scrollNow()
{
    if (pendingScroll)
        tree->scrollToItem(pendingScroll);
    pendingScroll = nullptr;
    scrollTarget = nullptr;
}

void BuildLog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != scrollTimer) {
        QStackedWidget::timerEvent(event);
        return;
    }
    // A QObject timer repeats until killed. The id is cleared before scrolling so that a request
    // made from then on starts a new timer.
    killTimer(scrollTimer);
    scrollTimer = 0;
    scrollNow();
}

// `i` may be null for a click on empty space; the menu then has no entries that concern one item.
// The caller owns the menu through `parent` or by deleting it.
QMenu* BuildLog::makeContextMenu(QTreeWidgetItem* i, QWidget* parent)
{
    auto* menu = new VarnelPopupMenu(parent, "build-log-menu");
    if (i)
        menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("&Copy Line"), this, &BuildLog::copy);
    menu->addAction(QStringLiteral("Copy &All"), this, &BuildLog::copyAll);
    menu->addAction(QStringLiteral("Clea&r"), this, &BuildLog::clear);
    menu->insertSeparator();
    menu->addAction(QStringLiteral("&Hierarchical View"), this, &BuildLog::showHierarchical);
    menu->addAction(QStringLiteral("&Flat View"), this, &BuildLog::showFlat);
    auto* item = dynamic_cast<BuildLogItem*>(i);
    if (item && !item->data.path.isEmpty()) {
        menu->insertSeparator();
        QString text = QStringLiteral("&Locate \"") + QFileInfo(item->data.path.nativePath()).fileName() + u'"';
        if (item->data.line >= 1)
            text += QStringLiteral(", line ") + QString::number(item->data.line);
        // The number is copied into the action along with the pointer, and the pointer is compared
        // before it is used. If items were renumbered meanwhile the two no longer match and the
        // action does nothing.
        menu->addAction(text, this, [this, seq = item->sequenceNumber, item] {
            // The item may have gone (a Clear while the menu was open): look it up again.
            if (std::size_t(seq) < table.size() && table[std::size_t(seq)] == item)
                locate(item);
        });
    }
    if (buildHost) {
        if (Actions* actions = Actions::instance(); actions && actions->BuildShowCommandLinesOn) {
            menu->insertSeparator();
            menu->addAction(actions->BuildShowCommandLinesOn);
        }
    }
    return menu;
}

void BuildLog::contextMenuRequested(const QPoint& position)
{
    QTreeWidgetItem* item = tree->itemAt(position);
    QMenu* menu = makeContextMenu(item, this);
    // popup() returns at once while the menu is still open, so the menu has to delete itself on
    // closing; otherwise each right click would leave one behind until the log itself goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(tree->viewport()->mapToGlobal(position));
}
