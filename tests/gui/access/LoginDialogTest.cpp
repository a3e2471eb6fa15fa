// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/access/LoginDialog.h"
#include "gui/application/ModalResult.h"
#include "tests/core/access/CheckCodes.h"
#include "tests/gui/access/PasswordDatabase.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace koravel {
namespace {

using test::chineseCheck;
using test::latinCheck;
using test::PasswordDatabase;
using test::pressAnswering;

const QString wrongPassword = QStringLiteral("抱歉，密码错误，无法登录");

// Whether this process has the file open, as a connection to the database would.
bool heldOpen(const QString& path) {
    // The links in /proc/self/fd name resolved paths, so the path is resolved before it is
    // compared.
    const std::filesystem::path file = QFileInfo(path).canonicalFilePath().toStdString();
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A file that does not exist has an empty canonical path, and read_symlink returns an
        // empty path when it fails, as for a descriptor closed since it was listed. Checking the
        // error keeps those two from matching.
        if (std::filesystem::read_symlink(descriptor.path(), error) == file && !error)
            return true;
    }
    return false;
}

// What a look at the file from outside shows: its bytes and its modification time.
struct FileState {
    // A file that is absent leaves no bytes and no valid time, so two looks at a missing file
    // compare equal, while `exists` tells it from an empty one.
    explicit FileState(const QString& path)
        : exists(QFile::exists(path)), modified(QFileInfo(path).lastModified()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // Compares all three members: a rewrite with the same bytes still shows in the modification
    // time.
    bool operator==(const FileState&) const = default;

    bool exists;
    QDateTime modified;
    QByteArray bytes;
};

// Every test gets a database of its own and prepares it before pressing the login button. The
// dialogs are locals of the tests, so they are gone before the database is.
class LoginDialogTest : public testing::Test {
protected:
    // A login dialog on the folder's database, shown as the login gate shows it and active, so
    // that keys go where the user's would.
    std::unique_ptr<test::Login> showDialog(const QString& keyPath = PasswordKey::besideProgramPath()) {
        auto dialog = std::make_unique<test::Login>(database.path(), keyPath);
        dialog->show();
        dialog->activateWindow();
        // An ASSERT would not compile here, since it returns without a value. A window that does
        // not become active is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    PasswordDatabase database;
};

// The database is read at the first press only: a dialog shown and cancelled has not opened it.
TEST_F(LoginDialogTest, HasEveryControlOfItsContract) {
    const test::NamedControl contract[] = {
        {"QLabel", "Image1"},
        {"QLabel", "Label2"},
        {"QLabel", "Label1"},
        {"QLineEdit", "pass"},
        {"QAbstractButton", "RzBitBtn1"},
        {"QAbstractButton", "RzBitBtn2"},
    };
    const auto dialog = showDialog();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("fLogin"));
    EXPECT_EQ(test::missingControls(dialog.get(), contract), QString());
}

TEST_F(LoginDialogTest, StartsHiddenWithoutAccessAndTouchesNoDatabase) {
    database.storeCode(latinCheck.underShippedKey);
    // The second case is a path with no file behind it, where a careless opening could create one.
    // The last check of the test looks for that.
    PasswordDatabase absent;
    QFile::remove(absent.path());
    for (const QString& path : {database.path(), absent.path()}) {
        // Taken before the dialog is made, so that its construction is covered by the comparison
        // as well as showing and cancelling it.
        const FileState before(path);
        test::Login dialog(path);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.accessGranted());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::processEvents();
        EXPECT_FALSE(dialog.accessGranted());
        EXPECT_FALSE(dialog.store.isOpen());
        // Asks the process itself as well as the store, so a connection opened by some other way
        // would be noticed too.
        EXPECT_FALSE(heldOpen(path)) << path.toStdString();
        dialog.RzBitBtn2->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.accessGranted());
        EXPECT_TRUE(FileState(path) == before) << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(absent.path()));
}

