// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/DatabaseQuery.h"

#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseValue.h"
#include "core/database/SqliteCalls.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace koravel {
namespace {

// A column of a result and where it comes from: the table column it shows, or nothing for an
// expression.
struct Column {
    // The name the result gives the column, an alias included; callers look columns up by it.
    QString name;
    QString schema;
    QString table;
    // The column's own name in its table, used in the statements that write it. For "select Name
    // as N" the name is N and the origin is Name; an expression has none.
    QString origin;
};

// One row held in memory. The values run parallel to Result::columns; the row ID that load()
// selects in front is kept apart from them.
struct Row {
    // Empty for a new row until it is stored, and for rows read without a row ID.
    std::optional<qint64> rowId;
    std::vector<DatabaseValue> values;
};

// The state of the current record: with None it is read from the stored rows, with Append or Edit
// from Result::pending.
enum class Change { None, Append, Edit };

// An SQL identifier in double quotes, with inner quotes doubled: a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString columnText(const char* text) {
    // SQLite gives a null pointer for the table and origin of an expression; the empty string
    // stands for that in the tests below.
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// The statement with the row ID selected first, or nothing when it does not start with "select".
// A statement that cannot take the extra column (a join, a view, a compound select) fails to
// prepare in this form and runs as written, read-only.
QString withRowIdColumn(const QString& sql) {
    const QString trimmed = sql.trimmed();
    const QLatin1String select("select");
    // White space must follow the word, so "select*" and a statement that starts with "with" get
    // no row ID and stay read-only.
    if (!trimmed.startsWith(select, Qt::CaseInsensitive) || trimmed.size() == select.size() ||
        !trimmed.at(select.size()).isSpace())
        return {};
    // "select Name from T" becomes "select _rowid_, Name from T". With "select distinct Name" the
    // result is no valid SQL, and load() falls back to the original.
    return trimmed.left(select.size()) + QLatin1String(" _rowid_,") + trimmed.mid(select.size());
}

DatabaseValue readColumn(sqlite3_stmt* statement, int index) {
    // The type of the stored value decides, not the declared type of the column, so one column can
    // give different kinds in different rows.
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        // The length is asked for after the text, when SQLite holds the value as UTF-8, so it
        // counts UTF-8 bytes. The copy is needed because the next step ends the pointer's life.
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, index));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
        return QByteArray(bytes, sqlite3_column_bytes(statement, index));
    }
    default:
        return std::monostate();
    }
}

// Binds a value for one step of the statement. Blobs are bound in place, not copied: the value
// outlives the step.
void bindValue(sqlite3_stmt* statement, int index, const DatabaseValue& value) {
    if (const auto* number = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        // The UTF-8 buffer dies with this branch, before the step, so SQLite has to make its own
        // copy.
        sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value); bytes != nullptr && !bytes->isEmpty()) {
        sqlite3_bind_blob64(statement, index, bytes->constData(), static_cast<sqlite3_uint64>(bytes->size()),
                            SQLITE_STATIC);
    } else if (bytes != nullptr) {
        // Keeps an empty byte array a blob of length zero, distinct from the NULL bound below.
        sqlite3_bind_zeroblob(statement, index, 0);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

// Requires the bindings to match the statement's parameters exactly, numbered from 1. SQLite would
// quietly take an unbound parameter as NULL, so gaps are refused before the statement runs.
void bindParameters(sqlite3_stmt* statement, const std::map<int, DatabaseValue>& bindings,
                    const QString& doing) {
    const int count = sqlite3_bind_parameter_count(statement);
    for (int index = 1; index <= count; ++index) {
        if (!bindings.contains(index))
            throw Error(QStringLiteral("%1：语句的第 %2 个参数没有设置").arg(doing).arg(index));
    }
    for (const auto& [index, value] : bindings) {
        if (index < 1 || index > count)
            throw Error(QStringLiteral("%1：语句没有第 %2 个参数").arg(doing).arg(index));
        bindValue(statement, index, value);
    }
}

} // namespace

// A complete result in memory, with a cursor and at most one row being changed. The statement that
// read it is finished by the time load() returns; changes go out as separate INSERT and UPDATE
// statements and are then copied into the rows.
struct DatabaseQuery::Result {
    std::vector<Column> columns;
    // The keys are case-folded, so a column is found whatever the case of the name asked for.
    QHash<QString, int> indexByName;
    // The one table the rows come from, and its key: the INTEGER PRIMARY KEY column or the bare
    // row ID. The table is empty when the result cannot be changed.
    QString schema;
    QString table;
    QString key;

