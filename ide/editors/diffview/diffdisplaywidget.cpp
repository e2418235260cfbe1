/*
 * Shows two texts in a pair of panes whose lines are kept level, with the differences coloured and
 * a way to step through them. compare fills both panes and records a range of display lines and a
 * colour for each difference; locating and stepping work from these two parallel lists and the
 * index current. The panes' signals are tied together, so that scrolling one moves the other and a
 * selection in one clears the other's. Changing the arrangement rebuilds the layout around the
 * same widgets and leaves the contents alone.
 */
#include "ide/editors/diffview/diffdisplaywidget.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

#include "core/widgets/slotguard.h"
#include "ide/editors/diff/diffengine.h"
#include "ide/frame/base/varnelpopupmenu.h"

// ---- the panes

DiffTextView::DiffTextView(DiffDisplayWidget* viewer) : TextLogWidget(viewer), viewer(viewer)
{
    // The kinds double as the colour codes that formatLine puts into its escape sequences, while
    // setColor takes them less 30.
    enum { Changed = DiffDisplayWidget::Changed, Inserted = DiffDisplayWidget::Inserted, Deleted = DiffDisplayWidget::Deleted };
    setCursorStyle(0);
    setHScrollBarAlwaysOn(true);
    setPlainCopy(false);
    // The lines in the legend's colours.
    setColor(Changed - 30, false, DiffDisplayWidget::changedColour());
    setColor(Inserted - 30, false, DiffDisplayWidget::insertedColour());
    setColor(Deleted - 30, false, DiffDisplayWidget::deletedColour());
}

// The colour is static because a reference to it is returned; a local one would dangle.
const QColor& DiffTextView::selectionBackgroundColor() const
{
    static const QColor lightGrey(Qt::lightGray);
    return lightGrey;
}

// No colour of its own: a selected line keeps its kind's colour, readable on the light grey.
const QColor& DiffTextView::selectionTextColor() const
{
    static const QColor none;
    return none;
}

// Sets the kind's colour before the text and goes back to code 30 after it. The number is padded
// but not cut: with a width of 4, 7 becomes three blanks and the digit, while 12345 takes six
// columns.
QString DiffTextView::formatLine(int number, int width, int colourCode, const QString& text)
{
    // "% *d": at least `width` columns, a blank where a sign would stand.
    QString line = (u' ' + QString::number(number)).rightJustified(width, u' ');
    line += u' ';
    line += textlog::kEscape;
    line += QStringLiteral("[1;%1;m").arg(colourCode);
    line += text;
    line += textlog::kEscape;
    line += QStringLiteral("[30;m\n");
    return line;
}

void DiffTextView::contextMenuEvent(QContextMenuEvent* e)
{
    guarded("DiffTextView::contextMenuEvent", [&] {
        VarnelPopupMenu menu(this);
        populateContextMenu(&menu);
        const int n = int(viewer->differences().size());
        if (n > 0) {
            menu.addSeparator();
            if (n >= 2) {
                menu.addAction(QStringLiteral("&Next Difference"), viewer, &DiffDisplayWidget::nextDifference);
                menu.addAction(QStringLiteral("P&revious Difference"), viewer, &DiffDisplayWidget::prevDifference);
            }
            menu.addAction(QStringLiteral("&Locate Difference"), viewer, &DiffDisplayWidget::locateDifference);
        }
        removeMenuAccelerators(&menu);
        menu.exec(e->globalPos());
    });
}

// ---- the viewer

