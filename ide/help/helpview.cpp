#include "ide/help/helpview.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "core/qt/regexsearch.h"
#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/help/core/helpdata.h"
#include "ide/help/core/helppage.h"
#include "ide/help/core/helptext.h"
#include "ide/help/helpcommands.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpheader.h"
#include "ide/help/helphost.h"
#include "ide/help/helpsystem.h"
#include "ide/options/finddialog.h"

namespace {

const QColor kHighlight(0, 0, 128);  // dark blue, the text drawn inverted on it

QFont helpFont(int points)
{
    QFont f(QStringLiteral("Verdana"), points);
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    return f;
}

// Headings that carry only a name (as page preparation writes them in older pages) get the same
// id, which the rich-text view takes as the anchor to scroll to.
QString withHeadingIds(const QString& html)
{
    static const QRegularExpression heading(QStringLiteral("<(h[1-6])(\\s[^>]*)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral("\\bname=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression id(QStringLiteral("\\bid="), QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("name="), Qt::CaseInsensitive))
        return html;
    QString out;
    qsizetype last = 0;
    auto it = heading.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString attrs = m.captured(2);
        const QRegularExpressionMatch n = name.match(attrs);
        if (!n.hasMatch() || id.match(attrs).hasMatch())
            continue;
        out += QStringView(html).mid(last, m.capturedEnd(2) - last);
        out += QStringLiteral(" id=\"") + n.captured(1) + QLatin1Char('"');
        last = m.capturedEnd(2);
    }
    out += QStringView(html).mid(last);
    return out;
}


}  // namespace

HTMLView::HTMLView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { emit linkClicked(u.toString()); });
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& u) { emit highlighted(u.toString()); });
}

QVariant HTMLView::loadResource(int type, const QUrl& name)
{
    // Images and style sheets of a page load from its directory; pages themselves only by showPage.
    if (type == QTextDocument::HtmlResource)
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}

void HTMLView::find()
{
    guarded("HTMLView::find", [&] {
        FindDialog dialog(this, this);
        dialog.exec();
    });
}

void HTMLView::setCursorAt(int para, int index)
{
    const QTextBlock block = document()->findBlockByNumber(para);
    if (!block.isValid())
        return;
    QTextCursor c(block);
    c.setPosition(block.position() + qMin(index, block.length() - 1));
    setTextCursor(c);
}

void HTMLView::addHighlight(int paraFrom, int indexFrom, int paraTo, int indexTo)
{
    addHighlightQuietly(paraFrom, indexFrom, paraTo, indexTo);
    showHighlights();
}

void HTMLView::showHighlights() { setExtraSelections(highlights); }

void HTMLView::addHighlightQuietly(int paraFrom, int indexFrom, int paraTo, int indexTo)
{
    const QTextBlock from = document()->findBlockByNumber(paraFrom);
    const QTextBlock to = document()->findBlockByNumber(paraTo);
    if (!from.isValid() || !to.isValid())
        return;
    QTextEdit::ExtraSelection s;
    s.cursor = QTextCursor(document());
    s.cursor.setPosition(from.position() + indexFrom);
    s.cursor.setPosition(to.position() + indexTo, QTextCursor::KeepAnchor);
    s.format.setBackground(kHighlight);
    s.format.setForeground(Qt::white);
    highlights.append(s);
}

void HTMLView::clearHighlights()
{
    highlights.clear();
    setExtraSelections(highlights);
}

bool HTMLView::find(const QRegularExpression& re, bool backward, bool wholeWord)
{
    const QTextCursor cursor = textCursor();
    int para = cursor.block().blockNumber();
    int index = cursor.positionInBlock();
    const int start = para;
    clearHighlights();
    const int paragraphs = document()->blockCount();
    bool wrapped = false;
    for (;;) {
        const QString text = document()->findBlockByNumber(para).text();
        QString matched;
        const int pos = searchRegExp(re, text, index, !backward, wholeWord, matched);
        if (pos >= 0) {
            addHighlight(para, pos, para, pos + static_cast<int>(matched.size()));
            setCursorAt(para, pos);
            QTextCursor c = textCursor();
            c.movePosition(backward ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
            setTextCursor(c);
            return true;
        }
        if (wrapped && para == start)
            return false;
        if (backward) {
            if (para == 0) {
                para = paragraphs;
                wrapped = true;
            }
            --para;
            index = static_cast<int>(document()->findBlockByNumber(para).text().size());
        } else {
            if (++para == paragraphs) {
                para = 0;
                wrapped = true;
            }
            index = 0;
        }
    }
}

void HTMLView::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    emit contextMenuRequested(e->globalPos());
}

