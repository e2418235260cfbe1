#include "ide/targetsui/debuglocatedialogs.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/messageboxes.h"
#include "debugger/debugvalue.h"
#include "debugger/symbolicdebugger.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/pathlistedit.h"
#include "ide/targetsui/cnumber.h"

// ---- DebugLocateDialog

DebugLocateDialog::DebugLocateDialog(SymbolicDebuggerInterface* debugger, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint), debugger(debugger)
{
    setModal(true);
    setWindowTitle(tr("Debug Locate"));
    setMinimumSize(450, 350);
    auto* layout = new QVBoxLayout(this);
    view = new VarnelListView(this);
    view->setColumnCount(2);
    view->setHeaderLabels({tr("Register"), tr("Value")});
    view->setSorting(-1);
    view->setRootIsDecorated(false);
    view->header()->setStretchLastSection(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    layout->addWidget(view, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &DebugLocateDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DebugLocateDialog::reject);

    if (!debugger)
        return;
    DebugContext context;
    context.frame = debugger->frameAt(0);
    for (const QString& name : debugger->registerNames()) {
        DebugValue value;
        QString text;
        try {
            if (debugger->evaluate(&context, QStringLiteral("@") + name, &value)) {
                value.resolveMarker();
                text = value.toString(16);
            }
        } catch (...) {
            // A register the debugger cannot read shows no value.
        }
        auto* item = new VarnelListViewItem(view, view->topLevelItemCount()
                                                      ? view->topLevelItem(view->topLevelItemCount() - 1)
                                                      : nullptr);
        item->setText(0, name);
        item->setText(1, text);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // Only the Value column is edited in place.
    connect(view, &QTreeWidget::itemDoubleClicked, view, [this](QTreeWidgetItem* item, int) { view->editItem(item, 1); });
}

void DebugLocateDialog::accept()
{
    QList<unsigned> values;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = view->topLevelItem(i);
        uint32_t v = 0;
        if (!parseCNumber(item->text(1), &v)) {
            showMessageBox(this, QMessageBox::Warning, tr("Debug Locate"),
                           tr("The value '%1' of %2 is not a number.").arg(item->text(1), item->text(0)),
                           QMessageBox::Ok);
            view->setCurrentItem(item);
            return;
        }
        values << v;
    }
    if (debugger)
        debugger->locateRegisters(values);
    QDialog::accept();
}

// ---- PathMapEdit

PathMapEdit::PathMapEdit(const SourceFileMap& map, QWidget* parent, const char* name) : QTreeWidget(parent), map(map)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setColumnCount(3);
    setHeaderLabels({tr("Path"), QString(), tr("Mapping")});
    setHeaderHidden(true);
    setRootIsDecorated(false);
    update();
}

void PathMapEdit::update()
{
    clear();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, it.key().nativePath());
        item->setText(1, QStringLiteral("->"));
        item->setText(2, it.value().isEmpty() ? tr("[File does not exist]") : it.value().nativePath());
    }
    for (int c = 0; c < 3; ++c)
        resizeColumnToContents(c);
}

void PathMapEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QTreeWidgetItem* item = itemAt(viewport()->mapFrom(this, e->pos()));
    if (item)
        setCurrentItem(item);
    contextMenuRequested(item, e->globalPos(), 0);
}

void PathMapEdit::contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int)
{
    VarnelPopupMenu menu(this);
    if (item) {
        menu.addAction(tr("&Delete Mapping"), this, &PathMapEdit::deleteCurrentMapping);
        menu.addSeparator();
    }
    menu.addAction(tr("Delete &All Mappings"), this, &PathMapEdit::deleteAllMappings);
    menu.exec(point);
}

void PathMapEdit::deleteCurrentMapping()
{
    if (QTreeWidgetItem* item = currentItem()) {
        map.remove(FilePath(item->text(0)));
        update();
    }
}

void PathMapEdit::deleteAllMappings()
{
    clear();
    map.clear();
}

void PathMapEdit::keyPressEvent(QKeyEvent* e)
{
    QTreeWidget::keyPressEvent(e);
    if (e->key() == Qt::Key_Delete)
        deleteCurrentMapping();
}

// ---- DebugSearchPathDialog

DebugSearchPathDialog::DebugSearchPathDialog(const QStringList& globalPaths, const QStringList& sessionPaths,
                                             const SourceFileMap& fileMap, QWidget* parent, const char* name)
    : QDialog(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(tr("Debug Search Paths"));
    setFixedSize(630, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    global = new QPathListEdit(this);
    global->setLabelText(tr("&Global Search Path"));
    global->setPaths(globalPaths);
    global->setWhatsThis(tr("<b>Global Search Path</b><p>Allows you to view and edit the search path used by the "
                            "debugger to locate source files for all projects."));
    layout->addWidget(global);
    session = new QPathListEdit(this);
    session->setLabelText(tr("Project &Session Search Path"));
    session->setPaths(sessionPaths);
    session->setWhatsThis(tr("<b>Project Session Search Path</b><p>Allows you to view and edit the search path used "
                             "by the debugger to locate source files for the current project session."));
    layout->addWidget(session);
    auto* block = new QVBoxLayout;
    block->setSpacing(5);
    auto* label = new QLabel(tr("Project Session File &Map"), this);
    mapEdit = new PathMapEdit(fileMap, this);
    label->setBuddy(mapEdit);
    mapEdit->setWhatsThis(
        tr("<b>Project Session File Mappings</b><p>Allows you to view and edit the mappings used by the debugger to "
           "locate individual source files that are not available at their original location. The mappings are "
           "created when a file can not be located and the user specifies where the file can be found."));
    block->addWidget(label);
    block->addWidget(mapEdit);
    layout->addLayout(block);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    auto* apply = new QPushButton(tr("&Apply"), this);
    apply->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList DebugSearchPathDialog::searchPaths() const { return global->paths(); }
QStringList DebugSearchPathDialog::sessionSearchPaths() const { return session->paths(); }
