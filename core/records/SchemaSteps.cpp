/*
 * Brings a collection database up to the latest version by running, in order, the steps whose
 * number is above the one stored in the file. The steps sit in a table checked at compile time,
 * and upgrade() walks it inside the caller's transaction. The new version number is written after
 * the last step.
 */
#include "core/records/SchemaSteps.h"

#include "core/backup/DatabaseFiles.h"
#include "core/records/RecordStatement.h"
#include "core/records/RecordTables.h"
#include "platform/Error.h"
#include "platform/SqliteCalls.h"
#include "store/PicturePreviews.h"

#include <sqlite3.h>

#include <array>

namespace koravel {
namespace {

const QString& doing() {
    static const QString text = QStringLiteral("无法升级收藏数据库");
    return text;
}

void weedUntrustedPreviews(sqlite3* db) {
    // Not every database has this table; without it the step has nothing to do and the version
    // still moves on.
    if (!DatabaseFiles::hasTable(db, QStringLiteral("picpreview")))
        return;
    // For a blob, length() counts bytes. A preview of exactly the limit is kept; one byte more and
    // it is deleted.
    RecordStatement weed(db, QStringLiteral("DELETE FROM picpreview WHERE length(preview) > ?"), doing());
    weed.bind({qint64(PicturePreviews::wholeOutputBlock)});
    weed.run();
}

void makeRecordTables(sqlite3* db) {
    sqlite::runScript(db, RecordTables::script(), doing());
}

struct Step {
    int version;
    void (*take)(sqlite3* db);
};

// In order of their versions, one after the other; SchemaSteps::latest is the last.
constexpr std::array<Step, 2> steps{{
    {SchemaSteps::previewsMarked, weedUntrustedPreviews},
    {SchemaSteps::recordTables, makeRecordTables},
}};
constexpr bool numberedInOrder() {
    for (std::size_t index = 0; index < steps.size(); ++index) {
        // The first step, at index 0, must carry version 1, the second version 2, so a gap, a
        // duplicate or a swap stops the build.
        if (steps[index].version != int(index) + 1)
            return false;
    }
    return steps.back().version == SchemaSteps::latest;
}
static_assert(numberedInOrder(), "the steps are numbered 1, 2, … up to the latest version");

} // namespace

int SchemaSteps::versionOf(sqlite3* db) {
    return int(DatabaseFiles::number(db, QStringLiteral("PRAGMA user_version")));
}

int SchemaSteps::upgrade(sqlite3* db) {
    const int found = versionOf(db);
    // This comes before the transaction check, so a database with nothing due may be passed
    // without a transaction.
    if (found >= latest)
        return found;
    if (sqlite3_get_autocommit(db) != 0)
        throw Error(QStringLiteral("%1：升级只能在事务中进行").arg(doing()));
    // A database found at version 1 skips the first step and takes only the second.
    for (const Step& step : steps) {
        if (step.version > found)
            step.take(db);
    }
    // A pragma takes no parameters; the number is the program's own.
    sqlite::runScript(db, QStringLiteral("PRAGMA user_version = %1").arg(latest), doing());
    return found;
}

} // namespace koravel
