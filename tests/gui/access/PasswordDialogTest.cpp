// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/access/PasswordDialog.h"
#include "gui/access/LoginDialog.h"
#include "gui/application/ModalResult.h"
#include "tests/core/access/CheckCodes.h"
#include "tests/gui/access/PasswordDatabase.h"
#include "tests/support/core/Unprivileged.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

using test::chineseCheck;
using test::digitsCheck;
using test::latinCheck;
using test::PasswordDatabase;
using test::pressAnswering;

// Drives the password dialog against a temporary database and checks the code left in the pws row,
// the message shown and whether the dialog stays open. The dialogs of a test share one database
// file but have a store each. A test fills and submits a dialog, reads the row directly, and often
// opens a separate login dialog on the same file, so that a stored code is also judged by the code
// that reads it. Expected codes come from pairs of a password and its code under the shipped key,
// so they hold for dialogs made with the default key path.
const QString changed = QStringLiteral("密码修改成功，下次登录请使用您本次设置的密码");
const QString mismatch = QStringLiteral("两次密码输入不一致");

class PasswordDialogTest : public testing::Test {
protected:
    // Uses show() rather than a modal call, so control returns at once and the test can work the
    // controls itself.
    std::unique_ptr<test::PasswordChange>
    showDialog(const QString& keyPath = PasswordKey::besideProgramPath()) {
        auto dialog = std::make_unique<test::PasswordChange>(database.path(), keyPath);
        dialog->show();
        return dialog;
    }

    // Types both entries and presses "修   改", answering the message it shows.
    QString change(test::PasswordChange& dialog, const QString& entry, const QString& confirmation) {
        // setText replaces the whole entry, so this can be called again on the same dialog without
        // joining new text to old.
        dialog.pass->setText(entry);
        dialog.repass->setText(confirmation);
        // value(0) gives an empty box when none was recorded, so a missing message returns empty
        // text and fails the caller's comparison instead of indexing past the end.
        return pressAnswering(dialog.RzBitBtn1, 1).value(0).text;
    }

    // Whether a login dialog made now, as at the next start, admits the entry.
    bool nextLoginAdmits(const QString& entry) {
        // This dialog has a store of its own, so it judges what is in the file and not anything
        // the password dialog still holds.
        test::Login login(database.path());
        login.show();
        login.pass->setText(entry);
        // A refusal shows its message inside the click, where the answerer closes it.
        test::ModalAnswerer answerer;
        // Set before the click, which does not return while a message is open. An admitted entry
        // shows no message and leaves this answer unused, so it is not checked here.
        answerer.answer(QMessageBox::Ok);
        login.RzBitBtn1->click();
        return login.accessGranted();
    }

    // googletest makes a new fixture for each test, so no test sees another's row. Dialogs are
    // locals of the test bodies and are gone before the folder is.
    PasswordDatabase database;
};

TEST_F(PasswordDialogTest, HasEveryControlOfItsContract) {
    const test::NamedControl contract[] = {
        {"QLabel", "Label1"},
        {"QLabel", "Label2"},
        {"QLineEdit", "pass"},
        {"QLineEdit", "repass"},
        {"QAbstractButton", "RzBitBtn1"},
        {"QAbstractButton", "RzBitBtn2"},
    };
    const auto dialog = showDialog();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("fchangepas"));
    EXPECT_EQ(test::missingControls(dialog.get(), contract), QString());
}

TEST_F(PasswordDialogTest, AStoredChangeCountsAtTheNextLogin) {
    // The row starts with a password that neither pass of the loop sets, so its refusal below
    // shows that the old password has stopped working.
    database.storeCode(latinCheck.underShippedKey);
    for (const auto& check : {chineseCheck, digitsCheck}) {
        auto dialog = showDialog();
        EXPECT_EQ(change(*dialog, check.password, check.password), changed);
        EXPECT_FALSE(dialog->isVisible());
        // Even a stored change ends the dialog with Cancel, so the result code is no sign of
        // success.
        EXPECT_EQ(dialog->result(), ModalResult::Cancel);
        EXPECT_EQ(database.storedCode(), check.underShippedKey);
        EXPECT_TRUE(nextLoginAdmits(check.password));
        EXPECT_FALSE(nextLoginAdmits(latinCheck.password));
        EXPECT_EQ(database.rowCount(), 1);
    }
}

// The user types as at the first showing; nothing of the last change is left to be typed onto,
// not even when the same password is typed again.
TEST_F(PasswordDialogTest, ShownAgainItStartsEmptyAndChangesTheSameRow) {
    // One object serves all three showings; a new dialog for each would start empty anyway and
    // prove nothing.
    auto dialog = showDialog();
    for (const auto& check : {latinCheck, digitsCheck, latinCheck}) {
        dialog->show();
        dialog->activateWindow();
        // Without an active window the application has no focus widget, and the focus check below
        // would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        EXPECT_EQ(dialog->pass->text(), QString());
        EXPECT_EQ(dialog->repass->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), dialog->pass);
        // Key clicks add to the text already there, unlike setText: a left-over "x" followed by a
        // typed "x" would submit "xx" and store another code.
        QTest::keyClicks(dialog->pass, check.password);
        QTest::keyClicks(dialog->repass, check.password);
        EXPECT_EQ(pressAnswering(dialog->RzBitBtn1, 1).value(0).text, changed);
        EXPECT_EQ(database.storedCode(), check.underShippedKey) << check.password.toStdString();
        EXPECT_TRUE(nextLoginAdmits(check.password));
        EXPECT_EQ(database.rowCount(), 1);
    }
}