    std::vector<Row> rows;
    // Runs from 0 to rows.size(), where the last value means past the end.
    std::size_t position = 0;

    Change change = Change::None;
    // A working copy, meaningful while change is not None. The stored rows stay as they were read
    // until post() succeeds.
    Row pending;
    // The columns set since start(). Just these are named in the INSERT or UPDATE, so untouched
    // columns, large blobs included, are not sent again.
    std::vector<bool> written;

    static std::unique_ptr<Result> load(sqlite3* db, const QString& sql,
                                        const std::map<int, DatabaseValue>& bindings);

    bool changeable() const { return !table.isEmpty(); }
    bool fromTable(const Column& column) const {
        // An expression has no origin and fails here, as does a column that comes from another
        // table.
        return changeable() && !column.origin.isEmpty() && column.table == table && column.schema == schema;
    }
    bool writable(const Column& column) const {
        // The key is kept out because postEdited() finds the row by it; the case is ignored, as
        // SQLite does for column names.
        return fromTable(column) && column.origin.compare(key, Qt::CaseInsensitive) != 0;
    }

    int columnIndex(const QString& name, const QString& doing) const {
        const auto found = indexByName.constFind(name.toCaseFolded());
        if (found == indexByName.cend())
            throw Error(QStringLiteral("%1：查询结果中没有“%2”这一列").arg(doing, name));
        return found.value();
    }

    // During a change, reads see the pending row, including values not yet posted. Past the end,
    // as on an empty result, each column reads as null instead of failing.
    const DatabaseValue& current(int column) const {
        static const DatabaseValue null;
        if (change != Change::None)
            return pending.values[static_cast<std::size_t>(column)];
        if (position < rows.size())
            return rows[position].values[static_cast<std::size_t>(column)];
        return null;
    }

    void start(Change kind, Row row) {
        change = kind;
        pending = std::move(row);
        // Clears the marks of the previous change, whose columns would otherwise be written again.
        written.assign(columns.size(), false);
    }

    bool anyWritten() const { return std::ranges::find(written, true) != written.end(); }

    void postAppended(sqlite3* db);
    void postEdited(sqlite3* db);
    void rereadUnwritten(sqlite3* db, Row& row) const;
};

// Tries the statement with the row ID in front, falls back to it as written, and reads all rows at
// once. The second prepare is outside the try block, so an error in the SQL itself is reported for
// the caller's own text.
std::unique_ptr<DatabaseQuery::Result>
DatabaseQuery::Result::load(sqlite3* db, const QString& sql, const std::map<int, DatabaseValue>& bindings) {
    const QString doing = QStringLiteral("无法读取数据库");
    SqliteStatement statement;
    const QString augmented = withRowIdColumn(sql);
    if (!augmented.isEmpty()) {
        try {
            statement = sqlite::prepare(db, augmented, doing);
        } catch (const Error&) {
            statement.reset();
        }
    }
    const bool hasRowId = statement != nullptr;
    if (!hasRowId)
        statement = sqlite::prepare(db, sql, doing);

    const int count = sqlite3_column_count(statement.get());
    // Checked before the first step, so an INSERT or UPDATE passed to open() is refused without
    // having run.
    if (count == 0)
        throw Error(QStringLiteral("%1：这条语句没有结果，只能执行").arg(doing));
    bindParameters(statement.get(), bindings, doing);

    auto result = std::make_unique<Result>();
    // With the row ID in front, statement column 1 is result column 0; "index - first" converts
    // between the two.
    const int first = hasRowId ? 1 : 0;
    for (int index = first; index < count; ++index) {
        result->columns.push_back({columnText(sqlite3_column_name(statement.get(), index)),
                                   columnText(sqlite3_column_database_name(statement.get(), index)),
                                   columnText(sqlite3_column_table_name(statement.get(), index)),
                                   columnText(sqlite3_column_origin_name(statement.get(), index))});
        // Of two columns of one name, the first is the one read and written.
        const QString folded = result->columns.back().name.toCaseFolded();
        if (!result->indexByName.contains(folded))
            result->indexByName.insert(folded, index - first);
    }
    if (hasRowId) {
        result->schema = columnText(sqlite3_column_database_name(statement.get(), 0));
        result->table = columnText(sqlite3_column_table_name(statement.get(), 0));
        result->key = columnText(sqlite3_column_origin_name(statement.get(), 0));
        // Without an origin there is no column to find a row by, so the result is made read-only.
        if (result->key.isEmpty())
            result->table.clear();
    }

    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row row;
        // A row whose ID is not an integer is still read, but postEdited() will refuse to change
        // it.
        if (hasRowId && sqlite3_column_type(statement.get(), 0) == SQLITE_INTEGER)
            row.rowId = sqlite3_column_int64(statement.get(), 0);
        row.values.reserve(result->columns.size());
        for (int index = first; index < count; ++index)
            row.values.push_back(readColumn(statement.get(), index));
        result->rows.push_back(std::move(row));
    }
    // The loop also ends on an error, and then the rows read so far are thrown away: a result is
    // complete or not there at all.
    if (code != SQLITE_DONE)
        throw sqlite::failure(db, code, doing);
    return result;
}

