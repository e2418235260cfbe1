/*
 * Reads two text files into lists of lines and hands both to a DiffDisplayWidget, either in a
 * document with two path edits or in a modal dialog. In the document, a chosen file, Return in an
 * edit, a swap and a refresh all end in recompare(), which takes the paths from the edits at that
 * moment. The dialog gets its lines ready-made from the constructor's caller; compareFiles() reads
 * them from disk first. Both paths through the code read both sides before the viewer is touched,
 * so a failed read changes nothing on screen.
 */
#include "ide/editors/diffview/diffdocument.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

#include "core/base/inputfile.h"
#include "core/widgets/messageboxes.h"
#include "core/widgets/slotguard.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/diffview/diffdisplaywidget.h"
#include "ide/editors/text/text_limits.h"
#include "ide/editors/text/textfile.h"

// The list is cleared after a successful read, so on failure the caller's lines stay as they were.
bool readComparedLines(const QString& path, QStringList& lines)
{
    std::string bytes;
    if (path.isEmpty() || !readRegularFile(QFile::encodeName(path).toStdString(), bytes, nullptr, kMaxTextFileBytes))
        return false;
    const QString text = decodeTextFile(bytes.data(), bytes.size());
    // The raw bytes are freed before the lines are built; otherwise a large file would be held as
    // bytes, text and list at once.
    std::string().swap(bytes);
    lines.clear();
    // The test is at <= size, not <, so a text that ends with a line end still yields its last,
    // empty line: "x\ny\n" has size 4 and is cut at 0, 2 and 4 into "x", "y" and "". An empty file
    // gives one empty line for the same reason.
    for (qsizetype at = 0, next = 0; at <= text.size(); at = next)
        lines << text.mid(at, textLineEnd(text, at, &next) - at);
    return true;
}

// ---- the document

DiffDocument::DiffDocument(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    if (name)
        setObjectName(QLatin1String(name));
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(5, 5, 5, 5);
    all->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int side = 0; side < 2; ++side) {
        edits[side] = new QLineEdit(this);
        browse[side] = new QToolButton(this);
        browse[side]->setIcon(QIcon(QStringLiteral(":/actions/open.png")));
        browse[side]->setAutoRaise(true);
        if (side == 1)
            row->addSpacing(15);
        // Both edits have the same stretch, so they share the width equally whatever the length of
        // the paths.
        row->addWidget(edits[side], 10);
        row->addSpacing(2);
        row->addWidget(browse[side]);
    }
    all->addLayout(row);
    display = new DiffDisplayWidget(this);
    all->addWidget(display, 1);
    // Focus given to the document itself lands in the left edit.
    setFocusProxy(edits[0]);
    // Tab goes from one path straight to the other; in order of creation the left browse button
    // would come between them.
    setTabOrder(edits[0], edits[1]);
    // Return in one edit moves to the other, so two paths can be typed and compared without the
    // mouse.
    connect(edits[0], &QLineEdit::returnPressed, this, &DiffDocument::focusRightEdit);
    connect(edits[1], &QLineEdit::returnPressed, this, &DiffDocument::focusLeftEdit);
    connect(browse[0], &QToolButton::clicked, this, &DiffDocument::browseLeft);
    connect(browse[1], &QToolButton::clicked, this, &DiffDocument::browseRight);
    connect(display, &DiffDisplayWidget::note, this, &DiffDocument::note);
    connect(display, &DiffDisplayWidget::message, this, &DiffDocument::message);
}

// Setting a name compares nothing by itself: a caller sets both names and then calls refresh().
void DiffDocument::setLeftFileName(const QString& name) { edits[0]->setText(name); }
void DiffDocument::setRightFileName(const QString& name) { edits[1]->setText(name); }

// The dialog starts from the path now in that side's edit. A cancelled dialog returns an empty
// name, and then neither the edit nor the viewer changes.
void DiffDocument::browseFor(int side, const QString& caption)
{
    guarded("DiffDocument::browse", [&] {
        const QString chosen = QFileDialog::getOpenFileName(this, caption, edits[side]->text(), QString(), nullptr,
                                                            QFileDialog::DontUseNativeDialog);
        if (chosen.isEmpty())
            return;
        edits[side]->setText(chosen);
        recompare();
    });
}

void DiffDocument::browseLeft() { browseFor(0, QStringLiteral("Open First File")); }
void DiffDocument::browseRight() { browseFor(1, QStringLiteral("Open Seconf File")); }

void DiffDocument::refresh() { recompare(); }

// Does nothing until both edits hold a path and both files can be read; until then the viewer
// keeps the last comparison. The conditions run from left to right, so the second file is not
// opened when the first fails.
void DiffDocument::recompare()
{
    guarded("DiffDocument::recompare", [this] {
        QStringList first, second;
        if (edits[0]->text().isEmpty() || edits[1]->text().isEmpty() || !readComparedLines(edits[0]->text(), first) ||
            !readComparedLines(edits[1]->text(), second))
            return;
        display->compare(first, second);
    });
}

void DiffDocument::nextDifference() { display->nextDifference(); }
void DiffDocument::prevDifference() { display->prevDifference(); }
void DiffDocument::viewSideBySide() { display->viewSideBySide(); }
void DiffDocument::viewAboveAndBelow() { display->viewAboveAndBelow(); }