TEST_F(PasswordDialogTest, EmptyEntriesStoreNoPassword) {
    database.storeCode(latinCheck.underShippedKey);
    auto dialog = showDialog();
    // Two empty entries are equal, so they pass the comparison and count as a successful change.
    EXPECT_EQ(change(*dialog, QString(), QString()), changed);
    EXPECT_EQ(database.storedCode(), QString());
    EXPECT_TRUE(nextLoginAdmits(QString()));
    // With no password stored, an entry of blanks is admitted as well as an empty one.
    EXPECT_TRUE(nextLoginAdmits(QStringLiteral("  ")));
}

TEST_F(PasswordDialogTest, DifferentEntriesStoreNothing) {
    const QString old = latinCheck.underShippedKey;
    database.storeCode(old);
    auto dialog = showDialog();
    // Capitals, a trailing blank and nothing at all must each count as different from the
    // password.
    for (const QString& confirmation : {QStringLiteral("ABC"), QStringLiteral("abc "), QString()}) {
        EXPECT_EQ(change(*dialog, latinCheck.password, confirmation), mismatch);
        EXPECT_TRUE(dialog->isVisible());
        // The refused confirmation stays in its field for the user to correct.
        EXPECT_EQ(dialog->repass->text(), confirmation);
    }
    EXPECT_EQ(database.storedCode(), old);
    // A mismatch must not leave the dialog's store open.
    EXPECT_FALSE(dialog->store.isOpen());
}

TEST_F(PasswordDialogTest, WithoutTheXitongRowTheChangeCreatesIt) {
    database.run(QStringLiteral("delete from pws"));
    auto dialog = showDialog();
    EXPECT_EQ(change(*dialog, latinCheck.password, latinCheck.password), changed);
    // The two counts differ in what they show: this one that the new row bears the right user
    // name, the next that no other row came with it.
    EXPECT_EQ(database.xitongRowCount(), 1);
    EXPECT_EQ(database.rowCount(), 1);
    EXPECT_EQ(database.storedCode(), latinCheck.underShippedKey);
    EXPECT_TRUE(nextLoginAdmits(latinCheck.password));
    EXPECT_FALSE(nextLoginAdmits(QString()));
    // A second change in the same run edits the row it made.
    dialog->show();
    // The first change hid the dialog but kept the object, so this also covers whatever it
    // remembers of the row it created.
    EXPECT_EQ(change(*dialog, digitsCheck.password, digitsCheck.password), changed);
    EXPECT_EQ(database.rowCount(), 1);
    EXPECT_EQ(database.storedCode(), digitsCheck.underShippedKey);
    EXPECT_TRUE(nextLoginAdmits(digitsCheck.password));
}

TEST_F(PasswordDialogTest, ACharacterOutsideGbkIsRefusedAndNothingIsStored) {
    const QString old = latinCheck.underShippedKey;
    database.storeCode(old);
    auto dialog = showDialog();
    // GBK has no code for this emoji. The letters around it are plain ASCII, and both entries are
    // the same, so the refusal cannot come from the comparison.
    const QString entry = QStringLiteral("pa\U0001F600ss");
    const QString message = change(*dialog, entry, entry);
    EXPECT_TRUE(message.contains(QStringLiteral("GBK"))) << message.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(database.storedCode(), old);
}

TEST_F(PasswordDialogTest, AMissingKeyOrARefusedWriteStoresNothing) {
    const QString old = latinCheck.underShippedKey;
    database.storeCode(old);
    {
        // The test puts no file at this path, so the key cannot be read although the database can
        // be written.
        auto dialog = showDialog(database.folder.file(QStringLiteral("absent.key")));
        dialog->pass->setText(QStringLiteral("new"));
        dialog->repass->setText(QStringLiteral("new"));
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        // Stops here if no box came, since the next line indexes the list.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(dialog->isVisible());
    }
    {
        // Mode bits do not bind a superuser, so the read-only file refuses the write only while
        // the guard on the next line is in force.
        QFile::setPermissions(database.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        test::Unprivileged unprivileged;
        auto dialog = showDialog();
        dialog->pass->setText(QStringLiteral("new"));
        dialog->repass->setText(QStringLiteral("new"));
        // The second press must fail with a message just as the first did: a refused write leaves
        // the dialog open and usable.
        for (int press = 0; press < 2; ++press) {
            const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(dialog->isVisible());
        }
    }
    EXPECT_EQ(database.storedCode(), old);
}

TEST_F(PasswordDialogTest, EnterPressesTheChangeButton) {
    auto dialog = showDialog();
    // Different entries lead to the mismatch message, which serves as proof that the button was
    // pressed without any change being stored.
    dialog->pass->setText(QStringLiteral("x"));
    dialog->repass->setText(QStringLiteral("y"));
    test::ModalAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    // The key goes to the entry, not to the button, so the dialog itself has to pass Enter on.
    QTest::keyClick(dialog->repass, Qt::Key_Return);
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(answerer.texts(), QStringList{mismatch});
}

TEST_F(PasswordDialogTest, TabGoesFromTheFirstEntryToTheButtonsAndThenToTheConfirmation) {
    auto dialog = showDialog();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->pass->setFocus();
    // Starting from pass, four tabs make a full round: RzBitBtn1, RzBitBtn2, repass and pass
    // again.
    const QWidget* expected[] = {dialog->RzBitBtn1, dialog->RzBitBtn2, dialog->repass, dialog->pass};
    for (const QWidget* next : expected) {
        // Each key goes to whatever has the focus now, so every step starts where the last one
        // ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

} // namespace
} // namespace koravel