// Inserts the written columns alone, so that the others take the table's defaults instead of NULL.
// With Name and Note written, the column list is ("Name","Note") and the values are (?,?).
void DatabaseQuery::Result::postAppended(sqlite3* db) {
    const QString doing = QStringLiteral("无法保存新记录");
    QStringList names;
    QStringList marks;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (written[index]) {
            names << quoted(columns[index].origin);
            marks << QStringLiteral("?");
        }
    }
    const QString target = quoted(schema) + QLatin1Char('.') + quoted(table);
    // An INSERT cannot have an empty column list, so an untouched row needs the DEFAULT VALUES
    // form. The arguments go in through one arg() call, so a name that contains "%2" is not
    // replaced in turn.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(target, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    const SqliteStatement statement = sqlite::prepare(db, sql, doing);
    // This loop makes the same test in the same order as the one that built the names, so each
    // mark gets the value of its own column.
    int parameter = 0;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (written[index])
            bindValue(statement.get(), ++parameter, pending.values[index]);
    }
    sqlite::runToEnd(db, statement.get(), doing);
    // The new key: rereadUnwritten() looks the row up by it, and a later edit updates by it.
    pending.rowId = sqlite3_last_insert_rowid(db);
}

// Fills the columns of a just-stored new row that were not written from the table: the
// autonumber and whatever defaults the table gives. Written values, blobs above all, are not
// read back.
void DatabaseQuery::Result::rereadUnwritten(sqlite3* db, Row& row) const {
    const QString doing = QStringLiteral("无法读取新记录");
    QStringList names;
    std::vector<std::size_t> targets;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // Expressions are passed over, as they have no column to select; in a new row they stay
        // null.
        if (!written[index] && fromTable(columns[index])) {
            names << quoted(columns[index].origin);
            targets.push_back(index);
        }
    }
    if (targets.empty())
        return;
    const QString sql = QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4=?")
                            .arg(names.join(QLatin1Char(',')), quoted(schema), quoted(table), quoted(key));
    const SqliteStatement statement = sqlite::prepare(db, sql, doing);
    // The ID is there because postAppended() has just set it.
    sqlite3_bind_int64(statement.get(), 1, *row.rowId);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        // Column n of this statement belongs to the n-th target, not to the n-th column of the
        // result.
        for (std::size_t column = 0; column < targets.size(); ++column)
            row.values[targets[column]] = readColumn(statement.get(), static_cast<int>(column));
    } else if (code != SQLITE_DONE) {
        throw sqlite::failure(db, code, doing);
    }
}

// Updates the written columns of the row with the pending row's key. post() calls it when at least
// one column is written, since an UPDATE with an empty SET list is not valid SQL.
void DatabaseQuery::Result::postEdited(sqlite3* db) {
    const QString doing = QStringLiteral("无法保存记录");
    if (!pending.rowId)
        throw Error(QStringLiteral("%1：这条记录没有编号").arg(doing));
    QStringList assignments;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (written[index])
            assignments << quoted(columns[index].origin) + QLatin1String("=?");
    }
    const QString sql =
        QStringLiteral("UPDATE %1.%2 SET %3 WHERE %4=?")
            .arg(quoted(schema), quoted(table), assignments.join(QLatin1Char(',')), quoted(key));
    const SqliteStatement statement = sqlite::prepare(db, sql, doing);
    int parameter = 0;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (written[index])
            bindValue(statement.get(), ++parameter, pending.values[index]);
    }
    // The key's mark comes after the assignments: with two columns written it is parameter 3.
    sqlite3_bind_int64(statement.get(), ++parameter, *pending.rowId);
    sqlite::runToEnd(db, statement.get(), doing);
    // SQLite counts a matched row even if its values stay the same, so zero means that no row has
    // this key any more.
    if (sqlite3_changes(db) == 0)
        throw Error(QStringLiteral("%1：这条记录已不在数据库中").arg(doing));
}