TEST_F(LoginDialogTest, TheRightPasswordGrantsAccessAndClosesWithCancel) {
    for (const auto& check : test::checkCodes()) {
        database.storeCode(check.underShippedKey);
        auto dialog = showDialog();
        dialog->pass->setText(check.password);
        // The second argument is the number of messages expected: with 0, the press must go
        // through without one.
        EXPECT_TRUE(pressAnswering(dialog->RzBitBtn1, 0).isEmpty()) << check.password.toStdString();
        EXPECT_TRUE(dialog->accessGranted());
        EXPECT_FALSE(dialog->isVisible());
        // The result is Cancel even when access is granted, the same as after a real cancel.
        // Whoever shows the dialog must ask accessGranted(), since the result cannot tell the two
        // apart.
        EXPECT_EQ(dialog->result(), ModalResult::Cancel);
    }
}

// After a refusal the entry stays, selected and focused, so that the next try replaces it.
TEST_F(LoginDialogTest, AWrongPasswordIsRefusedAsOftenAsItIsTriedAndStaysSelected) {
    database.storeCode(chineseCheck.underShippedKey);
    auto dialog = showDialog();
    // Near misses: a single character, a space after or before, the characters swapped, the
    // password of another code, and nothing at all. Spaces are not trimmed away when a password is
    // stored.
    for (const QString& entry : {QStringLiteral("藏"), QStringLiteral("藏品 "), QStringLiteral(" 藏品"),
                                 QStringLiteral("品藏"), latinCheck.password, QString()}) {
        dialog->pass->setText(entry);
        // Where a mouse click on the button leaves the focus.
        dialog->RzBitBtn1->setFocus();
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        // Stops the test when no message came, since the next lines read the first one.
        ASSERT_EQ(boxes.size(), 1) << entry.toStdString();
        EXPECT_EQ(boxes[0].text, wrongPassword);
        EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
        EXPECT_FALSE(dialog->accessGranted());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->pass->text(), entry);
        EXPECT_EQ(dialog->pass->selectedText(), entry);
        // The edit that has the focus once the window is active again.
        EXPECT_EQ(dialog->focusWidget(), dialog->pass);
    }
    // The connection stays open for later presses.
    EXPECT_TRUE(dialog->store.isOpen());
    // The same dialog accepts the right password after six refusals, so refusals neither lock it
    // nor leave anything behind that spoils a later try.
    dialog->pass->setText(chineseCheck.password);
    EXPECT_TRUE(pressAnswering(dialog->RzBitBtn1, 0).isEmpty());
    EXPECT_TRUE(dialog->accessGranted());
}

