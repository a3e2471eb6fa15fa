/*
 * Tests the dialog that changes the password, and what the login makes of the result. `change`
 * types both entries and returns the message shown; nextLoginAdmits then tries an entry on a new
 * login dialog, as a later start would. Tests of refused changes compare the stored code with the
 * one saved beforehand, so that a partial write would show.
 */
#include "access/PasswordDialog.h"
#include "PasswordDatabase.h"
#include "access/Crypt.h"
#include "access/LoginDialog.h"
#include "platform/BitButton.h"
#include "support/ModalAnswerer.h"
#include "support/Unprivileged.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

using test::PasswordDatabase;
using test::pressAnswering;

const QString changed = QStringLiteral("密码修改成功，下次登录请使用您本次设置的密码");
const QString mismatch = QStringLiteral("两次密码输入不一致");

class PasswordDialog : public testing::Test {
protected:
    // As in the login tests, the key path can be replaced to provoke a key error.
    std::unique_ptr<Tfchangepas> showDialog(const QString& keyPath = PasswordKey::besideProgramPath()) {
        auto dialog = std::make_unique<Tfchangepas>(Tfchangepas::Settings{database.path(), keyPath});
        dialog->show();
        return dialog;
    }

    // Types both entries and presses "修   改", answering the message it shows.
    QString change(Tfchangepas& dialog, const QString& entry, const QString& confirmation) {
        dialog.pass->setText(entry);
        dialog.repass->setText(confirmation);
        // Returns an empty string when no box appeared, which matches neither of the expected
        // messages.
        return pressAnswering(dialog.RzBitBtn1, 1).value(0).text;
    }

    // Whether a login dialog made now, as at the next start, admits the entry.
    bool nextLoginAdmits(const QString& entry) {
        // Made anew each time, so it has to read the code now stored; a dialog used before may
        // still hold the earlier row.
        TfLogin login({database.path(), QPixmap()});
        login.show();
        login.pass->setText(entry);
        // A refusal shows its message inside the click, where the answerer closes it.
        test::ModalAnswerer answerer;
        // Queued for either outcome: an admitted entry shows no message and leaves this answer
        // unused.
        answerer.answer(QMessageBox::Ok);
        login.RzBitBtn1->click();
        return login.AccessGranted;
    }

    PasswordDatabase database;
};

TEST_F(PasswordDialog, AStoredChangeCountsAtTheNextLogin) {
    database.storeCode(EncodePassword(QStringLiteral("old")));
    auto dialog = showDialog();
    EXPECT_EQ(change(*dialog, QStringLiteral("新密码 1"), QStringLiteral("新密码 1")), changed);
    EXPECT_FALSE(dialog->isVisible());
    // Closes with CancelResult even though the change was stored, so the result does not tell a
    // change from a cancel.
    EXPECT_EQ(dialog->result(), Tfchangepas::CancelResult);
    EXPECT_EQ(database.storedCode(), EncodePassword(QStringLiteral("新密码 1")));
    EXPECT_TRUE(nextLoginAdmits(QStringLiteral("新密码 1")));
    EXPECT_FALSE(nextLoginAdmits(QStringLiteral("old")));
    // The change must update the existing row, not add a second one.
    EXPECT_EQ(database.rowCount(), 1);
}

TEST_F(PasswordDialog, ShownAgainItKeepsItsEntriesAndChangesTheSameRow) {
    auto dialog = showDialog();
    EXPECT_EQ(change(*dialog, QStringLiteral("first"), QStringLiteral("first")), changed);
    // Closing only hides the dialog. The same object is shown again with its entries, and its
    // second change must find the same row.
    dialog->show();
    EXPECT_EQ(dialog->pass->text(), QStringLiteral("first"));
    EXPECT_EQ(dialog->repass->text(), QStringLiteral("first"));
    EXPECT_EQ(change(*dialog, QStringLiteral("second"), QStringLiteral("second")), changed);
    EXPECT_EQ(database.storedCode(), EncodePassword(QStringLiteral("second")));
    EXPECT_EQ(database.rowCount(), 1);
}

TEST_F(PasswordDialog, EmptyEntriesStoreNoPassword) {
    database.storeCode(EncodePassword(QStringLiteral("old")));
    auto dialog = showDialog();
    EXPECT_EQ(change(*dialog, QString(), QString()), changed);
    // The empty password is stored as an empty string, the state in which the login admits blank
    // entries.
    EXPECT_EQ(database.storedCode(), QString());
    EXPECT_TRUE(nextLoginAdmits(QString()));
    EXPECT_TRUE(nextLoginAdmits(QStringLiteral("  ")));
}

