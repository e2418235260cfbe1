/*
 * Builds a modal popup of buttons, one per visible tool window and one per editor widget, and
 * hands the window picked to focusToolWindow(). The lists are taken once, in the constructor, so
 * windows opened later do not appear. documents and currentIndex hold the keyboard choice, with -1
 * when there are no documents, and windows leads from a button to its window. exec() runs a local
 * event loop that hideEvent() ends, so a click on a button, a released Ctrl and a click outside
 * finish the same way.
 */
#include "ide/frame/windowselector.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/qt/textutil.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/frame/mainwindowservices.h"

namespace {

constexpr int kButtonsPerColumn = 15;
constexpr unsigned kPathShown = 40;

void midlightBackground(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Midlight));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

WindowSelector::WindowSelector(QWidget* parent, const char* name, int step)
    : VarnelFrame(parent, name, Qt::Popup | Qt::FramelessWindowHint)
{
    setMinimumSize(400, 200);
    setFrameColor(QColor(0x0a, 0x24, 0x6a));
    midlightBackground(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addSpacing(3);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    layout->addLayout(row);
    layout->addSpacing(10);
    auto* info = new VarnelFrame(this);
    info->setFrameColor(QColor(0x0a, 0x24, 0x6a));
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(15, 15, 15, 15);
    infoLayout->setSpacing(8);
    nameLabel = boldLabel(QString(), info);
    descriptionLabel = new QLabel(info);
    pathLabel = new QLabel(info);
    infoLayout->addWidget(nameLabel);
    infoLayout->addWidget(descriptionLabel);
    infoLayout->addWidget(pathLabel);
    layout->addWidget(info);
    layout->addStretch();

    struct Column {
        QWidget* box;
        QGridLayout* grid;
    };
    auto makeColumn = [&](const QString& title) {
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        QLabel* label = boldLabel(title, box);
        midlightBackground(label);
        v->addWidget(label);
        v->addSpacing(8);
        auto* grid = new QGridLayout;
        grid->setSpacing(0);
        v->addLayout(grid);
        v->addStretch();
        row->addWidget(box, 1, Qt::AlignTop);
        return Column{box, grid};
    };
    const Column tools = makeColumn(tr("Active Tool Windows"));
    const Column docs = makeColumn(tr("Active Documents"));

    MainWindowServices* main = mainWindowServices();
    if (!main)
        return;
    int n = 0;
    for (QWidget* w : main->visibleToolWindows())
        addButton(w, tools.box, tools.grid, n++, false);
    Edit* active = main->activeEdit();
    n = 0;
    for (QWidget* w : main->editorWidgets()) {
        QToolButton* b = addButton(w, docs.box, docs.grid, n++, true);
        // Without the test of active, an editor widget that is no Edit would match a null active,
        // since its cast gives null too. The size is read before push_back, so it is this button's
        // index.
        if (active && dynamic_cast<Edit*>(w) == active)
            currentIndex = int(documents.size());
        documents.push_back(b);
    }
    const int count = int(documents.size());
    if (count > 0) {
        // Steps from the active document and wraps: with 3 documents, active 0 and step -1 give (0
        // + 3 - 1) % 3 = 2, the last one. The second + count guards against a negative remainder,
        // as % keeps the sign of its left operand.
        currentIndex = ((currentIndex + count + step) % count + count) % count;
        documents[currentIndex]->setChecked(true);
        updateInfoFrame();
    } else {
        currentIndex = -1;
    }
}

WindowSelector::~WindowSelector() = default;

QToolButton* WindowSelector::addButton(QWidget* window, QWidget* column, QGridLayout* grid, int n, bool toggle)
{
    auto* b = new QToolButton(column);
    b->setAutoRaise(true);
    b->setCheckable(toggle);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setText(window->windowTitle());
    QIcon icon = window->windowIcon();
    if (toggle && icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileIcon);
    b->setIcon(icon);
    // The focus stays with the popup, whose key handlers do the switching.
    b->setFocusPolicy(Qt::NoFocus);
    // On the popup's own Midlight.
    b->setAutoFillBackground(false);
    connect(b, &QToolButton::clicked, this, &WindowSelector::switchFocus);
    // Fills downwards, then across: n = 17 lands in row 2 of column 1.
    grid->addWidget(b, n % kButtonsPerColumn, n / kButtonsPerColumn, Qt::AlignLeft);
    windows.insert(b, window);
    return b;
}

// What is in windows but not in documents. The order follows the map's pointer keys, not the
// places on screen.
QList<QToolButton*> WindowSelector::toolWindowButtons() const
{
    QList<QToolButton*> out;
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it)
        if (!documents.contains(it.key()))
            out << it.key();
    return out;
}

QWidget* WindowSelector::currentWindow() const
{
    return currentIndex >= 0 ? windows.value(documents[currentIndex]).data() : nullptr;
}

QString WindowSelector::nameText() const { return nameLabel->text(); }
QString WindowSelector::descriptionText() const { return descriptionLabel->text(); }
QString WindowSelector::pathText() const { return pathLabel->text(); }

