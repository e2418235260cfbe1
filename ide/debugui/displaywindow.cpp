#include "ide/debugui/displaywindow.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QStringEncoder>
#include <QTextStream>
#include <algorithm>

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
    saveLines(name);
}

bool DisplayWindow::saveLines(const QString& name)
{
    const QStringList lines = displayLines();
    // Encoded into one buffer, sized for text that is mostly ASCII: a trace has a million lines.
    QStringEncoder utf8(QStringEncoder::Utf8);
    qsizetype room = 0;
    for (const QString& line : lines)
        room += line.size() + 1;
    QByteArray bytes(room, Qt::Uninitialized);
    qsizetype used = 0;
    for (const QString& line : lines) {
        const qsizetype most = utf8.requiredSpace(line.size()) + 1;
        if (bytes.size() - used < most)
            bytes.resize(std::max(bytes.size() * 2, used + most));
        char* out = utf8.appendToBuffer(bytes.data() + used, line);
        *out++ = '\n';
        used = out - bytes.constData();
    }
    bytes.truncate(used);
    return writeWholeFile(name, bytes) == FileWrite::Written;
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
