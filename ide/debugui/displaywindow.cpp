#include "ide/debugui/displaywindow.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QTextStream>

#include "core/qt/fileutil.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"

DisplayWindow::DisplayWindow(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (DebugWindowHost* host = debugWindowHost()) {
        connect(host, &DebugWindowHost::startingDebugger, this, &DisplayWindow::start);
        connect(host, &DebugWindowHost::stoppingDebugger, this, &DisplayWindow::reset);
        connect(host, &DebugWindowHost::invalidateDisplayWindows, this, &DisplayWindow::invalidate);
    }
}

void DisplayWindow::invalidate()
{
    upToDate = false;
    if (isVisible()) {
        update();
        upToDate = true;
    }
}

void DisplayWindow::show()
{
    QWidget::show();
    if (!upToDate) {
        update();
        upToDate = true;
    }
}

// A window shown through its dock (not through show()) catches up all the same.
void DisplayWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!upToDate) {
        upToDate = true;
        update();
    }
}

VarnelPopupMenu* DisplayWindow::buildContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "display-popup");
    addContextMenuItems(menu);
    menu->addAction(tr("&Refresh"), this, &DisplayWindow::refresh);
    if (canSave()) {
        menu->addAction(tr("&Save To File"), this, &DisplayWindow::saveToFile);
        menu->addAction(tr("&Export To Varnel"), this, &DisplayWindow::exportToVarnel);
    }
    return menu;
}

void DisplayWindow::contextMenuEvent(QContextMenuEvent* event)
{
    VarnelPopupMenu* menu = buildContextMenu();
    menu->exec(event->globalPos());
    delete menu;
    event->accept();
}

void DisplayWindow::saveToFile()
{
    QFileDialog dialog(nullptr, tr("Save Display As"));
    dialog.setObjectName(QStringLiteral("save-display"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the checked write asks
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().first();
    if (name.isEmpty() || !confirmFileWrite(name, QIODevice::WriteOnly))
        return;
    QByteArray bytes;
    for (const QString& line : displayLines())
        bytes += line.toUtf8() + '\n';
    writeWholeFile(name, bytes);
}

void DisplayWindow::exportToVarnel()
{
    const QStringList lines = displayLines();
    MainWindowServices* services = mainWindowServices();
    if (lines.isEmpty() || !services)
        return;
    if (auto* editor = dynamic_cast<CodeEdit*>(services->newUntitledEditor(QStringLiteral("File%1.txt"))))
        editor->setLines(lines);
}
