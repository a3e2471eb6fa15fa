// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <vector>

namespace koravel {

// The names of deleted items. An item's name lives only in tree.xml, so deleting its node would
// leave its record nameless; the program notes the name and the time in the table deleteditem
// (id INTEGER PRIMARY KEY, name TEXT, deleted TEXT), made at the first note in a database that
// lacks it. Reading never makes it.
class DeletedItemNames {
public:
    // The name of a record whose name was never noted.
    static QString unnamed() { return QStringLiteral("未命名"); }

    struct Deleted {
        int id = 0;
        QString name;
    };

    // Notes the items of one deletion, now, in one transaction (an item noted before gets the
    // new name and time). Throws Error.
    static void note(const QString& databasePath, const std::vector<Deleted>& items);

    struct Noted {
        QString name;
        // "YYYY-MM-DD HH:MM:SS" local time; empty when unknown.
        QString deleted;
    };

    // What was noted of a record: its name ("未命名" when none was noted) and the time.
    static Noted of(const QString& databasePath, int id);

    // The table's definition after "CREATE TABLE", and the one place that makes it.
    static QString table() {
        return QStringLiteral("deleteditem (id INTEGER PRIMARY KEY, name TEXT, deleted TEXT)");
    }
};

} // namespace koravel
