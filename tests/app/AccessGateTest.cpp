// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Session.h"
#include "core/access/Crypt.h"
#include "core/store/CollectionStore.h"
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/application/ModalResult.h"
#include "tests/gui/access/PasswordDatabase.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/MainLoop.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::ModalAnswerer;
using test::PasswordDatabase;
using test::quitsInMainLoop;

// The windows of a start, as the program makes and joins them.
class Start {
public:
    // The login dialog and the main window come from one Session, so a test that makes a second
    // Start gets fresh windows over the same folder and database.
    explicit Start(const PasswordDatabase& database)
        : treePath(database.folder.file(QStringLiteral("tree.xml"))),
          session({.treePath = treePath, .databasePath = database.path()}) {}

    ~Start() {
        // Skip the exit question: the test is over.
        session.mainWindow().hide();
    }

    // Declared before session because members are initialised in declaration order and session's
    // initialiser reads this path.
    QString treePath;
    Session session;
};

// Presses a button of a dialog, found by its name.
void press(QWidget* dialog, const char* button) {
    // click() runs the button's handlers before it returns, so a press that opens a modal window
    // comes back only once that window has been closed.
    test::control<QAbstractButton>(dialog, button)->click();
}

class AccessGate : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a password or picture stored by one test
    // is not seen by the next.
    PasswordDatabase database;
};

TEST_F(AccessGate, RefusedAccessEndsWithoutTouchingTheCatalogue) {
    database.storeCode(EncodePassword(QStringLiteral("secret")));
    const QByteArray catalogue = "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"x\"/>";
    // The order matters: both passes share one folder, and the tree.xml written in the second
    // would spoil the first, which expects that no such file exists afterwards.
    for (const bool catalogueExists : {false, true}) {
        if (catalogueExists)
            database.folder.write(QStringLiteral("tree.xml"), catalogue);
        Start start(database);
        ModalAnswerer answerer;
        // Queued before the start, since showing the login blocks in its own event loop and
        // nothing after that call runs until the dialog is gone.
        answerer.then([](QWidget* login) {
            ASSERT_NE(qobject_cast<LoginDialog*>(login), nullptr);
            auto* pass = test::control<QLineEdit>(login, "pass");
            pass->setText(QStringLiteral("wrong"));
            // The refusal's message, then Esc.
            ModalAnswerer inner;
            // The answer has to be waiting before the press, which stays inside the message box
            // until someone closes it.
            inner.answer(QMessageBox::Ok);
            press(login, "RzBitBtn1");
            QTest::keyClick(pass, Qt::Key_Escape);
        });
        // The start is run from within the main loop because a request to quit has an effect only
        // while that loop is running.
        EXPECT_TRUE(quitsInMainLoop([&start] { start.session.showMainWindow(); },
                                    [&answerer] { return answerer.done(); }))
            << "the refused login did not end the program";
        EXPECT_TRUE(answerer.done());
        EXPECT_FALSE(start.session.mainWindow().isVisible());
        EXPECT_FALSE(start.session.mainWindow().catalogue().hasContent());
        // An existing catalogue must keep its exact bytes, and a missing one must not be created
        // by a refused start.
        if (catalogueExists)
            EXPECT_EQ(database.folder.read(QStringLiteral("tree.xml")), catalogue);
        else
            EXPECT_FALSE(QFile::exists(start.treePath));
    }
}

TEST_F(AccessGate, GrantedAccessOpensTheMainWindow) {
    database.storeCode(EncodePassword(QStringLiteral("secret")));
    Start start(database);
    ModalAnswerer answerer;
    answerer.then([](QWidget* login) {
        ASSERT_NE(qobject_cast<LoginDialog*>(login), nullptr);
        test::control<QLineEdit>(login, "pass")->setText(QStringLiteral("secret"));
        press(login, "RzBitBtn1");
    });
    start.session.showMainWindow();
    EXPECT_TRUE(answerer.done());
    EXPECT_TRUE(start.session.mainWindow().isVisible());
    // No tree.xml was written here, so a granted start fills the catalogue even without a file.
    EXPECT_TRUE(start.session.mainWindow().catalogue().hasContent());
    // The result is Cancel although access was granted, so it must not be read as a refusal;
    // accessGranted() is what tells.
    EXPECT_EQ(start.session.loginDialog().result(), ModalResult::Cancel);
}