bool HTMLView::browserButton(QMouseEvent* e, bool activate)
{
    if (e->button() != Qt::BackButton && e->button() != Qt::ForwardButton)
        return false;
    e->accept();
    // Activation does nothing while the command is disabled.
    if (activate)
        if (VarnelAction* command = helpCommand(e->button() == Qt::BackButton ? ActionId::WebBrowserBack
                                                                             : ActionId::WebBrowserForward))
            command->activate();
    return true;
}

void HTMLView::mousePressEvent(QMouseEvent* e)
{
    if (!browserButton(e, true))
        QTextBrowser::mousePressEvent(e);
}

void HTMLView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!browserButton(e, false))
        QTextBrowser::mouseReleaseEvent(e);
}

void HTMLView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!browserButton(e, true))
        QTextBrowser::mouseDoubleClickEvent(e);
}

QString HelpView::styleSheet(bool underline)
{
    const int ul = 40;  // the rich-text engine's list indent
    return QStringLiteral(
               "p { margin-left: 5px; }\n"
               "h1 { margin-left: 5px; margin-right: 5px; margin-top: 25px; margin-bottom: 25px; }\n"
               "h2, h3 { margin-left: 5px; margin-right: 5px; margin-top: 15px; margin-bottom: 15px; }\n"
               "h4 { margin-left: 5px; margin-right: 5px; }\n"
               "h5 { margin-left: 5px; margin-right: 5px; margin-top: 15px; margin-bottom: 15px; font-size: 8pt;"
               " color: rgb(0, 0, 139); }\n"
               "h6 { margin-left: 5px; margin-right: 5px; margin-top: 15px; margin-bottom: 15px; font-weight: bold;"
               " display: block; font-size: 8pt; color: rgb(0, 0, 139); }\n"
               "dt { margin-left: %1px; margin-right: 5px; margin-top: 4px; margin-bottom: 3px; }\n"
               "dd { margin-left: %2px; margin-right: 10px; margin-top: 3px; margin-bottom: 4px; }\n"
               "pre { margin-left: 5px; margin-right: 5px; }\n"
               "table { margin-left: 5px; margin-right: 5px; }\n"
               "li { margin-top: 4px; margin-bottom: 4px; }\n"
               "ul { list-style-type: square; }\n"
               "a { text-decoration: %3; }\n")
        .arg(ul)
        .arg(ul * 3 / 2)
        .arg(underline ? QStringLiteral("underline") : QStringLiteral("none"));
}

HelpView::HelpView(QWidget* parent, const char* name, Qt::WindowFlags f) : QWidget(parent, f)
{
    if (name)
        setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    head = new HelpHeader(this);
    html = new HTMLView(this);
    column->addWidget(head);
    column->addWidget(html);
    html->setFont(helpFont(8));
    html->viewport()->setMouseTracking(true);
    html->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    html->setLineWidth(1);
    html->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    html->document()->setDefaultStyleSheet(styleSheet(underlineLinks()));
    head->setFocusProxy(html);
    setFocusProxy(html);
    connect(html, &HTMLView::linkClicked, this, &HelpView::linkClicked);
    connect(html, &HTMLView::highlighted, this, &HelpView::highlighted);
    connect(html, &HTMLView::contextMenuRequested, this, &HelpView::contextMenuRequested);
    connect(head, &HelpHeader::linkClicked, this, &HelpView::linkClicked);
    connect(head, &HelpHeader::linkHighlighted, this, &HelpView::highlighted);
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        connect(s, &EnvironmentSettings::settingChanged, this, &HelpView::settingChanged);
}

HelpView::~HelpView() = default;