DiffDisplayWidget::DiffDisplayWidget(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    if (name)
        setObjectName(QLatin1String(name));
    const QString square(QChar(0x25A0));
    const QColor legendColours[3] = {deletedColour(), changedColour(), insertedColour()};
    const char* const legendTexts[3] = {" Deleted", " Changed", " Inserted"};
    for (int k = 0; k < 3; ++k) {
        legend[k] = new QLabel(square + QLatin1String(legendTexts[k]), this);
        QPalette p = legend[k]->palette();
        p.setColor(QPalette::WindowText, legendColours[k]);
        legend[k]->setPalette(p);
    }
    status = new QLabel(this);
    for (int v = 0; v < 2; ++v) {
        views[v] = new DiffTextView(this);
        connect(views[v], &TextLogWidget::contentsMoving, this, &DiffDisplayWidget::setContentsPos);
        connect(views[v], &TextLogWidget::selectionChanged, this, &DiffDisplayWidget::selectionChanged);
    }
    // This comes last because layOut places the panes, the legend and the status label made above.
    layOut(true);
}

void DiffDisplayWidget::compare(const QStringList& first, const QStringList& second)
{
    // 1.
    const QList<DiffChange> changes = DiffEngine().compare(first, second);
    // 2.
    for (DiffTextView* v : views) {
        v->clear();
        v->setFollowOutput(false);
    }
    const int n = int(changes.size());
    status->setText(n == 0   ? QStringLiteral("Files are identical")
                    : n == 1 ? QStringLiteral("Files have 1 difference")
                             : QStringLiteral("Files have %1 differences").arg(n));
    ranges.clear();
    colours.clear();
    // 3. The lines of each pane are gathered, then appended at once.
    const int width0 = views[0]->lineNumberWidth(), width1 = views[1]->lineNumberWidth();
    QStringList out0, out1;
    out0.reserve(first.size() + n);
    out1.reserve(second.size() + n);
    auto line0 = [&](int k, int code) { out0 << DiffTextView::formatLine(k, width0, code, first[k - 1]); };
    auto line1 = [&](int k, int code) { out1 << DiffTextView::formatLine(k, width1, code, second[k - 1]); };
    const QString filler(u'\n');
    // j and i are the next lines of the first and second text, counted from 1, and d is the next
    // display line, counted from 0. d follows the first pane only, which is enough because each
    // change leaves both panes at the same height.
    int j = 1, i = 1, d = 0;
    for (const DiffChange& c : changes) {
        colours << (c.kind == DiffChange::Inserted  ? insertedColour()
                    : c.kind == DiffChange::Deleted ? deletedColour()
                                                    : changedColour());
        for (; j < c.first0; ++j, ++d)
            line0(j, Unchanged);
        for (; i < c.first1; ++i)
            line1(i, Unchanged);
        int a = c.last0 - c.first0;
        const int b = c.last1 - c.first1;
        int start = d;
        switch (c.kind) {
        case DiffChange::Inserted:
            for (; i <= c.last1; ++i)
                line1(i, Inserted);
            if (c.first0 != 0) {
                line0(j++, Unchanged);
                ++d;
            }
            start = d;
            for (int f = 0; f < b + 1; ++f, ++d)
                out0 << filler;
            break;
        case DiffChange::Deleted:
            for (; j <= c.last0; ++j, ++d)
                line0(j, Deleted);
            // first1 is the line that the deleted ones followed, still to be shown unless they
            // stood at the top. Its extra line feed stands in for one filler, so a drops by one:
            // for three deleted lines a goes from 2 to 1, and two fillers follow.
            if (c.first1 != 0) {
                // The line after which the lines stood takes two display lines.
                out1 << DiffTextView::formatLine(i, width1, Unchanged, second[i - 1] + u'\n');
                ++i;
                --a;
            }
            for (int f = 0; f < a + 1; ++f)
                out1 << filler;
            break;
        default: {
            for (; j <= c.last0; ++j, ++d)
                line0(j, Changed);
            for (; i <= c.last1; ++i)
                line1(i, Changed);
            // a and b are line counts less one, which leaves their difference intact. Two lines
            // against five give a = 1 and b = 4, so the first pane gets three fillers and d moves
            // on by five in all.
            const int m = std::max(a, b);
            for (int f = 0; f < m - a; ++f, ++d)
                out0 << filler;
            for (int f = 0; f < m - b; ++f)
                out1 << filler;
            break;
        }
        }
        // The end is the display line after the block, so a selection up to its column 0 takes in
        // the whole of the last line.
        ranges << qMakePair(start, d);
    }
    // 4.
    for (; j <= first.size(); ++j)
        line0(j, Unchanged);
    for (; i <= second.size(); ++i)
        line1(i, Unchanged);
    const QStringList* out[2] = {&out0, &out1};
    for (int v = 0; v < 2; ++v) {
        views[v]->beginUpdate();
        for (const QString& l : *out[v])
            views[v]->appendLine(l);
        views[v]->endUpdate(TextLogWidget::Relayout);
    }
    // 5.
    current = 0;
    // The call waits for the event loop, so it runs after compare has returned and reads the
    // ranges as they are then.
    if (!ranges.isEmpty())
        QTimer::singleShot(0, this, &DiffDisplayWidget::locateDifference);
    else
        Q_EMIT note(QStringLiteral("Files are identical"));
}