// Pictures an item editor of an earlier run added and never confirmed (the run was killed) go at
// the next start, once access is granted; every other picture stays.
TEST_F(AccessGate, PicturesLeftPendingByAKilledRunGoAtTheStart) {
    {
        CollectionStore earlier(database.path());
        const EncodedPicture bytes{PictureType::Jpeg, QByteArray("\xFF\xD8 stored as chosen")};
        // Both pictures belong to item 3 and have the same bytes, so only the pending mark can
        // account for one going and the other staying.
        earlier.addPicture(3, PreparedPicture{QStringLiteral("kept.jpg"), bytes, {}, 1});
        earlier.addPendingPicture(3, PreparedPicture{QStringLiteral("left.jpg"), bytes, {}, 1});
    }
    Start start(database);
    ModalAnswerer answerer;
    // No password was stored in this test, so the login is pressed with its field left empty.
    answerer.then([](QWidget* login) { press(login, "RzBitBtn1"); });
    start.session.showMainWindow();
    ASSERT_TRUE(start.session.mainWindow().isVisible());
    QStringList names;
    // A store opened anew reads what is in the database file, independently of the running
    // session.
    for (const CollectionStore::PictureEntry& picture : CollectionStore(database.path()).pictures(3))
        names << picture.fileName;
    EXPECT_EQ(names, QStringList{QStringLiteral("kept.jpg")});
}

// "修改密码" shows the password dialog modally over the main window; a password changed there is
// the one the next start asks for, while this run goes on with its access.
TEST_F(AccessGate, TheToolbarButtonShowsThePasswordDialogModally) {
    Start start(database);
    ModalAnswerer answerer;
    answerer.then([](QWidget* login) { press(login, "RzBitBtn1"); });
    start.session.showMainWindow();
    ASSERT_TRUE(start.session.mainWindow().isVisible());
    ASSERT_TRUE(start.session.loginDialog().accessGranted());

    QWidget* shown = nullptr;
    QStringList messages;
    // Queued only now, after the login has used up the first handler, so this one meets the
    // password dialog.
    answerer.then([&shown, &messages](QWidget* dialog) {
        shown = dialog;
        ASSERT_NE(qobject_cast<PasswordDialog*>(dialog), nullptr);
        test::control<QLineEdit>(dialog, "pass")->setText(QStringLiteral("new secret"));
        test::control<QLineEdit>(dialog, "repass")->setText(QStringLiteral("new secret"));
        ModalAnswerer success;
        success.answer(QMessageBox::Ok);
        press(dialog, "RzBitBtn1");
        // The texts are complete only after the success message has been answered.
        success.waitDone();
        messages = success.texts();
        // The press of RzBitBtn3 returns only when this dialog closes, so it is closed here if the
        // change left it open.
        if (dialog->isVisible())
            dialog->close();
    });
    press(&start.session.mainWindow(), "RzBitBtn3");
    EXPECT_EQ(shown, &start.session.passwordDialog()) << "no modal password dialog";
    EXPECT_FALSE(start.session.passwordDialog().isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("密码修改成功，下次登录请使用您本次设置的密码")});
    EXPECT_EQ(database.storedCode(), EncodePassword(QStringLiteral("new secret")));
    EXPECT_TRUE(start.session.mainWindow().isVisible());
    // The button still being enabled shows that this run keeps its access after the change.
    EXPECT_TRUE(test::control<QAbstractButton>(&start.session.mainWindow(), "RzBitBtn2")->isEnabled());

    // The next start: the old, empty password is refused, the new one admits.
    test::Login next(database.path());
    next.pass->clear();
    // One message box is expected for the refusal and none for the admission below, where the same
    // dialog is simply tried again.
    EXPECT_EQ(test::pressAnswering(next.RzBitBtn1, 1).size(), 1);
    EXPECT_FALSE(next.accessGranted());
    next.pass->setText(QStringLiteral("new secret"));
    EXPECT_TRUE(test::pressAnswering(next.RzBitBtn1, 0).isEmpty());
    EXPECT_TRUE(next.accessGranted());
}

} // namespace
} // namespace koravel
