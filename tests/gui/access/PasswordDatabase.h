#pragma once

#include "tests/support/core/TempFolder.h"

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QString>

namespace koravel::test {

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
