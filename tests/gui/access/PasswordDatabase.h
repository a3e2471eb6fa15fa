// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/CollectionStore.h"
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/gui/Controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QString>

namespace koravel::test {

// The store of a dialog under test, made before the dialog.
struct StoreOf {
    explicit StoreOf(const QString& databasePath) : store(databasePath) {}
    CollectionStore store;
};

// A login dialog on a database of its own, with the controls its contract names.
class Login : public StoreOf, public LoginDialog {
public:
    explicit Login(const QString& databasePath, const QString& keyPath = PasswordKey::besideProgramPath())
        : StoreOf(databasePath), LoginDialog(store, {QPixmap(), keyPath}),
          pass(control<QLineEdit>(this, "pass")), RzBitBtn1(control<QAbstractButton>(this, "RzBitBtn1")),
          RzBitBtn2(control<QAbstractButton>(this, "RzBitBtn2")) {}

    QLineEdit* const pass;
    QAbstractButton* const RzBitBtn1;
    QAbstractButton* const RzBitBtn2;
};

// A password dialog on a database of its own, with the controls its contract names.
class PasswordChange : public StoreOf, public PasswordDialog {
public:
    explicit PasswordChange(const QString& databasePath,
                            const QString& keyPath = PasswordKey::besideProgramPath())
        : StoreOf(databasePath), PasswordDialog(store, {keyPath}), pass(control<QLineEdit>(this, "pass")),
          repass(control<QLineEdit>(this, "repass")), RzBitBtn1(control<QAbstractButton>(this, "RzBitBtn1")),
          RzBitBtn2(control<QAbstractButton>(this, "RzBitBtn2")) {}

    QLineEdit* const pass;
    QLineEdit* const repass;
    QAbstractButton* const RzBitBtn1;
    QAbstractButton* const RzBitBtn2;
};

// A temporary collection folder with a new Database.dat: one pws row, user "xitong", empty pass.
class PasswordDatabase {
public:
    PasswordDatabase();

    QString path() const { return folder.file(QStringLiteral("Database.dat")); }

    // Runs a statement with no result on a connection of its own.
    void run(const QString& sql) const;
    // Writes the pass column of the "xitong" row.
    void storeCode(const QString& code) const;
    // The pass column of the "xitong" row as text; empty when there is none.
    QString storedCode() const;
    // The number of pws rows.
    int rowCount() const;
    int xitongRowCount() const;

    TempFolder folder;
};

// A message box as the user saw it.
struct ShownBox {
    QString text;
    QMessageBox::Icon icon;
};

// Clicks the button and answers the message boxes it opens, `boxes` of them, with OK.
QList<ShownBox> pressAnswering(QAbstractButton* button, int boxes);

} // namespace koravel::test
