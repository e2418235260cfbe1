// Pictures of the search windows for ./dev shots: the Find and Replace window in its four modes, the
// code editor's find dialog in find and in replace mode, and the "Find in Files" dialog.
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/find/findcombobox.h"
#include "ide/editors/find/findfilesdialog.h"
#include "ide/editors/find/findwindow.h"
#include "ide/editors/find/testsupport/finddoubles.h"
#include "ide/options/propertyactions.h"
#include "testsupport/shots.h"

namespace {

// A widget that owns the host double its window needs.
class Holder : public QWidget {
public:
    findtest::HostDouble host;
};

class HostOwner : public QObject {
public:
    findtest::HostDouble host;
};

QWidget* findWindow(int mode)
{
    // The window as its dock shows it: inside a frame of its own size.
    auto* holder = new Holder;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* w = new FindWindow(&holder->host, holder);
    layout->addWidget(w);
    w->modeButton(mode)->click();
    w->findCombo()->comboBox()->lineEdit()->setText(QStringLiteral("ticks"));
    holder->setWindowTitle(QStringLiteral("Find and Replace"));
    holder->resize(300, 440);
    return holder;
}

}  // namespace

KV_SHOT(findMode, "find-window-find") { return findWindow(FindWindow::FindMode); }
KV_SHOT(replaceMode, "find-window-replace") { return findWindow(FindWindow::ReplaceMode); }
KV_SHOT(findInFiles, "find-in-files-dialog")
{
    // The host goes with the dialog, after it: children outlive their parent's own destructor.
    auto* hostOwner = new HostOwner;
    auto* d = new FindFilesDialog(&hostOwner->host, nullptr);
    hostOwner->setParent(d);
    d->setFindText(QStringLiteral("ticks"));
    d->setFolder(QStringLiteral("/src/blink"));
    return d;
}

KV_SHOTS_MAIN()