bool HelpView::underlineLinks() const
{
    const EnvironmentSettings* s = EnvironmentSettings::instance();
    return s ? s->underlineWebLinks()->boolValue() : true;
}

void HelpView::showPage(const QString& url, const QString& title)
{
    const bool visible = isVisible();
    if (visible)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QString source = url, mark;
    const qsizetype hash = url.indexOf(u'#');
    if (hash >= 0) {
        source = url.left(hash);
        mark = url.mid(hash + 1);
    }
    if (source.startsWith(QLatin1String("file:")))
        source = QUrl(source).toLocalFile();
    HelpContentsListItem* item = helpContentsWidget ? helpContentsWidget->itemForUrl(source) : nullptr;
    QString full = source;
    if (!source.isEmpty() && QFileInfo(source).isRelative() && !directory.isEmpty())
        full = directory.nativePath() + QLatin1Char('/') + source;
    if (full != current) {
        current = full;
        QString txt;
        if (QFileInfo(full).isAbsolute()) {
            directory = FilePath(QFileInfo(full).absolutePath());
            html->setSearchPaths({directory.nativePath()});
        }
        if (!source.isEmpty()) {
            const HelpData* data = helpContentsWidget ? helpContentsWidget->helpData() : nullptr;
            const QString file = data ? data->locations().pageToShow(full) : full;
            QByteArray bytes;
            if (!readHelpPage(file, bytes))
                qWarning("QTextBrowser: no mimesource for %s", qPrintable(source));
            else
                txt = QString::fromLatin1(bytes);  // help pages are 8-bit text
        }
        if (item && txt.contains(QLatin1String("<links")) && item->childCount() > 0) {
            QString list;
            bool first = true;
            for (int i = 0; i < item->childCount(); ++i) {
                const QTreeWidgetItem* child = item->child(i);
                if (child->text(1).isEmpty())
                    continue;
                if (first)
                    list += QStringLiteral("<h5>In this section</h5><p><ul>");
                first = false;
                list += QStringLiteral("<li><a href=\"") + child->text(1) + QStringLiteral("\">") +
                        escapeHtml(child->text(0)) + QStringLiteral("</a></li>");
            }
            list += QStringLiteral("</ul>");
            txt.replace(QStringLiteral("</body>"), list + QStringLiteral("</body>"));
        }
        applyHelpConditionals(txt);
        html->setUpdatesEnabled(false);
        html->document()->setBaseUrl(QUrl::fromLocalFile(full));
        html->setHtml(withHeadingIds(txt));
        html->setUpdatesEnabled(true);
        ++loadCount;
    }
    // A title element written over several lines shows as one line.
    const QString t = title.isEmpty() ? html->documentTitle().simplified() : title;
    if (!t.isEmpty()) {
        head->setTitle(t);
        head->setPath(item && helpContentsWidget ? helpContentsWidget->topicPath(item) : QStringList());
        head->show();
    } else {
        head->hide();
    }
    // Anchors are written into the page as attribute text (escaped); the view reads them decoded.
    if (visible && !mark.isEmpty())
        html->scrollToAnchor(unescapeHtml(mark));
    else
        html->verticalScrollBar()->setValue(0);
    if (visible)
        QApplication::restoreOverrideCursor();
}

void HelpView::setHelpText(const QString& text, const QString& title, const QString& url)
{
    current = QString();
    html->setUpdatesEnabled(false);
    html->setHtml(text);
    html->setUpdatesEnabled(true);
    HelpContentsListItem* item = helpContentsWidget && !url.isEmpty() ? helpContentsWidget->itemForUrl(url) : nullptr;
    const QString t = title.isEmpty() ? html->documentTitle().simplified() : title;
    if (!t.isEmpty()) {
        head->setTitle(t);
        head->setPath(item ? helpContentsWidget->topicPath(item) : QStringList());
        head->show();
    } else {
        head->hide();
    }
}