void DiffDisplayWidget::locateDifference()
{
    if (ranges.isEmpty())
        return;
    const auto [start, end] = ranges.value(current);
    // Both panes show it selected: neither clears the other's selection now.
    for (DiffTextView* v : views) {
        // The blocker holds back contentsMoving as well, so each pane is centred by its own call
        // and does not drag the other along.
        const QSignalBlocker block(v);
        v->setSelection(QPoint(start, 0), QPoint(end, 0));
        v->setContentsCenterLine((start + end) / 2);
    }
    // The kind itself is not kept but read back from the colour, so the three colours must differ
    // for the message to be right.
    const QColor c = colours.value(current);
    Q_EMIT message(c == deletedColour()    ? QStringLiteral("Lines deleted")
                   : c == insertedColour() ? QStringLiteral("Lines inserted")
                   : c == changedColour()  ? QStringLiteral("Lines changed")
                                           : QString());
}

void DiffDisplayWidget::nextDifference()
{
    if (current + 1 < ranges.size()) {
        ++current;
        locateDifference();
    } else {
        Q_EMIT note(QStringLiteral("No more differences"));
    }
}

void DiffDisplayWidget::prevDifference()
{
    if (current > 0 && !ranges.isEmpty()) {
        --current;
        locateDifference();
    } else {
        Q_EMIT note(QStringLiteral("No previous differences"));
    }
}

void DiffDisplayWidget::viewSideBySide() { layOut(true); }

void DiffDisplayWidget::viewAboveAndBelow() { layOut(false); }

void DiffDisplayWidget::layOut(bool besides)
{
    sideBySide = besides;
    // A widget holds one layout at a time, so the old one must go before the new one is set.
    // Deleting it leaves the panes and labels alive, since they are children of this widget.
    delete layout();
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    auto* panes = new QBoxLayout(besides ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    panes->setSpacing(0);
    panes->addWidget(views[0], 1);
    panes->addSpacing(15);
    panes->addWidget(views[1], 1);
    all->addLayout(panes, 1);
    all->addSpacing(5);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (QLabel* l : legend)
        row->addWidget(l);
    row->addStretch(10);
    row->addWidget(status);
    all->addLayout(row);
    for (DiffTextView* v : views)
        v->updateGeometry();
}

void DiffDisplayWidget::setContentsPos(int column, int line)
{
    // Without a pane as the sender there is no telling which one moved, so nothing is scrolled.
    auto* from = qobject_cast<DiffTextView*>(sender());
    if (from)
        TextLogWidget::scrollTogether(from, from == views[0] ? views[1] : views[0], column, line);
}

void DiffDisplayWidget::selectionChanged()
{
    auto* from = qobject_cast<DiffTextView*>(sender());
    if (!from)
        return;
    DiffTextView* other = from == views[0] ? views[1] : views[0];
    // A selectionChanged from the other pane would come back here and clear the selection just
    // made.
    const QSignalBlocker block(other);
    other->clearSelection();
}
