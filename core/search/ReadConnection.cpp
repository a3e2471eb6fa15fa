#include "core/search/ReadConnection.h"

#include "core/backup/DatabaseFiles.h"

namespace koravel {

ReadConnection::ReadConnection(QString databasePath) : path_(std::move(databasePath)) {}

sqlite3* ReadConnection::handle() {
    if (!db_)
        db_ = DatabaseFiles::openForReading(path_);
    return db_.get();
}

} // namespace koravel
