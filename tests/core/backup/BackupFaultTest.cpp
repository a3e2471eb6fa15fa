// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionVerifier.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/files/SystemReason.h"
#include "tests/support/core/ErrorOf.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>

namespace koravel {
namespace {

// While it lives, no file of the process can grow past `bytes`: writes past it fail with EFBIG,
// as they would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = previous_;
        limited.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
};

// Where the disk fills, as a file size from the sizes of the database and of an archive of it.
struct FillPoint {
    const char* what;
    std::function<qint64(qint64 database, qint64 archive)> limit;
};

class FullDisk : public test::BackupFixture, public testing::WithParamInterface<FillPoint> {
protected:
    void SetUp() override {
        // Pictures of random bytes hardly compress, and neither do the random names of a large
        // catalogue: the archive is larger than the database, so that the disk can fill while
        // the archive is written as well as while the database is copied.
        spec.items = 30;
        spec.picturesEach = 1;
        spec.pictureBytes = 20000;
        BackupFixture::SetUp();
        CatalogueDocument document;
        document.open(tree());
        XmlNode names = document.topLevelElement().appendElement(CatalogueElement::categoryTag());
        std::mt19937 random(7);
        std::uniform_int_distribution<int> character(0x4E00, 0x9FA5);
        for (int item = 0; item < 3000; ++item) {
            QString name;
            for (int index = 0; index < 40; ++index)
                name += QChar(character(random));
            XmlNode node = names.appendElement(CatalogueElement::itemTag());
            node.setAttribute(CatalogueElement::nameAttribute(), name);
            node.setAttribute(CatalogueElement::idAttribute(), 1 + item % spec.items);
        }
        document.save(tree());
    }
};

// The disk fills at some point of the backup: the backup reports it, leaves nothing behind,
// and the backup made before it is untouched; once there is room again a backup succeeds.
TEST_P(FullDisk, DuringABackupIsReportedAndLeavesThePreviousBackupsIntact) {
    const std::optional<BackupResult> previous = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(previous);
    const QByteArray previousBytes = test::fileBytes(previous->archive);
    const QStringList entries = test::entriesOf(backups);
    const QByteArray databaseBytes = test::fileBytes(database());
    ASSERT_GT(previous->bytes, databaseBytes.size() + 65536);

    QString message;
    {
        const FileSizeLimit limit(GetParam().limit(databaseBytes.size(), previous->bytes));
        message = test::errorOf([&] { CollectionBackup::toFolder(collection, backups); });
    }
    // The file size limit says so as a file too large, where a full disk would say it is full.
    EXPECT_TRUE(message.contains(QStringLiteral("磁盘空间不够")) ||
                message.contains(QStringLiteral("读写文件出错")) || message.contains(SystemReason::of(EFBIG)))
        << "the backup did not report the full disk: " << message.toStdString();
    EXPECT_EQ(test::entriesOf(backups), entries) << message.toStdString();
    EXPECT_EQ(test::fileBytes(previous->archive), previousBytes);
    EXPECT_EQ(test::fileBytes(database()), databaseBytes);

    const std::optional<BackupResult> after = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(after);
    EXPECT_TRUE(CollectionVerifier::archive(after->archive).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Backup, FullDisk,
    testing::Values(
        FillPoint{"AtTheStart", [](qint64, qint64) { return 8192; }},
        FillPoint{"HalfWayThroughTheDatabase", [](qint64 database, qint64) { return database / 2; }},
        FillPoint{"AtTheDatabasesLastPage", [](qint64 database, qint64) { return database - 4096; }},
        FillPoint{"WhileTheArchiveIsWritten",
                  [](qint64 database, qint64 archive) { return (database + archive) / 2; }}),
    [](const testing::TestParamInfo<FillPoint>& test) { return std::string(test.param.what); });

} // namespace
} // namespace koravel
