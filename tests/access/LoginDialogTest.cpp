/*
 * Tests the login dialog alone, against a database made afresh for each test. A test stores a code
 * or changes the pws table, shows the dialog, types an entry and presses the button through
 * pressAnswering, which closes the expected message boxes and returns them. The outcome is then
 * read from three things: the boxes, AccessGranted and whether the dialog is still visible.
 */
#include "access/LoginDialog.h"
#include "PasswordDatabase.h"
#include "access/Crypt.h"
#include "platform/BitButton.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

using test::PasswordDatabase;
using test::pressAnswering;

const QString wrongPassword = QStringLiteral("抱歉，密码错误，无法登录");

class LoginDialog : public testing::Test {
protected:
    // A login dialog on the folder's database, shown as the login gate shows it.
    std::unique_ptr<TfLogin> showDialog(const QString& keyPath = PasswordKey::besideProgramPath()) {
        auto dialog = std::make_unique<TfLogin>(TfLogin::Settings{database.path(), QPixmap(), keyPath});
        dialog->show();
        return dialog;
    }

    PasswordDatabase database;
};

TEST_F(LoginDialog, StartsHiddenWithoutAccessAndTouchesNoDatabase) {
    // A database of its own, whose file is removed: constructing the dialog must succeed without
    // it.
    PasswordDatabase none;
    QFile::remove(none.path());
    TfLogin dialog({none.path(), QPixmap()});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.AccessGranted);
    EXPECT_FALSE(dialog.ADOConnection1.isOpen());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("fLogin"));
}

TEST_F(LoginDialog, TheRightPasswordGrantsAccessAndClosesWithCancel) {
    database.storeCode(EncodePassword(QStringLiteral("青花 Blue1")));
    auto dialog = showDialog();
    dialog->pass->setText(QStringLiteral("青花 Blue1"));
    EXPECT_TRUE(pressAnswering(dialog->RzBitBtn1, 0).isEmpty());
    EXPECT_TRUE(dialog->AccessGranted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), TfLogin::CancelResult);
}

TEST_F(LoginDialog, AWrongPasswordIsRefusedAsOftenAsItIsTriedAndStaysTyped) {
    database.storeCode(EncodePassword(QStringLiteral("Blue1")));
    auto dialog = showDialog();
    // Each entry is a near miss: other case, a space after, a space before, one character short,
    // and nothing. The comparison must be exact and must not trim.
    for (const QString& entry : {QStringLiteral("blue1"), QStringLiteral("Blue1 "), QStringLiteral(" Blue1"),
                                 QStringLiteral("Blue"), QString()}) {
        dialog->pass->setText(entry);
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        ASSERT_EQ(boxes.size(), 1) << entry.toStdString();
        EXPECT_EQ(boxes[0].text, wrongPassword);
        EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
        EXPECT_FALSE(dialog->AccessGranted);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->pass->text(), entry);
    }
    // The query read the row once and stays open for later presses.
    EXPECT_TRUE(dialog->ADOQuery1.isOpen());
    // After five refusals the right password still works on the same dialog, so refusals neither
    // lock it nor spoil its open query.
    dialog->pass->setText(QStringLiteral("Blue1"));
    EXPECT_TRUE(pressAnswering(dialog->RzBitBtn1, 0).isEmpty());
    EXPECT_TRUE(dialog->AccessGranted);
}

TEST_F(LoginDialog, NoStoredPasswordAdmitsOnlyABlankEntry) {
    // An empty code, NULL and a missing row must act alike. The delete has to stay last, since an
    // update after it would find no row to change.
    const QString noPassword[] = {QStringLiteral("update pws set pass=''"),
                                  QStringLiteral("update pws set pass=NULL"),
                                  QStringLiteral("delete from pws")};
    for (const QString& setup : noPassword) {
        database.run(setup);
        for (const QString& entry : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
            // A new dialog for each entry, because a grant closes the dialog and leaves
            // AccessGranted set.
            auto dialog = showDialog();
            dialog->pass->setText(entry);
            EXPECT_TRUE(pressAnswering(dialog->RzBitBtn1, 0).isEmpty());
            EXPECT_TRUE(dialog->AccessGranted) << setup.toStdString();
        }
        auto dialog = showDialog();
        dialog->pass->setText(QStringLiteral(" x "));
        // value(0) gives a default entry when no box appeared, so the comparison fails instead of
        // reading past the end.
        EXPECT_EQ(pressAnswering(dialog->RzBitBtn1, 1).value(0).text, wrongPassword) << setup.toStdString();
        EXPECT_FALSE(dialog->AccessGranted);
    }
}

TEST_F(LoginDialog, EveryWayOfCancellingLeavesAccessRefused) {
    const std::function<void(TfLogin&)> cancels[] = {
        [](TfLogin& dialog) { dialog.RzBitBtn2->click(); },
        [](TfLogin& dialog) { QTest::keyClick(dialog.pass, Qt::Key_Escape); },
        [](TfLogin& dialog) { dialog.close(); },
    };
    for (const auto& cancel : cancels) {
        auto dialog = showDialog();
        // Typed but never submitted: cancelling must not check the entry.
        dialog->pass->setText(QStringLiteral("anything"));
        cancel(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->AccessGranted);
        EXPECT_EQ(dialog->result(), TfLogin::CancelResult);
    }
}

TEST_F(LoginDialog, EnterPressesTheLoginButton) {
    auto dialog = showDialog();
    // The entry is blank and no password is stored, so pressing the button grants access, which
    // shows that Enter reached it.
    QTest::keyClick(dialog->pass, Qt::Key_Return);
    EXPECT_TRUE(dialog->AccessGranted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LoginDialog, AMissingDatabaseIsAnErrorAtEveryPressAndTheDialogStays) {
    QFile::remove(database.path());
    auto dialog = showDialog();
    // Pressed twice, because a failed first attempt must not leave a state in which the second is
    // silent or lets the user in.
    for (int press = 0; press < 2; ++press) {
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Database.dat"))) << boxes[0].text.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->AccessGranted);
    }
    // SQLite by default creates a missing file when it opens one; the login must not leave an
    // empty database behind.
    EXPECT_FALSE(QFile::exists(database.path()));
}

TEST_F(LoginDialog, AMissingOrDamagedKeyAdmitsNoOne) {
    database.folder.write(QStringLiteral("damaged.key"), "not a key\n");
    // absent.key is never written. The two message fragments make sure that a missing key and a
    // damaged one are told apart.
    const struct {
        QString keyFile;
        QString message;
    } keys[] = {{QStringLiteral("absent.key"), QStringLiteral("找不到密码密钥文件")},
                {QStringLiteral("damaged.key"), QStringLiteral("已损坏")}};
    for (const auto& key : keys) {
        // Even the blank entry that an empty stored password would let in.
        auto dialog = showDialog(database.folder.file(key.keyFile));
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains(key.message)) << boxes[0].text.toStdString();
        EXPECT_FALSE(dialog->AccessGranted);
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(LoginDialog, TabGoesFromThePasswordToLoginToCancel) {
    auto dialog = showDialog();
    // Reads the focus chain directly, so the window need not be active as it must for real Tab
    // presses.
    EXPECT_EQ(dialog->pass->nextInFocusChain(), dialog->RzBitBtn1);
    EXPECT_EQ(dialog->RzBitBtn1->nextInFocusChain(), dialog->RzBitBtn2);
    EXPECT_EQ(dialog->pass->echoMode(), QLineEdit::Password);
}

} // namespace
} // namespace koravel
