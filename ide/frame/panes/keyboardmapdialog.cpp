#include "ide/frame/panes/keyboardmapdialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/qt/textutil.h"
#include "ide/actions/actions.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/mainwindowservices.h"

namespace {

QString keysText(const QKeySequence& keys) { return keys.toString(QKeySequence::PortableText); }

}  // namespace

KeyboardMapDialog::KeyboardMapDialog(QWidget* parent) : KeyboardMapDialog(tableActions(), parent) {}

KeyboardMapDialog::KeyboardMapDialog(const QList<QAction*>& actions, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("keyboard-map-dialog"));
    setWindowTitle(tr("Keyboard Map"));
    setModal(true);
    setFixedSize(700, 450);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(6);
    list = new VarnelListView(this, "keyboard-map-list");
    list->setColumnCount(3);
    list->setHeaderLabels({tr("Command"), tr("Keys"), tr("Description")});
    list->setAllColumnsShowFocus(true);
    list->setRootIsDecorated(false);
    list->header()->setSortIndicatorShown(true);
    list->setColumnWidth(0, 220);
    list->setColumnWidth(1, 110);
    layout->addWidget(list);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    report = new QPushButton(tr("Report"), this);
    report->setObjectName(QStringLiteral("keyboard-map-report-button"));
    closer = new QPushButton(tr("Close"), this);
    closer->setObjectName(QStringLiteral("window-ok-button"));
    closer->setDefault(true);
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(closeKey, &QShortcut::activated, this, &QDialog::accept);
    connect(closer, &QPushButton::clicked, this, &QDialog::accept);
    connect(report, &QPushButton::clicked, this, &KeyboardMapDialog::generateReport);
    buttons->addWidget(report);
    buttons->addWidget(closer);
    layout->addLayout(buttons);

    fill(actions);
    list->setSorting(0, true);
}

QList<QAction*> KeyboardMapDialog::tableActions()
{
    QList<QAction*> out;
    if (Actions* table = Actions::instance())
        for (int i = 0; i < kActionCount; ++i)
            if (QAction* a = table->action(static_cast<ActionId>(i)))
                out << a;
    return out;
}

void KeyboardMapDialog::fill(const QList<QAction*>& actions)
{
    list->suspendSorting();
    for (QAction* a : actions) {
        const QString name = a->objectName();
        const bool unnamed = name.isEmpty() || name == QLatin1String("unnamed");
        if (unnamed && a->statusTip().isEmpty())
            continue;
        const QString command = QStringLiteral("  ") + (unnamed ? QStringLiteral("unnamed") : name);
        if (auto* v = qobject_cast<VarnelAction*>(a); v && !v->globalAccel().isEmpty())
            new VarnelListViewItem(list, {command, keysText(v->globalAccel()), a->statusTip()});
        new VarnelListViewItem(list, {command, keysText(a->shortcut()), a->statusTip()});
    }
    list->resumeSorting();
}

QString KeyboardMapDialog::reportText() const
{
    QString text = QStringLiteral("<body>\n"
                                  "  <table>\n"
                                  "    <tr bgcolor=\"#cccccc\">\n"
                                  "      <th>Name</th>\n"
                                  "      <th>Keys</th>\n"
                                  "      <th>Description</th>\n"
                                  "    </tr>\n");
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        text += (row % 2) ? QStringLiteral("    <tr bgcolor=\"#e8e8e8\">\n") : QStringLiteral("    <tr>\n");
        for (int column = 0; column < 3; ++column)
            text += QStringLiteral("      <td>%1</td>\n").arg(escapeHtml(item->text(column).simplified()));
        text += QStringLiteral("    </tr>\n");
    }
    text += QStringLiteral("  </table>\n</body>\n");
    return text;
}

void KeyboardMapDialog::generateReport()
{
    const QString text = reportText();
    if (MainWindowServices* services = mainWindowServices())
        if (auto* editor = dynamic_cast<CodeEdit*>(services->newUntitledEditor(QStringLiteral("File%1.htm"))))
            editor->setText(text);
    accept();
}
