#include "common/errorreport.h"
#include "tests/support/recordingmessenger.h"

#include <gtest/gtest.h>

TEST(ErrorReport, StandardTextHasPlaceLineAndSupportAddress)
{
    EXPECT_EQ(ErrorReportText(QStringLiteral("Overflow"),
                              QStringLiteral("Pendrel2021/08/31.Form1.PushButton1_Click"), 7),
              QStringLiteral("Overflow\nin Pendrel2021/08/31.Form1.PushButton1_Click at line 7\n\n"
                             "Please email screenshot of this message to support@pendrel.org"));
}

TEST(ErrorReport, TrapReportsAndCarriesOn)
{
    RecordingMessenger rec;
    Trap trap(QStringLiteral("Pendrel2021/08/31.Form1.Form_Load"));
    int reached = 0;
    EXPECT_FALSE(trap.step(3, [] { throw AppError(QStringLiteral("Type mismatch")); }));
    EXPECT_TRUE(trap.step(4, [&] { ++reached; }));
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("Application Error"));
    EXPECT_EQ(rec.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(rec.messages[0].text.startsWith(
        QStringLiteral("Type mismatch\nin Pendrel2021/08/31.Form1.Form_Load at line 3")));
}
