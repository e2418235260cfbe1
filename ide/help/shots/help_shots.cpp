// The help's windows for ./dev shots: Contents, Index and Search over the sample help, the progress
// dialog of a generation, the help view with its header bar and highlighted words, and the PDF
// viewer on a manual printed for the purpose.
#include "testsupport/shots.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include "ide/help/testsupport/helpfixture.h"
#include "ide/help/testsupport/helphostdouble.h"
#include "ide/help/helpcontentswidget.h"
#include "ide/help/helpindexwindow.h"
#include "ide/help/helpprogressdialog.h"
#include "ide/help/helpsearchwindow.h"
#include "ide/help/helpsystem.h"
#include "ide/help/helpview.h"
#include "ide/help/pdfviewer.h"
#include "ide/options/smallwidgets.h"

namespace {

// One help installation, its host and help system, showing one of the help's windows.
class HelpShot : public QWidget {
public:
    HelpShot()
    {
        helpfixture::writeSample(tree);
        help = new HelpSystem(this, &host, tree.where);
        help->initialize();
        for (QWidget* w : {static_cast<QWidget*>(help->contentsWindow()), static_cast<QWidget*>(help->indexWindow()),
                           static_cast<QWidget*>(help->searchWindow())})
            w->hide();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
    }
    ~HelpShot() override { setHelpHost(nullptr); }
    void showOnly(QWidget* w, const QString& caption, QSize size)
    {
        layout()->addWidget(w);
        w->show();
        setWindowTitle(caption);
        resize(size);
    }

    helpfixture::HelpTree tree;
    HelpHostDouble host;
    HelpSystem* help = nullptr;
};

}  // namespace

KV_SHOT(contents, "help-contents")
{
    auto* s = new HelpShot;
    s->help->contentsWindow()->list()->expandAll();
    s->showOnly(s->help->contentsWindow(), QStringLiteral("Contents"), QSize(300, 420));
    s->help->contentsWindow()->syncToUrl(QStringLiteral("guide.htm#Install"));
    return s;
}

KV_SHOT(index, "help-index")
{
    auto* s = new HelpShot;
    s->showOnly(s->help->indexWindow(), QStringLiteral("Index"), QSize(300, 420));
    s->help->indexWindow()->keywordField()->setText(QStringLiteral("fla"));
    s->help->indexWindow()->searchClicked();
    return s;
}

KV_SHOT(search, "help-search")
{
    auto* s = new HelpShot;
    s->showOnly(s->help->searchWindow(), QStringLiteral("Search"), QSize(300, 420));
    s->help->searchWindow()->searchField()->setText(QStringLiteral("flash erase"));
    s->help->searchWindow()->searchClicked();
    return s;
}

KV_SHOT(progress, "help-progress")
{
    auto* d = new HelpProgressDialog(nullptr, QStringLiteral("Generating index"));
    d->setTotalSteps(9);
    d->setProgress(4);
    return d;
}

KV_SHOT(view, "help-view")
{
    auto* s = new HelpShot;
    auto* v = new HelpView;
    s->showOnly(v, QStringLiteral("Help"), QSize(560, 420));
    s->show();
    (void)QTest::qWaitForWindowExposed(s);
    v->showPage(s->tree.page(QStringLiteral("guide.htm")), QString());
    v->findWords({QStringLiteral("flash")}, false);
    return s;
}

KV_SHOT(pdf, "help-pdf-viewer")
{
    auto* s = new HelpShot;
    const QString file = s->tree.root() + QStringLiteral("/Manual.pdf");
    {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter p(&writer);
        QFont big(QString::fromLatin1(guitest::kUiFamily), 20);
        for (int page = 1; page <= 2; ++page) {
            p.setFont(big);
            p.drawText(QRect(0, 0, writer.width(), writer.height() / 6), Qt::AlignCenter,
                       QStringLiteral("Chapter %1").arg(page));
            p.setFont(QFont(QString::fromLatin1(guitest::kUiFamily), 10));
            for (int i = 0; i < 24; ++i)  // above the coloured bar
                p.drawText(200, writer.height() / 5 + i * 260, QStringLiteral("Paragraph %1.%2 of the manual").arg(page).arg(i + 1));
            p.fillRect(QRect(200, writer.height() * 5 / 6, writer.width() - 400, 300), QColor(0, 64, 160));
            if (page == 1)
                writer.newPage();
        }
    }
    auto* v = new PDFViewer;
    v->openFile(file);
    s->showOnly(v, v->windowTitle(), QSize(420, 560));
    v->setCurrentPage(2);
    return s;
}

KV_SHOTS_MAIN()