DatabaseQuery::DatabaseQuery(DatabaseConnection& connection) : connection_(&connection) {
    // The connection keeps a plain pointer to this query until the destructor takes it off the
    // list.
    connection.attach(this);
}

DatabaseQuery::~DatabaseQuery() {
    // Null when the connection was destroyed first; there is then no list to leave.
    if (connection_ != nullptr)
        connection_->detach(this);
}

void DatabaseQuery::addLine(const QString& line) {
    changeText();
    lines_.append(line);
}

void DatabaseQuery::clear() {
    changeText();
    lines_.clear();
}

QString DatabaseQuery::text() const {
    return lines_.join(QLatin1Char('\n'));
}

// A new text ends the open result and drops all bindings, so parameters must be bound after the
// last line has been added.
void DatabaseQuery::changeText() {
    close();
    bindings_.clear();
}

void DatabaseQuery::bindInt(int index, qint64 value) {
    // Stays set across runs until the text changes, so a statement can be run again with one value
    // replaced. A result already open does not follow the new value.
    bindings_[index] = value;
}

void DatabaseQuery::bindBytes(int index, const QByteArray& value) {
    bindings_[index] = value;
}

void DatabaseQuery::open() {
    // An open result is kept even if the bindings or the table have changed since; close() has to
    // come first to read again.
    if (result_)
        return;
    result_ = Result::load(connection().handle(), text(), bindings_);
}

void DatabaseQuery::execute() {
    // Ends the open result as well, and a change in it that was not posted is lost.
    close();
    const QString doing = QStringLiteral("无法执行数据库语句");
    sqlite3* db = connection().handle();
    const SqliteStatement statement = sqlite::prepare(db, text(), doing);
    bindParameters(statement.get(), bindings_, doing);
    sqlite::runToEnd(db, statement.get(), doing);
}

void DatabaseQuery::close() {
    result_.reset();
}

bool DatabaseQuery::isOpen() const {
    return result_ != nullptr;
}

int DatabaseQuery::recordCount() const {
    // A row being appended is not counted until post() has stored it.
    return result_ ? static_cast<int>(result_->rows.size()) : 0;
}

bool DatabaseQuery::isEndOfResult() const {
    // During an append there is a record to read and write even if the cursor is past the last
    // row, so that is not the end.
    return !result_ || (result_->change == Change::None && result_->position >= result_->rows.size());
}

void DatabaseQuery::next() {
    if (!result_)
        return;
    // Comes before the cursor test because it can add a row. With 3 rows and a written append, the
    // new row becomes position 3, and the step then goes to 4, the end.
    settle();
    if (result_->position < result_->rows.size())
        ++result_->position;
}

void DatabaseQuery::last() {
    if (!result_)
        return;
    settle();
    // Computed after settle(), so a row that has just been appended is the last one.
    result_->position = result_->rows.empty() ? 0 : result_->rows.size() - 1;
}

// Ends an open change before the cursor moves. One with nothing written is dropped, whereas a
// direct post() would store an untouched append as a row of defaults. If storing fails, the error
// leaves the cursor and the change where they were.
void DatabaseQuery::settle() {
    if (result_->change != Change::None && !result_->anyWritten())
        result_->change = Change::None;
    post();
}

QString DatabaseQuery::readText(const QString& column) const {
    return valueAsText(valueOf(column));
}

int DatabaseQuery::readInt(const QString& column) const {
    return valueAsInt(valueOf(column));
}

double DatabaseQuery::readDouble(const QString& column) const {
    return valueAsDouble(valueOf(column));
}

QDateTime DatabaseQuery::readDateTime(const QString& column) const {
    return valueAsDateTime(valueOf(column));
}

QByteArray DatabaseQuery::readBytes(const QString& column) const {
    return valueAsBytes(valueOf(column));
}

// The reference points into the open result, or to the shared null of current(), and the read
// methods convert it at once. It must not be kept across a close or a change of the rows.
const DatabaseValue& DatabaseQuery::valueOf(const QString& column) const {
    const QString doing = QStringLiteral("无法读取列“%1”").arg(column);
    const Result& result = openResult(doing);
    return result.current(result.columnIndex(column, doing));
}

