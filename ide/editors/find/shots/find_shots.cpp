// Pictures of the search windows for ./dev shots: the Find and Replace window in its four modes, the
// code editor's find dialog in find and in replace mode, and the "Find in Files" dialog.
#include <QComboBox>
#include <QLineEdit>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/find/codeeditfinddialog.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/editors/find/findwindow.h"
#include "ide/editors/find/testsupport/finddoubles.h"
#include "testsupport/shots.h"

namespace {

// A widget that owns the host double its window needs.
class Holder : public QWidget {
public:
    findtest::HostDouble host;
};

QWidget* findWindow(int mode)
{
    auto* holder = new Holder;
    auto* w = new FindWindow(&holder->host, nullptr);
    QObject::connect(holder, &QObject::destroyed, w, [w] { delete w; });
    w->setMode(mode);
    w->findCombo()->comboBox()->lineEdit()->setText(QStringLiteral("ticks"));
    w->resize(300, 420);
    w->show();
    return holder;
}

QWidget* findDialog(bool replace)
{
    auto* e = new CodeEdit;
    e->setText(QStringLiteral("static volatile unsigned int ticks = 0;\nticks = 0;\n"));
    e->setCursorPosition({0, 31});
    e->resize(560, 300);
    e->show();
    auto* d = new CodeEditFindDialog(e, replace, e, "find-dialog", false, Qt::Dialog);
    d->move(e->mapToGlobal(QPoint(80, 80)));
    d->show();
    return e;
}

}  // namespace

KV_SHOT(findMode, "find-window-find") { return findWindow(FindWindow::FindMode); }
KV_SHOT(replaceMode, "find-window-replace") { return findWindow(FindWindow::ReplaceMode); }
KV_SHOT(findInFilesMode, "find-window-find-in-files") { return findWindow(FindWindow::FindInFilesMode); }
KV_SHOT(replaceInFilesMode, "find-window-replace-in-files") { return findWindow(FindWindow::ReplaceInFilesMode); }
KV_SHOT(dialogFind, "find-dialog-find") { return findDialog(false); }
KV_SHOT(dialogReplace, "find-dialog-replace") { return findDialog(true); }
KV_SHOT(findInFiles, "find-in-files-dialog")
{
    auto* holder = new Holder;
    auto* d = new FindFilesDialog(&holder->host, nullptr);
    QObject::connect(holder, &QObject::destroyed, d, [d] { delete d; });
    d->setFindText(QStringLiteral("ticks"));
    d->setFolder(QStringLiteral("/src/blink"));
    d->show();
    return holder;
}

KV_SHOTS_MAIN()
