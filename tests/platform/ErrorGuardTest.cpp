/*
 * Runs a table of messages through errorBoxText and compares the text to be shown, where the last
 * character alone decides whether a full stop is added.
 */
#include "platform/ErrorGuard.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

TEST(ErrorBoxText, AppendsFullStopOnlyAfterCharactersSortingAfterDot) {
    // The dot is 0x2E: ':' (0x3A) and '?' (0x3F) lie above it and gain a stop, while '!', ',' and
    // '-' (0x21, 0x2C, 0x2D) lie below.
    struct Case {
        QString message;
        QString shown;
    } cases[] = {
        {QStringLiteral("磁盘已满"), QStringLiteral("磁盘已满.")},
        {QStringLiteral("disk full"), QStringLiteral("disk full.")},
        {QStringLiteral("done."), QStringLiteral("done.")},
        {QStringLiteral("Line: 3"), QStringLiteral("Line: 3.")},
        {QStringLiteral("what?"), QStringLiteral("what?.")},
        {QStringLiteral("a,"), QStringLiteral("a,")},
        {QStringLiteral("a-"), QStringLiteral("a-")},
        {QStringLiteral("a!"), QStringLiteral("a!")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorBoxText(c.message), c.shown) << c.message.toStdString();
}

} // namespace
} // namespace koravel