void HelpView::findWords(const QStringList& words, bool caseSensitive)
{
    if (words.isEmpty()) {
        findNextWord();
        return;
    }
    html->viewport()->setUpdatesEnabled(false);
    html->clearHighlights();
    QStringList wanted = words;
    if (!caseSensitive)
        for (QString& w : wanted)
            w = w.toLower();
    for (QTextBlock b = html->document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        qsizetype start = -1;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool word = i < text.size() && isHelpWordChar(text[i]);
            if (word && start < 0) {
                start = i;
            } else if (!word && start >= 0) {
                const QString w = text.mid(start, i - start);
                if (wanted.contains(caseSensitive ? w : w.toLower()))
                    html->addHighlightQuietly(b.blockNumber(), static_cast<int>(start), b.blockNumber(),
                                              static_cast<int>(i));
                start = -1;
            }
        }
    }
    html->showHighlights();
    findPos = 0;
    findNextWord();
    html->viewport()->setUpdatesEnabled(true);
}

void HelpView::findNextWord()
{
    const int n = html->highlightCount();
    if (n == 0)
        return;
    html->viewport()->setUpdatesEnabled(false);
    findPos = findPos >= n ? 1 : findPos + 1;
    QTextCursor c = html->highlightSelections()[findPos - 1].cursor;
    c.setPosition(c.selectionStart());
    html->setTextCursor(c);
    html->ensureCursorVisible();
    html->viewport()->setUpdatesEnabled(true);
    html->viewport()->repaint();
}

void HelpView::setHelpTextSize(int points)
{
    QFont f = html->font();
    f.setPointSize(points);
    html->setFont(f);
}

void HelpView::settingChanged(const QString& key)
{
    if (!key.startsWith(QLatin1String("Environment/Underline Web Links")))
        return;
    html->document()->setDefaultStyleSheet(styleSheet(underlineLinks()));
    // The style sheet applies when the text is set again.
    const QString text = html->toHtml();
    const int scroll = html->verticalScrollBar()->value();
    html->setHtml(text);
    html->verticalScrollBar()->setValue(scroll);
    html->viewport()->update();
}

void HelpView::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    emit contextMenuRequested(e->globalPos());
}

namespace {

// The rich-text import gives every link a foreground of its own, which the paint context's link
// colour does not reach: paper shows the links in the text's black.
void printLinksBlack(QTextDocument* doc)
{
    QList<QPair<int, int>> links;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links.append({fragment.position(), fragment.length()});
        }
    QTextCharFormat black;
    black.setForeground(Qt::black);
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    for (const auto& [position, length] : links) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(black);
    }
}

}  // namespace

void HelpView::preparePrinting(PrintLayout* layout)
{
    printDoc.reset();
    printLayout = *layout;
    layout->painter->setFont(html->font());
    // The view's document as it stands (its styles applied when it was set), laid out again for the
    // printer's resolution and the body's size.
    std::unique_ptr<QTextDocument> doc(html->document()->clone());
    printLinksBlack(doc.get());
    doc->setDefaultFont(html->font());
    doc->documentLayout()->setPaintDevice(layout->painter->device());
    const int w = layout->bodyPixels.width(), h = layout->bodyPixels.height();
    if (w > 0 && h > 0)
        doc->setPageSize(QSizeF(w, h));
    else
        doc->setTextWidth(qMax(w, 1));
    printDoc = std::move(doc);
}

// The layout made when the body is known is the one printed, so the job's start only sets the font.
void HelpView::beginPrinting(PrintLayout* layout)
{
    printDoc.reset();
    printLayout = *layout;
    layout->painter->setFont(html->font());
}
void HelpView::layoutPages(PrintLayout* layout) { preparePrinting(layout); }

int HelpView::pageCount()
{
    const int b = printLayout.bodyPixels.height();
    if (!printDoc || b <= 0)
        return 0;
    const qint64 d = static_cast<qint64>(printDoc->size().height());
    return static_cast<int>((d + b - 1) / b);
}

void HelpView::printPage(int page)
{
    const int b = printLayout.bodyPixels.height();
    if (!printDoc || !printLayout.painter || b <= 0 || page < 0)
        return;
    QPainter* p = printLayout.painter;
    p->save();
    const QRect clip(0, page * b, printLayout.bodyPixels.width(), b);
    p->translate(0, -page * b);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Link, Qt::black);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    p->setClipRect(clip, Qt::IntersectClip);
    printDoc->documentLayout()->draw(p, ctx);
    p->restore();
}