// Setting the texts starts no comparison, since the edits are connected through returnPressed
// alone; the one call at the end compares the files in their new order.
void DiffDocument::swapFiles()
{
    const QString left = edits[0]->text();
    edits[0]->setText(edits[1]->text());
    edits[1]->setText(left);
    recompare();
}

// Runs on Return in the right edit. The whole path is selected so that typing replaces it.
void DiffDocument::focusLeftEdit()
{
    edits[0]->setFocus(Qt::OtherFocusReason);
    edits[0]->selectAll();
    recompare();
}

void DiffDocument::focusRightEdit()
{
    edits[1]->setFocus(Qt::OtherFocusReason);
    edits[1]->selectAll();
    recompare();
}

// ---- the dialog

namespace {

// Builds one toolbar action owned by parent. The text also serves as the tool tip, and icon is a
// bare name: "next" becomes ":/actions/next.png".
VarnelAction* action(QObject* parent, const char* name, const char* menuText, const char* text, const char* tip,
                     const char* whatsThis, const char* icon)
{
    auto* a = new VarnelAction(QLatin1String(text), QIcon(QStringLiteral(":/actions/%1.png").arg(QLatin1String(icon))),
                               QLatin1String(menuText), QKeySequence(), parent, name);
    a->setToolTip(QLatin1String(text));
    a->setStatusTip(QLatin1String(tip));
    a->setWhatsThis(QLatin1String(whatsThis));
    return a;
}

}  // namespace

DiffDialog::DiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                       const QStringList& first, const QStringList& second)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File Difference"));
    setMinimumSize(300, 200);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    tools = new QToolBar(QStringLiteral("Text Difference Toolbar"), this);
    tools->setObjectName(QStringLiteral("text-difference-toolbar"));
    tools->setMovable(false);
    all->addWidget(tools);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 2);
    // The titles share the row equally, as the panes do side by side. They lie outside the viewer,
    // so they stay in this row when the panes are stacked.
    for (int side = 0; side < 2; ++side) {
        titles[side] = new QLabel(side == 0 ? firstTitle : secondTitle, this);
        row->addWidget(titles[side], 10);
    }
    all->addLayout(row);
    display = new DiffDisplayWidget(this);
    all->addWidget(display, 1);

    // All four actions are the dialog's own, so that every comparison leaves nothing behind.
    VarnelAction* next = action(this, "diff-dialog-next-difference", "&Next Difference", "Next Difference",
                                "Display the next difference.",
                                "<b>Next Difference</b><p>Displays the next line containing a difference.", "next");
    VarnelAction* previous =
        action(this, "diff-dialog-previous-difference", "&Previous Difference", "Previous Difference",
               "Display the previous difference.",
               "<b>Previous Difference</b><p>Displays the previous line containing a difference.", "previous");
    VarnelAction* besides = action(this, "CompareSideBySide", "&Side By Side", "Side By Side",
                                   "Compares files side by side",
                                   "<b>Side&nbsp;By&nbsp;Side</b><p>Compares files side by side.", "side-by-side");
    VarnelAction* stacked =
        action(this, "CompareAboveAndBelow", "&Above and Below", "Above And Below", "Compares files one above the other",
               "<b>Above&nbsp;And&nbsp;Below</b><p>Compares files one above the other.", "middle");
    for (QAction* a : {static_cast<QAction*>(next), static_cast<QAction*>(previous), static_cast<QAction*>(besides),
                       static_cast<QAction*>(stacked)})
        tools->addAction(a);
    // A blank expanding widget fills the bar to the right of the actions. The toolbar wraps it in
    // an action of its own, so toolBar()->actions() holds one entry more than the four above.
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);
    // The actions drive the viewer's slots directly; the dialog keeps no stepping state.
    connect(next, &VarnelAction::activated, display, &DiffDisplayWidget::nextDifference);
    connect(previous, &VarnelAction::activated, display, &DiffDisplayWidget::prevDifference);
    connect(besides, &VarnelAction::activated, display, &DiffDisplayWidget::viewSideBySide);
    connect(stacked, &VarnelAction::activated, display, &DiffDisplayWidget::viewAboveAndBelow);
    // The comparison is complete when the constructor returns, so a caller can read the
    // differences before the dialog is shown.
    display->compare(first, second);
    resize(760, 520);
}

void DiffDialog::compareFiles(const QString& first, const QString& firstTitle, const QString& second,
                              const QString& secondTitle, QWidget* parent)
{
    QStringList a, b;
    if (!readComparedLines(first, a) || !readComparedLines(second, b))
        return;
    // Decoded lines are compared, not bytes: "one\r\n" and "one\n" both read as "one" and "", and
    // so count as identical.
    if (a == b) {
        showMessageBox(parent, QMessageBox::Information, QStringLiteral("File Difference"),
                       QStringLiteral("Files are identical"));
        return;
    }
    auto* dialog = new DiffDialog(parent, firstTitle, secondTitle, a, b);
    dialog->exec();
    // Deleted at once, since the parent would otherwise keep each finished dialog until it goes
    // itself.
    delete dialog;
}
