// Exceptions stop at guarded() and are reported there.
#include "core/widgets/slotguard.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <stdexcept>

namespace {

QString lastReport;

void capture(QtMsgType, const QMessageLogContext&, const QString& text) { lastReport = text; }

TEST(SlotGuard, ReportsWhatEscapesAndGoesOn)
{
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    int after = 0;
    guarded("EnvironmentOptionsDialog::update", [] { throw HException("the disk is full"); });
    EXPECT_EQ(lastReport, QStringLiteral("EnvironmentOptionsDialog::update: the disk is full"));
    guarded("slot", [] { throw std::runtime_error("bad"); });
    EXPECT_EQ(lastReport, QStringLiteral("slot: bad"));
    guarded("slot", [] { throw 3; });
    EXPECT_EQ(lastReport, QStringLiteral("slot: unknown exception"));
    guarded("slot", [&] { ++after; });
    EXPECT_EQ(after, 1);
    qInstallMessageHandler(previous);
}

}  // namespace
