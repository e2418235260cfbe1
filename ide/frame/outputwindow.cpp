/*
 * Builds a tool bar over a stack of panes and keeps the two in step. One number serves as the
 * selector's index and as the key of the pane table, so switching by title or by selector ends in
 * raiseWidget, which sets the selector, the stack and the view buttons together. The view and
 * locate slots look at the pane on top and act just when it implements BuildLogInterface. Panes
 * are held by guarded pointers, so a destroyed pane reads as null while its selector entry stays.
 */
#include "ide/frame/outputwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/actions/actions.h"
#include "ide/frame/buildloginterface.h"

namespace {

QString withoutAmpersands(QString title) { return title.remove(QLatin1Char('&')); }

QToolButton* viewButton(QWidget* parent, const char* icon, const QString& title, const QString& explanation)
{
    auto* b = new QToolButton(parent);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(QIcon(QStringLiteral(":/actions/") + QLatin1String(icon)));
    b->setToolTip(title);
    b->setStatusTip(explanation);
    // Non-breaking spaces keep the bold heading on one line, as in "Tree&nbsp;View".
    b->setWhatsThis(QStringLiteral("<b>") + QString(title).replace(QLatin1Char(' '), QLatin1String("&nbsp;")) +
                    QStringLiteral("</b><p>") + explanation + QLatin1Char('.'));
    return b;
}

}  // namespace

OutputWindow::OutputWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_output_window"));
    setWindowTitle(tr("Output"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tools = new QToolBar(tr("Properties Toolbar"), this);
    tools->setObjectName(QStringLiteral("properties-tool-bar"));
    tools->setMovable(false);
    tools->layout()->setSpacing(0);
    tools->layout()->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tools);
    layout->addSpacing(2);
    stack = new QStackedWidget(this);
    layout->addWidget(stack, 100);

    tools->addWidget(new QLabel(tr("Show output from:  "), tools));
    chooser = new QComboBox(tools);
    chooser->setEditable(false);
    // Expanding, not ignored: in a Qt 6 tool bar an ignored width is none at all.
    chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(chooser);
    tools->addSeparator();
    treeButton = viewButton(tools, "project-explorer.png", tr("Tree View"),
                            tr("Displays the build log in hierarchical fashion"));
    treeButton->setChecked(true);
    flatButton = viewButton(tools, "bullets.png", tr("Flat View"), tr("Displays the build log as flat text output"));
    tools->addWidget(treeButton);
    tools->addWidget(flatButton);
    tools->addSeparator();
    if (Actions* table = Actions::instance())
        tools->addAction(table->EditLocateNext);
    connect(treeButton, &QToolButton::clicked, this, &OutputWindow::showHierarchical);
    connect(flatButton, &QToolButton::clicked, this, &OutputWindow::showFlat);
    // The activated signal fires just for a user's choice, so setCurrentIndex inside raiseWidget
    // does not lead back here.
    connect(chooser, qOverload<int>(&QComboBox::activated), this, &OutputWindow::raiseWidget);
    // With no panes yet this finds nothing and leaves both view buttons disabled.
    raiseWidget(0);
}

void OutputWindow::addPane(const QString& title, QWidget* pane)
{
    if (!pane)
        return;
    // Ids count up from 0 and the selector receives its entries in the same order, so id and index
    // agree; raiseWidget depends on that.
    const int id = nextId++;
    stack->addWidget(pane);
    panes.insert(id, pane);
    chooser->insertItem(id, withoutAmpersands(title));
    // Keyed by the full title, ampersands included; a second pane of the same title replaces the
    // first here but still gets its own selector entry.
    byTitle.insert(title, pane);
}

void OutputWindow::showPane(const QString& title)
{
    const QString wanted = withoutAmpersands(title);
    for (int i = 0; i < chooser->count(); ++i)
        if (chooser->itemText(i) == wanted)
            raiseWidget(i);
}

bool OutputWindow::isCurrentPane(const QString& title) const
{
    return withoutAmpersands(title) == chooser->currentText();
}

QStringList OutputWindow::paneNames() const { return byTitle.keys(); }

QWidget* OutputWindow::currentPane() const { return stack->currentWidget(); }

void OutputWindow::setViewButtons(bool hierarchical)
{
    // setChecked does not emit clicked, so the show slots are not run again from here.
    treeButton->setChecked(hierarchical);
    flatButton->setChecked(!hierarchical);
}

void OutputWindow::raiseWidget(int id)
{
    chooser->setCurrentIndex(id);
    // An unknown id or a destroyed pane gives null: the stack keeps its page and the view buttons
    // are disabled.
    QWidget* pane = panes.value(id);
    if (pane)
        stack->setCurrentWidget(pane);
    auto* log = dynamic_cast<BuildLogInterface*>(pane);
    treeButton->setEnabled(log);
    flatButton->setEnabled(log);
    if (log)
        setViewButtons(log->isHierarchical());
}

void OutputWindow::showHierarchical()
{
    if (auto* log = dynamic_cast<BuildLogInterface*>(stack->currentWidget())) {
        log->showHierarchical();
        // The click has already toggled its own button; setting both leaves one pressed, even when
        // the pressed one was clicked again.
        setViewButtons(true);
    }
}

void OutputWindow::showFlat()
{
    if (auto* log = dynamic_cast<BuildLogInterface*>(stack->currentWidget())) {
        log->showFlat();
        setViewButtons(false);
    }
}

void OutputWindow::locateNext()
{
    if (auto* log = dynamic_cast<BuildLogInterface*>(stack->currentWidget()))
        log->locateNext();
}

void OutputWindow::locatePrevious()
{
    if (auto* log = dynamic_cast<BuildLogInterface*>(stack->currentWidget()))
        log->locatePrevious();
}