// An entry reads "name|ext;ext", its extensions without a dot and compared case-sensitively; one
// without a bar is skipped. For "h", "C Files|c;h" (2 extensions) beats "Source Files|c;h;cpp" (3)
// and gives "C File". On a tie the earlier entry stays.
QString WindowSelector::describe(const QString& extension, const QStringList& filters)
{
    QString best;
    qsizetype fewest = -1;
    for (const QString& filter : filters) {
        const qsizetype bar = filter.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QStringList extensions = filter.mid(bar + 1).split(QLatin1Char(';'));
        if (!extensions.contains(extension))
            continue;
        if (fewest < 0 || extensions.size() < fewest) {
            fewest = extensions.size();
            best = filter.left(bar);
        }
    }
    if (fewest < 0)
        return QStringLiteral(".%1 File").arg(extension);
    return best.replace(QLatin1String(" Files"), QLatin1String(" File"));
}

// A document that is no Edit shows its title alone. If the chosen window has been destroyed, the
// labels keep their former text.
void WindowSelector::updateInfoFrame()
{
    QWidget* w = currentWindow();
    if (currentIndex < 0 || !w)
        return;
    nameLabel->setText(w->windowTitle());
    auto* edit = dynamic_cast<Edit*>(w);
    if (!edit) {
        descriptionLabel->clear();
        pathLabel->clear();
        return;
    }
    const QFileInfo info(edit->fileName().nativePath());
    pathLabel->setText(elidePath(info.path(), kPathShown));
    MainWindowServices* main = mainWindowServices();
    descriptionLabel->setText(describe(info.completeSuffix(), main ? main->fileFilters(-1) : QStringList()));
}

void WindowSelector::switchFocus()
{
    auto* b = qobject_cast<QToolButton*>(sender());
    QWidget* target = b ? windows.value(b).data() : nullptr;
    if (!target)
        return;
    // Hidden first: while the popup shows, its application modality keeps input from the main
    // window.
    hide();
    if (MainWindowServices* main = mainWindowServices())
        main->focusToolWindow(target);
}

// Needs a valid currentIndex, which keyPressEvent() checks. The buttons are in no exclusive group,
// so the old one is unchecked by hand.
void WindowSelector::choose(int index)
{
    documents[currentIndex]->setChecked(false);
    currentIndex = index;
    documents[currentIndex]->setChecked(true);
}

void WindowSelector::exec()
{
    const bool deleteAfter = testAttribute(Qt::WA_DeleteOnClose);
    // A click outside closes the popup; with this attribute on, that would delete it while the
    // loop below still runs. Deletion waits for the deleteLater() at the end.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const Qt::WindowModality before = windowModality();
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop running;
    loop = &running;
    // If the popup was hidden again during show(), hideEvent() found no loop to end, and running
    // one now would wait for an exit that has gone by.
    if (isVisible())
        running.exec();
    loop = nullptr;
    setWindowModality(before);
    if (deleteAfter)
        deleteLater();
}

void WindowSelector::hide() { VarnelFrame::hide(); }

void WindowSelector::hideEvent(QHideEvent* e)
{
    // However the popup goes (a click outside it closes it too), the loop ends.
    if (loop)
        loop->exit();
    VarnelFrame::hideEvent(e);
}

void WindowSelector::showEvent(QShowEvent* e)
{
    // In the middle of the main window.
    if (QWidget* p = parentWidget()) {
        // Sized first, as centring needs the final size. A 400x200 popup over a 1000x800 parent at
        // (100, 50) goes to (599 - 199, 449 - 99) = (400, 350).
        adjustSize();
        const QRect r(p->mapToGlobal(QPoint(0, 0)), p->size());
        move(r.center() - rect().center());
    }
    VarnelFrame::showEvent(e);
}

bool WindowSelector::event(QEvent* e)
{
    // Tab and Shift+Tab belong to the popup while it shows: no shortcut takes them and they move
    // through the documents rather than the focus.
    if (e->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // An accepted override makes Qt deliver the key as an ordinary KeyPress, which the
            // next block takes.
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return VarnelFrame::event(e);
}

void WindowSelector::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    if (currentIndex < 0)
        return;
    const int count = int(documents.size());
    // Both directions wrap: with 3 documents, Tab goes from 2 to 0 and Shift+Tab from 0 to (3 + 0
    // - 1) % 3 = 2.
    if (e->key() == Qt::Key_Tab)
        choose((currentIndex + 1) % count);
    else if (e->key() == Qt::Key_Backtab)
        choose((count + currentIndex - 1) % count);
    updateInfoFrame();
}

void WindowSelector::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    // The release of Ctrl itself counts even if the event's modifiers still carry it. Letting go
    // of Tab with Ctrl down keeps the popup open.
    const bool ctrlHeld = e->key() != Qt::Key_Control && (e->modifiers() & Qt::ControlModifier);
    if (ctrlHeld)
        return;
    QWidget* target = currentWindow();
    hide();
    if (target)
        if (MainWindowServices* main = mainWindowServices())
            main->focusToolWindow(target);
}
