// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"

#include "core/exchange/CsvExport.h"
#include "core/exchange/HtmlCatalogue.h"
#include "core/exchange/PdfCatalogue.h"
#include "core/exchange/PdfInsuranceList.h"
#include "core/files/FileOutput.h"
#include "core/files/SystemReason.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/FileSizeLimit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace koravel {
namespace {

// /dev/full refuses every write with ENOSPC, as a disk that has filled up does.
TEST(FileOutput, KeepsWhyTheFirstWriteFailedAndRefusesEveryWriteAfterIt) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileOutput output(fd);
    // Small writes wait in the buffer; a large one reaches the disk and fails there.
    EXPECT_EQ(output.write("abc"), 3);
    EXPECT_EQ(output.failure(), 0);
    EXPECT_EQ(output.write(QByteArray(1 << 20, 'x')), -1);
    EXPECT_EQ(output.failure(), ENOSPC);
    EXPECT_EQ(output.write("more"), -1);
    EXPECT_EQ(output.finish(false), ENOSPC);

    const int second = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(second, 0);
    FileOutput small(second);
    EXPECT_EQ(small.write("abc"), 3);
    EXPECT_EQ(small.finish(false), ENOSPC);
}

// One export: the name of its target and how it writes it.
struct ExportForm {
    const char* name;
    const char* target;
    bool (*write)(const ExportCollection&, const QString&);
};

void PrintTo(const ExportForm& form, std::ostream* out) {
    *out << form.name;
}

class ExportOnAFullDisk : public testing::TestWithParam<ExportForm> {
protected:
    void SetUp() override {
        // Notes of some 60 KB make every form of the export larger than the disk's room.
        sample.addItem(sample.root(), QStringLiteral("长备注的藏品"),
                       {{QStringLiteral("BZ"), QStringLiteral("釉色莹润，胎质细腻。").repeated(2000)}});
        sample.save();
    }

    QString target() const { return sample.folder.file(QLatin1String(GetParam().target)); }
    QStringList entries() const {
        return QDir(sample.folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    test::SampleCollection sample;
};

// The disk fills while the export is written: the message names the file and the reason in
// words, the earlier export stays as it was and nothing else is left behind; once there is room
// again, the export succeeds.
TEST_P(ExportOnAFullDisk, SaysWhatHappenedAndLeavesTheEarlierExportAsItWas) {
    const ExportCollection collection = sample.read();
    ASSERT_TRUE(GetParam().write(collection, target()));
    const bool folder = QFileInfo(target()).isDir();
    // The file to compare: the earlier export, or the index page of the earlier catalogue.
    const QString kept =
        QLatin1String(GetParam().target) + (folder ? QStringLiteral("/index.html") : QString());
    const QByteArray earlier = sample.folder.read(kept);
    ASSERT_FALSE(earlier.isEmpty());
    const QStringList before = entries();

    QString message;
    {
        const test::FileSizeLimit limit(16 * 1024);
        message = test::errorOf([&] { GetParam().write(collection, target()); });
    }
    const QString reason = QStringLiteral("：") + SystemReason::of(EFBIG);
    const QString shown = QDir::toNativeSeparators(target());
    if (folder) {
        EXPECT_TRUE(message.startsWith(QStringLiteral("无法导出到“%1”：无法写出“").arg(shown)))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith(reason)) << message.toStdString();
    } else {
        EXPECT_EQ(message, QString(QStringLiteral("无法写出“%1”").arg(shown) + reason));
    }
    EXPECT_EQ(sample.folder.read(kept), earlier);
    EXPECT_EQ(entries(), before);

    EXPECT_TRUE(GetParam().write(collection, target()));
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportOnAFullDisk,
    testing::Values(ExportForm{"Csv", "导出.csv",
                               [](const ExportCollection& collection, const QString& path) {
                                   return CsvExport::write(collection, path, CsvEncoding::Utf8);
                               }},
                    ExportForm{"Cards", "图录.pdf",
                               [](const ExportCollection& collection, const QString& path) {
                                   return PdfCatalogue::write(collection, path);
                               }},
                    ExportForm{"InsuranceList", "保险清单.pdf",
                               [](const ExportCollection& collection, const QString& path) {
                                   return PdfInsuranceList::write(collection, path);
                               }},
                    ExportForm{"Html", "网页目录",
                               [](const ExportCollection& collection, const QString& path) {
                                   return HtmlCatalogue::write(collection, path);
                               }}),
    [](const testing::TestParamInfo<ExportForm>& form) { return std::string(form.param.name); });

} // namespace
} // namespace koravel
