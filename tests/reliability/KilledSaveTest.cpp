// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/CatalogueSamples.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace koravel {
namespace {

QByteArray bytesOf(const CatalogueDocument& document, const test::TempFolder& folder, const QString& name) {
    document.save(folder.file(name));
    return folder.read(name);
}

// A program saving the catalogue over and over is killed at a random moment, again and again:
// tree.xml always holds one whole catalogue, the one before or the one after the save that was
// cut short, never a mix or a part.
TEST(KilledSave, TreeXmlIsAlwaysTheOldOrTheNewCatalogue) {
    test::TempFolder samples;
    CatalogueDocument a;
    CatalogueDocument b;
    test::buildSample(a, test::Sample::A);
    test::buildSample(b, test::Sample::B);
    const QByteArray bytesA = bytesOf(a, samples, QStringLiteral("a.xml"));
    const QByteArray bytesB = bytesOf(b, samples, QStringLiteral("b.xml"));
    ASSERT_NE(bytesA, bytesB);

    // The kills fall anywhere in the first few saves once the saving program is ready.
    QElapsedTimer timer;
    timer.start();
    bytesOf(b, samples, QStringLiteral("b.xml"));
    const auto saveTime = std::chrono::nanoseconds(timer.nsecsElapsed());

    test::TempFolder collection;
    const QString tree = collection.file(QStringLiteral("tree.xml"));
    a.save(tree);
    const QByteArray folderArgument = QDir::toNativeSeparators(collection.path()).toLocal8Bit();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> delay(0, 4 * saveTime.count());
    int foundA = 0;
    int foundB = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(ready[1], 3);
            execl(KORAVEL_SAVE_LOOP, KORAVEL_SAVE_LOOP, folderArgument.constData(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (started)
            std::this_thread::sleep_for(std::chrono::nanoseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "the save loop stopped by itself, status " << status;

        const QByteArray found = collection.read(QStringLiteral("tree.xml"));
        ASSERT_TRUE(found == bytesA || found == bytesB)
            << "after kill " << kill << " tree.xml holds " << found.size() << " bytes of neither catalogue";
        (found == bytesA ? foundA : foundB)++;
        CatalogueDocument loaded;
        ASSERT_NO_THROW(loaded.open(tree));

        // Where the file system has no unnamed temporary files, a killed save leaves its unfinished
        // one behind under another name; it never takes the name tree.xml.
        for (const QString& name : QDir(collection.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name != QStringLiteral("tree.xml"))
                QFile::remove(collection.file(name));
        }
    }
    RecordProperty("kills_finding_a", foundA);
    RecordProperty("kills_finding_b", foundB);
    // The kills fell on both sides of a save, so the check above saw both outcomes.
    EXPECT_GT(foundA, 0);
    EXPECT_GT(foundB, 0);
}

} // namespace
} // namespace koravel