TEST_F(PasswordDialog, DifferentEntriesStoreNothing) {
    const QString old = EncodePassword(QStringLiteral("old"));
    database.storeCode(old);
    auto dialog = showDialog();
    // Confirmations that differ in case, by a trailing space or by being empty all count as
    // different.
    for (const QString& confirmation : {QStringLiteral("New1"), QStringLiteral("new1 "), QString()}) {
        EXPECT_EQ(change(*dialog, QStringLiteral("new1"), confirmation), mismatch);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->repass->text(), confirmation);
    }
    EXPECT_EQ(database.storedCode(), old);
    // The entries are compared before the database is opened, so a mismatch never reaches it.
    EXPECT_FALSE(dialog->ADOConnection1.isOpen());
}

TEST_F(PasswordDialog, WithoutTheXitongRowTheChangeCreatesIt) {
    database.run(QStringLiteral("delete from pws"));
    auto dialog = showDialog();
    EXPECT_EQ(change(*dialog, QStringLiteral("abc"), QStringLiteral("abc")), changed);
    EXPECT_EQ(database.xitongRowCount(), 1);
    EXPECT_EQ(database.rowCount(), 1);
    EXPECT_EQ(database.storedCode(), EncodePassword(QStringLiteral("abc")));
    EXPECT_TRUE(nextLoginAdmits(QStringLiteral("abc")));
    // The blank entry was admitted while the row was missing; the new row has to end that.
    EXPECT_FALSE(nextLoginAdmits(QString()));
    // A second change in the same showing edits the row it made.
    dialog->show();
    EXPECT_EQ(change(*dialog, QStringLiteral("def"), QStringLiteral("def")), changed);
    EXPECT_EQ(database.rowCount(), 1);
    EXPECT_TRUE(nextLoginAdmits(QStringLiteral("def")));
}

TEST_F(PasswordDialog, ACharacterOutsideGbkIsRefusedAndNothingIsStored) {
    const QString old = EncodePassword(QStringLiteral("old"));
    database.storeCode(old);
    auto dialog = showDialog();
    // The emoji in the middle has no GBK code. It must be refused, because replacing it with "?"
    // would store a password other than the one typed.
    const QString entry = QStringLiteral("pa\U0001F600ss");
    const QString message = change(*dialog, entry, entry);
    EXPECT_TRUE(message.contains(QStringLiteral("GBK"))) << message.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(database.storedCode(), old);
}

TEST_F(PasswordDialog, AMissingKeyOrARefusedWriteStoresNothing) {
    const QString old = EncodePassword(QStringLiteral("old"));
    database.storeCode(old);
    {
        // First case: the key file does not exist, so the entry cannot be encoded.
        auto dialog = showDialog(database.folder.file(QStringLiteral("absent.key")));
        dialog->pass->setText(QStringLiteral("new"));
        dialog->repass->setText(QStringLiteral("new"));
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(dialog->isVisible());
    }
    {
        QFile::setPermissions(database.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The superuser may write whatever the permission bits say, so without this a run as root
        // would see no refusal.
        test::Unprivileged unprivileged;
        auto dialog = showDialog();
        dialog->pass->setText(QStringLiteral("new"));
        dialog->repass->setText(QStringLiteral("new"));
        // The second press must fail like the first: a refused write may not leave the dialog
        // believing that the change was made.
        for (int press = 0; press < 2; ++press) {
            const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(dialog->isVisible());
        }
    }
    // Checked after both blocks, so it covers the missing key and the refused write together.
    EXPECT_EQ(database.storedCode(), old);
}

TEST_F(PasswordDialog, EnterPressesTheChangeButton) {
    auto dialog = showDialog();
    dialog->pass->setText(QStringLiteral("x"));
    // The entries differ on purpose: the mismatch message proves that Enter pressed the button,
    // without storing anything.
    dialog->repass->setText(QStringLiteral("y"));
    test::ModalAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    QTest::keyClick(dialog->repass, Qt::Key_Return);
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(answerer.texts(), QStringList{mismatch});
}

TEST_F(PasswordDialog, TabGoesFromTheFirstEntryToTheButtonsAndThenToTheConfirmation) {
    auto dialog = showDialog();
    dialog->activateWindow();
    // Qt has a focus widget only in an active window; without this wait the loop could send its
    // key to a null widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->pass->setFocus();
    // Starting from `pass`, the four steps go once round and end at `pass` again, so no other
    // widget takes part in the tab order.
    const QWidget* expected[] = {dialog->RzBitBtn1, dialog->RzBitBtn2, dialog->repass, dialog->pass};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

} // namespace
} // namespace koravel