TEST_F(LoginDialogTest, ThePasswordTypedAfterARefusalReplacesTheRefusedOne) {
    database.storeCode(latinCheck.underShippedKey);
    auto dialog = showDialog();
    // Made ready before Return is pressed: the message is modal, so it has to be answered while
    // the key press is still being handled.
    test::ModalAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    // The keys go to whichever widget has the focus, not to `pass` by name, so the test also fails
    // when the dialog opens with the focus elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abd"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(answerer.texts(), QStringList{wrongPassword});
    // The window system gives the dialog back the activation the message took.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Nothing clears the edit first. Were the refused entry not selected, the new characters would
    // join "abd" and the next comparison would fail.
    QTest::keyClicks(QApplication::focusWidget(), latinCheck.password);
    EXPECT_EQ(dialog->pass->text(), latinCheck.password);
    // Answers a second refusal, should there be one.
    test::ModalAnswerer refusal;
    refusal.answer(QMessageBox::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(refusal.texts().isEmpty());
    EXPECT_TRUE(dialog->accessGranted());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LoginDialogTest, NoStoredPasswordAdmitsOnlyABlankEntry) {
    // Three ways of having no password: an empty one, NULL, and no row at all. They run in turn on
    // one database, so the deletion comes last: the updates need a row to change.
    const QString noPassword[] = {QStringLiteral("update pws set pass=''"),
                                  QStringLiteral("update pws set pass=NULL"),
                                  QStringLiteral("delete from pws")};
    for (const QString& setup : noPassword) {
        database.run(setup);
        for (const QString& entry : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
            // Each entry needs a new dialog, because a granted one closes.
            auto dialog = showDialog();
            dialog->pass->setText(entry);
            EXPECT_TRUE(pressAnswering(dialog->RzBitBtn1, 0).isEmpty());
            EXPECT_TRUE(dialog->accessGranted()) << setup.toStdString();
        }
        auto dialog = showDialog();
        // Blanks around a letter do not make the entry blank.
        dialog->pass->setText(QStringLiteral(" x "));
        // value(0) gives an empty box when no message came, so the comparison fails instead of
        // reading past the end of the list.
        EXPECT_EQ(pressAnswering(dialog->RzBitBtn1, 1).value(0).text, wrongPassword) << setup.toStdString();
        EXPECT_FALSE(dialog->accessGranted());
    }
}

TEST_F(LoginDialogTest, EveryWayOfCancellingLeavesAccessRefused) {
    // The cancel button, the Escape key, and closing the window as its title bar would.
    const std::function<void(test::Login&)> cancels[] = {
        [](test::Login& dialog) { dialog.RzBitBtn2->click(); },
        [](test::Login& dialog) { QTest::keyClick(dialog.pass, Qt::Key_Escape); },
        [](test::Login& dialog) { dialog.close(); },
    };
    for (const auto& cancel : cancels) {
        auto dialog = showDialog();
        // The entry is not blank, so the cancel happens with something typed that no one has
        // checked.
        dialog->pass->setText(QStringLiteral("anything"));
        cancel(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->accessGranted());
        EXPECT_EQ(dialog->result(), ModalResult::Cancel);
    }
}

TEST_F(LoginDialogTest, EnterPressesTheLoginButton) {
    auto dialog = showDialog();
    // The fresh database admits a blank entry, so nothing has to be typed. Granted access then
    // proves that Return pressed the login button, since the cancel button would close the dialog
    // as well but grant nothing.
    QTest::keyClick(dialog->pass, Qt::Key_Return);
    EXPECT_TRUE(dialog->accessGranted());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LoginDialogTest, AMissingDatabaseIsAnErrorAtEveryPressAndTheDialogStays) {
    QFile::remove(database.path());
    auto dialog = showDialog();
    // The second press shows that the first failure is not remembered as an opened database: it is
    // tried and reported again.
    for (int press = 0; press < 2; ++press) {
        const auto boxes = pressAnswering(dialog->RzBitBtn1, 1);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Database.dat"))) << boxes[0].text.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->accessGranted());
    }
    // Neither press may create an empty database in place of the missing one, for an empty one
    // could look like one without a password.
    EXPECT_FALSE(QFile::exists(database.path()));
}

TEST_F(LoginDialogTest, AMissingOrDamagedKeyAdmitsNoOne) {
    database.folder.write(QStringLiteral("damaged.key"), "not a key\n");
    // The first file is never written, the second holds text that is no key. Each has a message of
    // its own, so the user can tell a lost key from a spoilt one.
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
        // With the usual key this same blank entry gets in, so the refusal is due to the key
        // alone: a key that cannot be read is an error, not a missing password.
        EXPECT_FALSE(dialog->accessGranted());
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(LoginDialogTest, TabGoesFromThePasswordToLoginToCancel) {
    auto dialog = showDialog();
    // The focus chain also holds widgets that Tab passes over, such as labels, so these checks ask
    // for more than the Tab order: the three must follow one another directly.
    EXPECT_EQ(dialog->pass->nextInFocusChain(), dialog->RzBitBtn1);
    EXPECT_EQ(dialog->RzBitBtn1->nextInFocusChain(), dialog->RzBitBtn2);
    EXPECT_EQ(dialog->pass->echoMode(), QLineEdit::Password);
}

} // namespace
} // namespace koravel