void DatabaseQuery::append() {
    Result& result = changeableResult(QStringLiteral("无法添加记录"));
    settle();
    // Values start as null and the row has no ID yet. The cursor is not moved, so if the append is
    // dropped the earlier record is current again.
    result.start(Change::Append, Row{std::nullopt, std::vector<DatabaseValue>(result.columns.size())});
}

void DatabaseQuery::edit() {
    Result& result = changeableResult(QStringLiteral("无法修改记录"));
    // A second call during an append or edit carries on with that change and keeps what has been
    // written.
    if (result.change != Change::None)
        return;
    // Without a current row an edit becomes an append, so edit(), a write and post() on an empty
    // result insert its first row.
    if (result.position >= result.rows.size())
        result.start(Change::Append, Row{std::nullopt, std::vector<DatabaseValue>(result.columns.size())});
    else
        result.start(Change::Edit, result.rows[result.position]);
}

// Stores the pending row and brings the rows in memory into line with the table. The change is
// closed after the statement has succeeded, so on an error it stays open with its values and can
// be posted again.
void DatabaseQuery::post() {
    if (!result_ || result_->change == Change::None)
        return;
    Result& result = *result_;
    sqlite3* db = connection().handle();
    if (result.change == Change::Edit) {
        // An edit in which nothing was written ends here without a statement.
        if (result.anyWritten())
            result.postEdited(db);
        result.rows[result.position] = std::move(result.pending);
        result.change = Change::None;
        return;
    }
    result.postAppended(db);
    // The row is stored now: it joins the result even if reading its autonumber back fails.
    result.rows.push_back(std::move(result.pending));
    result.position = result.rows.size() - 1;
    // Resets the state but not the written marks, which the reread below needs to find the columns
    // left to the table.
    result.change = Change::None;
    result.rereadUnwritten(db, result.rows.back());
}

void DatabaseQuery::writeText(const QString& column, const QString& value) {
    write(column, value);
}

void DatabaseQuery::writeInt(const QString& column, int value) {
    // Integers are held as qint64, the type that bindValue() looks for.
    write(column, static_cast<qint64>(value));
}

void DatabaseQuery::writeDouble(const QString& column, double value) {
    write(column, value);
}

void DatabaseQuery::writeDateTime(const QString& column, const QDateTime& value) {
    write(column, dateTimeValue(value));
}

void DatabaseQuery::writeBytes(const QString& column, const QByteArray& value) {
    write(column, value);
}

// Changes the pending row alone; the database sees nothing before post(). The column is looked up
// first, so an unknown name is reported even when no change is open.
void DatabaseQuery::write(const QString& column, DatabaseValue value) {
    const QString doing = QStringLiteral("无法写入列“%1”").arg(column);
    Result& result = openResult(doing);
    const int index = result.columnIndex(column, doing);
    if (result.change == Change::None)
        throw Error(QStringLiteral("%1：记录不在添加或修改中").arg(doing));
    const auto slot = static_cast<std::size_t>(index);
    // Refuses expressions and the key here, so the statements built by the post methods can rely
    // on each written column having an origin.
    if (!result.writable(result.columns[slot]))
        throw Error(QStringLiteral("%1：这一列不能写入").arg(doing));
    result.pending.values[slot] = std::move(value);
    result.written[slot] = true;
}

DatabaseConnection& DatabaseQuery::connection() const {
    if (connection_ == nullptr)
        throw Error(QStringLiteral("查询的数据库连接已不存在"));
    return *connection_;
}

// Runs while the connection's destructor walks its list, so it must not call detach(), which would
// alter that list. The text and bindings survive, but a later open() or execute() throws.
void DatabaseQuery::loseConnection() {
    close();
    connection_ = nullptr;
}

DatabaseQuery::Result& DatabaseQuery::openResult(const QString& doing) const {
    if (!result_)
        throw Error(QStringLiteral("%1：查询没有打开").arg(doing));
    return *result_;
}

// Both append() and edit() pass through this check, so wherever a change is open the table and key
// are known.
DatabaseQuery::Result& DatabaseQuery::changeableResult(const QString& doing) const {
    Result& result = openResult(doing);
    if (!result.changeable())
        throw Error(QStringLiteral("%1：这个查询的结果不能修改").arg(doing));
    return result;
}

} // namespace koravel
