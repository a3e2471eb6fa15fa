// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/access/PasswordDatabase.h"

#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionStore.h"
#include "tests/support/gui/ModalAnswerer.h"

namespace koravel::test {
namespace {

// Prepares and reads back the database behind the tests of the access dialogs, and presses buttons
// whose message boxes need an answer. The database methods each use a connection or store of their
// own for a single call, so they share nothing with a dialog's store except the file. The counting
// methods pass their SQL to a common helper, which reads the column named n; a statement given to
// it must use that alias.
int count(const QString& databasePath, const QString& sql) {
    DatabaseConnection connection(databasePath);
    DatabaseQuery query(connection);
    query.addLine(sql);
    query.open();
    return query.readInt(QStringLiteral("n"));
}

} // namespace

PasswordDatabase::PasswordDatabase() {
    // The folder member is already built when this body runs, so path() is usable here.
    CollectionDatabase::createIfMissing(path());
}

void PasswordDatabase::run(const QString& sql) const {
    DatabaseConnection connection(path());
    DatabaseQuery query(connection);
    query.addLine(sql);
    query.execute();
}

void PasswordDatabase::storeCode(const QString& code) const {
    CollectionStore(path()).setPasswordCode(code);
}

QString PasswordDatabase::storedCode() const {
    DatabaseConnection connection(path());
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("select pass from pws where user='xitong'"));
    query.open();
    return query.readText(QStringLiteral("pass"));
}

int PasswordDatabase::rowCount() const {
    return count(path(), QStringLiteral("select count(*) as n from pws"));
}

int PasswordDatabase::xitongRowCount() const {
    return count(path(), QStringLiteral("select count(*) as n from pws where user='xitong'"));
}

QList<ShownBox> pressAnswering(QAbstractButton* button, int boxes) {
    QList<ShownBox> shown;
    ModalAnswerer answerer;
    // The steps are queued before the click, because a modal box keeps click() from returning
    // until it is answered.
    for (int i = 0; i < boxes; ++i)
        answerer.then([&shown](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // A window of another kind is neither recorded nor pressed, so the caller gets a
            // shorter list than it asked for.
            if (box == nullptr)
                return;
            // Text and icon are copied before OK is clicked, since the click closes the box.
            shown.append({box->text(), box->icon()});
            box->button(QMessageBox::Ok)->click();
        });
    button->click();
    // The result is not passed on: a box that did not come shows as a missing entry in the list.
    answerer.waitDone();
    return shown;
}

} // namespace koravel::test
