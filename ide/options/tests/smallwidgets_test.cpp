// The flat small widgets, the command forwarding of ProxyAction and the links of QuickLinkAction.
#include "ide/options/smallwidgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ide/actions/guiregistry.h"
#include "ide/options/proxyaction.h"
#include "testsupport/guitest.h"

namespace {

TEST(VarnelLabel, ReportsContextMenuAndDoubleClickAndDrawsAFlatFrame)
{
    VarnelLabel label;
    label.setText(QStringLiteral("label"));
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.resize(80, 20);
    QSignalSpy menu(&label, &VarnelLabel::contextMenuRequested);
    QSignalSpy twice(&label, &VarnelLabel::doubleClicked);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
    QApplication::sendEvent(&label, &e);
    EXPECT_TRUE(e.isAccepted());
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].toPoint(), QPoint(105, 205));
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(twice.size(), 1);
    const QImage image = guitest::grabImage(&label);
    EXPECT_EQ(guitest::pixelAt(image, 0, 10), label.palette().color(QPalette::Mid).name());
    EXPECT_EQ(guitest::pixelAt(image, 79, 19), label.palette().color(QPalette::Mid).name());
}

TEST(TextIconLabel, FourSlotsAndNoMore)
{
    TextIconLabel label;
    label.setText(0, QStringLiteral("one"));
    label.setText(3, QStringLiteral("four"));
    label.setText(4, QStringLiteral("five"));
    label.setText(-1, QStringLiteral("none"));
    EXPECT_EQ(label.text(0), QStringLiteral("one"));
    EXPECT_EQ(label.text(3), QStringLiteral("four"));
    EXPECT_TRUE(label.text(4).isEmpty());
    const QFontMetrics fm(label.font());
    EXPECT_EQ(label.sizeHint().width(),
              fm.horizontalAdvance(QStringLiteral("one")) + 2 + fm.horizontalAdvance(QStringLiteral("four")) + 2);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    label.setIconSet(1, QIcon(icon));
    label.setIconSet(7, QIcon(icon));
    EXPECT_EQ(label.sizeHint().width(), fm.horizontalAdvance(QStringLiteral("one")) + 2 + 16 +
                                            fm.horizontalAdvance(QStringLiteral("four")) + 2);
    label.resize(label.sizeHint() + QSize(4, 0));
    const QImage image = guitest::grabImage(&label);
    const int iconX = 2 + fm.horizontalAdvance(QStringLiteral("one")) + 2;
    EXPECT_EQ(guitest::pixelAt(image, iconX + 8, 8), QColor(Qt::red).name());
}

TEST(VarnelFrameAndSeparator, ColoursOfTheirOwn)
{
    VarnelFrame frame;
    frame.resize(30, 20);
    EXPECT_EQ(frame.frameColor(), frame.palette().color(QPalette::Mid));
    frame.setFrameColor(QColor(10, 200, 30));
    QImage image = guitest::grabImage(&frame);
    EXPECT_EQ(guitest::pixelAt(image, 0, 0), QColor(10, 200, 30).name());
    EXPECT_EQ(guitest::pixelAt(image, 29, 19), QColor(10, 200, 30).name());

    VarnelMenuSeparator horizontal(nullptr, VarnelMenuSeparator::Horizontal);
    EXPECT_EQ(horizontal.sizeHint(), QSize(0, 3));
    EXPECT_EQ(horizontal.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    horizontal.resize(100, 3);
    image = guitest::grabImage(&horizontal);
    const QPalette& pal = horizontal.palette();
    EXPECT_EQ(guitest::pixelAt(image, 10, 0), pal.color(QPalette::Button).name());
    EXPECT_EQ(guitest::pixelAt(image, 26, 0), pal.color(QPalette::Base).name());
    EXPECT_EQ(guitest::pixelAt(image, 40, 1), pal.color(QPalette::Button).name());
    EXPECT_EQ(guitest::pixelAt(image, 27, 1), pal.color(QPalette::Base).name());
    VarnelMenuSeparator vertical(nullptr, VarnelMenuSeparator::Vertical);
    EXPECT_EQ(vertical.sizeHint(), QSize(3, 0));
    EXPECT_EQ(vertical.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

TEST(VarnelListBox, WidensToItsWidestItem)
{
    QWidget parent;
    parent.setMinimumWidth(50);
    auto* box = new VarnelListBox(&parent);
    box->addItem(QStringLiteral("short"));
    box->addItem(QStringLiteral("a considerably wider item text"));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_GE(box->minimumWidth(), box->fontMetrics().horizontalAdvance(QStringLiteral("a considerably wider item text")) + 20);
    VarnelListBox narrow(&parent);
    narrow.show();
    EXPECT_EQ(narrow.minimumWidth(), 50);
}

// A dialog that offers "cut()" only on its top-level widget.
class CuttingDialog : public QDialog {
public:
    int cuts = 0;
    using QDialog::QDialog;
};

class Cutter : public QDialog {
    Q_OBJECT
public:
    int cuts = 0;
public Q_SLOTS:
    void cut() { ++cuts; }
};

TEST(ProxyAction, ForwardsToTheFirstObjectUpTheFocusChainThatOffersTheSlot)
{
    Cutter dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* inner = new QWidget(&dialog);
    layout->addWidget(inner);
    auto* edit = new QLineEdit(inner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(guitest::waitFor([&] { return QApplication::focusWidget() == edit; }));
    // QLineEdit has a cut() slot of its own: it gets the call.
    edit->setText(QStringLiteral("text"));
    edit->selectAll();
    ProxyAction cut(nullptr, SLOT(cut()));
    cut.activated();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(dialog.cuts, 0);
    // Focus on a widget without the slot: the dialog gets it.
    inner->setFocusPolicy(Qt::StrongFocus);
    inner->setFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return QApplication::focusWidget() == inner; }));
    cut.activated();
    EXPECT_EQ(dialog.cuts, 1);
    ProxyAction nobody(nullptr, "1noSuchSlot()");
    nobody.activated();
    EXPECT_EQ(dialog.cuts, 1);
}

TEST(QuickLinkAction, AnnouncesItsUrlAndRegistersByName)
{
    QuickLinkAction link(QStringLiteral("https://example.org/doc"), QStringLiteral("Doc"), QIcon(),
                         QStringLiteral("&Documentation"), QKeySequence(), nullptr, "docLink");
    EXPECT_FALSE(link.icon().isNull());
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("docLink")), &link);
    QSignalSpy url(&link, &QuickLinkAction::urlSelected);
    link.trigger();
    ASSERT_EQ(url.size(), 1);
    EXPECT_EQ(url[0][0].toString(), QStringLiteral("https://example.org/doc"));
}

}  // namespace

#include "smallwidgets_test.moc"
