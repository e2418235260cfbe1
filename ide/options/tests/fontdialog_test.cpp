// The font dialog: its families (fixed pitch only as fontconfig sees it), the size rule, OK and
// Cancel through getFont.
#include "ide/options/fontdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "ide/options/fontcombo.h"
#include "testsupport/guitest.h"

namespace {

// What fontconfig lists as monospaced families (each line may name one family in several languages).
QSet<QString> fcMonospaceFamilies()
{
    QProcess fc;
    fc.start(QStringLiteral("fc-list"), {QStringLiteral(":spacing=mono"), QStringLiteral("family")});
    if (!fc.waitForFinished(20000))
        return {};
    QSet<QString> families;
    for (const QString& line : QString::fromUtf8(fc.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        families << line.section(QLatin1Char(','), 0, 0).trimmed();
    return families;
}

TEST(FontDialog, FixedPitchFamiliesAreFontconfigsMonospacedOnes)
{
    const QSet<QString> mono = fcMonospaceFamilies();
    ASSERT_FALSE(mono.isEmpty()) << "fc-list gave nothing";
    // Qt names a family that several foundries make "Family [Foundry]"; fontconfig names it once.
    auto families = [](const QStringList& names) {
        QSet<QString> out;
        for (const QString& n : names)
            out << n.section(QStringLiteral(" ["), 0, 0);
        return out;
    };
    FontDialog fixed(true);
    const QStringList listed = fixed.families();
    EXPECT_EQ(families(listed), mono);
    EXPECT_EQ(families(FontCombo::fixedPitchFamilies()), mono);
    FontDialog all(false);
    EXPECT_GT(all.families().size(), listed.size());
    EXPECT_TRUE(all.families().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_GT(all.scriptCombo()->count(), 1);
    EXPECT_EQ(all.findChild<QPushButton*>(QStringLiteral("accept font selection"))->width(), 80);
    EXPECT_EQ(all.size(), QSize(500, 360));
}

TEST(FontDialog, SizesThatAreNotPositiveNumbersMeanTwelvePoints)
{
    FontDialog d(false);
    d.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    EXPECT_EQ(d.familyEditor()->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(d.sizeEditor()->text(), QStringLiteral("10"));
    EXPECT_EQ(d.font().pointSize(), 10);
    d.sizeEditor()->clear();  // unchanged
    EXPECT_EQ(d.font().pointSize(), 10);
    d.sizeEditor()->setText(QStringLiteral("abc"));
    EXPECT_EQ(d.font().pointSize(), 10);
    for (const char* text : {"0", "-3"}) {
        d.sizeEditor()->setText(QString::fromLatin1(text));
        EXPECT_EQ(d.font().pointSize(), 12) << text;
    }
    d.sizeEditor()->setText(QStringLiteral("17"));
    EXPECT_EQ(d.font().pointSize(), 17);
    d.findChild<QCheckBox*>(QStringLiteral("underline on/off"))->click();
    EXPECT_TRUE(d.font().underline());
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("r/w sample text"))->font().pointSize(), 17);
}

TEST(FontDialog, KeysMoveThroughTheListsFromTheEditors)
{
    FontDialog d(false);
    d.show();
    const int before = d.familyList()->currentRow();
    QTest::keyClick(d.familyEditor(), Qt::Key_Down);
    EXPECT_EQ(d.familyList()->currentRow(), before + 1);
    EXPECT_EQ(d.familyEditor()->text(), d.familyList()->currentItem()->text());
}

TEST(FontDialog, GetFontAcceptedAndCancelled)
{
    QFont initial(QStringLiteral("DejaVu Sans Mono"), 11);
    bool ok = true;
    guitest::whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QFont got = FontDialog::getFont(&ok, &initial, true);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got, initial);
    guitest::whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    got = FontDialog::getFont(nullptr, nullptr, true);
    EXPECT_EQ(got, QFont());

    QFont selected;
    guitest::whenModal([&](QWidget* w) {
        auto* d = qobject_cast<FontDialog*>(w);
        QObject::connect(d, &FontDialog::fontSelected, [&](const QFont& f) { selected = f; });
        d->sizeEditor()->setText(QStringLiteral("13"));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    got = FontDialog::getFont(&ok, &initial, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(got.pointSize(), 13);
    EXPECT_EQ(selected, got);  // announced before getFont returned
}

}  // namespace
