/*
 * Tests the guard that runs a call, turns an exception into a false result and hands its message
 * to a replaceable presenter. Here the presenter collects the messages in a list, which each case
 * compares with its own.
 */
#include "platform/widgets/ExceptionReport.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ExceptionReport, GuardedReportsWhatTheCallThrowsExceptAnAbort)
{
    QStringList reported;
    ExceptionReport::setPresenter([&](const QString &message) { reported << message; });
    struct Case {
        const char *name;
        std::function<void()> call;
        bool ranThrough;
        QStringList reported;
    };
    const Case cases[] = {
        {"no error", [] {}, true, {}},
        {"an abort: already shown", [] { throw AbortError(); }, false, {}},
        {"a database error",
         [] { throw DatabaseError(QStringLiteral("ไม่สามารถบันทึกข้อมูลได้")); },
         false,
         {QStringLiteral("ไม่สามารถบันทึกข้อมูลได้")}},
        {"another error",
         [] { throw std::runtime_error("disk full"); },
         false,
         {QStringLiteral("disk full")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        // Counts 1 before the call and 2 after it, so a final 1 shows that the exception left the
        // lambda at the call.
        int steps = 0;
        const bool ran = ExceptionReport::guarded([&] {
            ++steps;
            c.call();
            ++steps;
        });
        EXPECT_EQ(ran, c.ranThrough);
        EXPECT_EQ(steps, c.ranThrough ? 2 : 1) << "the call stops where it throws";
        EXPECT_EQ(reported, c.reported);
    }
    // The presenter refers to the local list, so it must be removed before the list goes out of
    // scope.
    ExceptionReport::setPresenter({});
}
