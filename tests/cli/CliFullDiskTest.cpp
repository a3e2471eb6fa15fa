// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/SystemReason.h"
#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace koravel {
namespace {

// Said by the script when the small disk cannot be had here.
constexpr int noDisk = 97;

// Runs `prepare`, then koravel-cli with `arguments`, then `report`, in the folder `disk` with a
// file system of 64 KiB mounted on it: in a user and mount namespace of their own (unshare), so
// that neither root nor a change to the system's mounts is needed, and the disk is gone again
// when the run ends. What `report` prints is the output.
test::ToolRun onASmallDisk(const QString& disk, const QString& prepare, const QStringList& arguments,
                           const QString& report) {
    const QString script = QStringLiteral("mount -t tmpfs -o size=64k koravel-test \"$0\" || exit %1\n"
                                          "cd \"$0\" || exit %1\n"
                                          "%2\n"
                                          "\"$@\" >/dev/null\n"
                                          "code=$?\n"
                                          "%3\n"
                                          "exit $code\n")
                               .arg(noDisk)
                               .arg(prepare, report);
    return test::runTool(QStringLiteral("unshare"),
                         QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                     QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                                     script, disk, QStringLiteral(KORAVEL_CLI)} +
                             arguments);
}

// The message koravel-cli ended with: the last line of its standard error, after anything Qt
// may have warned about.
QString messageOf(const test::ToolRun& run) {
    return QString::fromUtf8(run.errors).trimmed().split(QLatin1Char('\n')).last();
}

struct FullDiskCase {
    const char* name;
    const char* option;
    const char* target;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// A real disk that fills up: the export says so in Chinese, with the file's name, and the
// earlier file stays as it was, alone in its folder.
TEST_P(ExportOnAFullDisk, SaysTheDiskIsFullAndKeepsTheEarlierFile) {
    test::SampleCollection sample;
    sample.addItem(sample.root(), QStringLiteral("长备注的藏品"),
                   {{QStringLiteral("BZ"), QStringLiteral("釉色莹润，胎质细腻。").repeated(4000)}});
    sample.save();
    test::TempFolder disk;
    const QString target = QString::fromUtf8(GetParam().target);
    const QStringList arguments{QStringLiteral("export"), sample.folder.path(),
                                QString::fromUtf8(GetParam().option), disk.file(target)};

    const test::ToolRun run = onASmallDisk(disk.path(), QStringLiteral("printf old > '%1'").arg(target),
                                           arguments, QStringLiteral("ls -A; cat '%1'").arg(target));
    if (run.exitCode == noDisk || run.errors.contains("unshare"))
        GTEST_SKIP() << "no file system of its own can be mounted here: " << run.errors.toStdString();

    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_EQ(messageOf(run), QStringLiteral("koravel-cli export: 无法写出“%1”：%2")
                                  .arg(disk.file(target), SystemReason::of(ENOSPC)));
    EXPECT_EQ(QString::fromUtf8(run.output), QString(target + QStringLiteral("\nold")));
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportOnAFullDisk,
                         testing::Values(FullDiskCase{"Csv", "--csv", "导出.csv"},
                                         FullDiskCase{"Cards", "--pdf", "图录.pdf"}),
                         [](const testing::TestParamInfo<FullDiskCase>& form) {
                             return std::string(form.param.name);
                         });

TEST(HtmlExportOnAFullDisk, SaysTheDiskIsFullAndLeavesNothingBehind) {
    test::SampleCollection sample;
    test::TempFolder disk;
    const test::ToolRun run = onASmallDisk(disk.path(), QStringLiteral("mkdir 网页目录"),
                                           {QStringLiteral("export"), sample.folder.path(),
                                            QStringLiteral("--html"), disk.file(QStringLiteral("网页目录"))},
                                           QStringLiteral("ls -A; ls -A 网页目录"));
    if (run.exitCode == noDisk || run.errors.contains("unshare"))
        GTEST_SKIP() << "no file system of its own can be mounted here: " << run.errors.toStdString();

    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    const QString errors = messageOf(run);
    EXPECT_TRUE(errors.startsWith(
        QStringLiteral("koravel-cli export: 无法导出到“%1”：").arg(disk.file(QStringLiteral("网页目录")))))
        << errors.toStdString();
    EXPECT_TRUE(errors.endsWith(QStringLiteral("：") + SystemReason::of(ENOSPC))) << errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.output), QStringLiteral("网页目录\n"));
}

} // namespace
} // namespace koravel
