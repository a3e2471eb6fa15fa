// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/SaveQueue.h"
#include "tests/support/core/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

// The failures the queue reports, once the reports it posted have been delivered.
class Reports {
public:
    // Tests a queue that writes files in the background and reports failures by a signal. Reports
    // collects the messages of that signal, which arrive only when events are processed, so a test
    // first queues writes, then calls waitUntilWritten(), and then deliver() before it looks at
    // the messages. The gap between waiting and delivering is used on purpose: in it a later write
    // or forgetFailures() can still withdraw a failure.
    explicit Reports(SaveQueue& queue) {
        // With context_ as the receiver, the connection ends together with this object, and the
        // lambda cannot run on a destroyed `messages`.
        QObject::connect(&queue, &SaveQueue::failed, &context_, [this](const QString& m) { messages << m; });
    }

    // Delivers what is posted, waiting up to a second for a first report.
    void deliver(bool expectOne) {
        // Events are processed at least once even when no report is expected, so a wrong one that
        // is already posted shows up. Only an expected report is waited for.
        QElapsedTimer clock;
        clock.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (expectOne && messages.isEmpty() && clock.elapsed() < 1000);
    }

    QStringList messages;

private:
    QObject context_;
};

// The number at the end tells the versions apart: version(40) is 262144 times 'x' followed by
// "40".
QByteArray version(int number) {
    // Large enough that the writes overlap with the queueing.
    return QByteArray(256 * 1024, 'x') + QByteArray::number(number);
}

// The queue gets a function and not the bytes. The number is captured by value, so the function
// stays valid after the loop that made it moves on.
std::function<QByteArray()> versionLater(int number) {
    return [number] { return version(number); };
}

TEST(SaveQueue, WritesQueuedOneAfterAnotherLeaveTheLastOnDisk) {
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("tree.xml"));
    SaveQueue queue;
    Reports reports(queue);
    for (int number = 1; number <= 40; ++number)
        queue.enqueue(path, versionLater(number));
    // Reading the file before this returns could find an earlier version or none.
    queue.waitUntilWritten();
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), version(40));
    reports.deliver(false);
    EXPECT_TRUE(reports.messages.isEmpty()) << reports.messages.join(QChar::LineFeed).toStdString();
}

TEST(SaveQueue, DestroyingTheQueueWritesWhatWaits) {
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("tree.xml"));
    {
        // The block ends the queue without waiting for it, so the destructor alone has to finish
        // both writes before the file is read.
        SaveQueue queue;
        queue.enqueue(path, versionLater(1));
        queue.enqueue(path, versionLater(2));
    }
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), version(2));
}

TEST(SaveQueue, AFailedWriteIsReportedWithTheFileNamed) {
    test::TempFolder folder;
    // The folder "gone" is not made, so the write has nowhere to go and fails.
    const QString path = folder.file(QStringLiteral("gone/tree.xml"));
    SaveQueue queue;
    Reports reports(queue);
    queue.enqueue(path, versionLater(1));
    queue.waitUntilWritten();
    reports.deliver(true);
    ASSERT_EQ(reports.messages.size(), 1);
    // Only the start is compared, since the reason after the colon depends on the system.
    EXPECT_TRUE(reports.messages.first().startsWith(QStringLiteral("无法保存“%1”：").arg(path)))
        << reports.messages.first().toStdString();
}

// A write queued after a failed one holds all of it; whether it fails too is its own report.
TEST(SaveQueue, AFailureIsNotReportedOnceALaterWriteIsQueuedOrTheFailuresAreForgotten) {
    test::TempFolder folder;
    const QString bad = folder.file(QStringLiteral("gone/tree.xml"));
    const QString good = folder.file(QStringLiteral("tree.xml"));
    {
        SaveQueue queue;
        Reports reports(queue);
        queue.enqueue(bad, versionLater(1));
        queue.waitUntilWritten();
        // No events are processed between the failure and this call, so the first report has not
        // been delivered and can still be dropped.
        queue.enqueue(good, versionLater(2));
        queue.waitUntilWritten();
        reports.deliver(false);
        EXPECT_TRUE(reports.messages.isEmpty()) << reports.messages.join(QChar::LineFeed).toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), version(2));
    }
    {
        SaveQueue queue;
        Reports reports(queue);
        queue.enqueue(bad, versionLater(1));
        queue.waitUntilWritten();
        queue.forgetFailures();
        reports.deliver(false);
        EXPECT_TRUE(reports.messages.isEmpty()) << reports.messages.join(QChar::LineFeed).toStdString();
        // Forgetting covers past failures only. Exactly one message below means that this one is
        // reported and the forgotten one does not turn up late.
        queue.enqueue(bad, versionLater(2));
        queue.waitUntilWritten();
        reports.deliver(true);
        EXPECT_EQ(reports.messages.size(), 1);
    }
}

} // namespace
} // namespace koravel
