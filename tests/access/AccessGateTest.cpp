/*
 * Tests how the main window, the login dialog and the password dialog work together when the
 * program starts. Showing the main window runs the login modally, so the answers to the dialogs
 * are queued before show() is called, and the checks follow once it returns. Start joins the three
 * windows through callbacks, as the program does.
 */
#include "PasswordDatabase.h"
#include "access/Crypt.h"
#include "access/LoginDialog.h"
#include "access/PasswordDialog.h"
#include "app/MainWindow.h"
#include "platform/BitButton.h"
#include "support/ModalAnswerer.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

using test::ModalAnswerer;
using test::PasswordDatabase;

// The windows of a start, made in the program's order and joined as the program joins them.
class Start {
public:
    // The callbacks capture `this` and reach for the dialogs only when called. That lets Form1 be
    // built before fLogin and fchangepas exist, as long as nothing shows it during construction.
    explicit Start(const PasswordDatabase& database)
        : treePath(database.folder.file(QStringLiteral("tree.xml"))),
          Form1({.treePath = treePath,
                 .databasePath = database.path(),
                 .accessGate =
                     [this] {
                         fLogin->exec();
                         return fLogin->AccessGranted;
                     },
                 .passwordChange = [this] { fchangepas->exec(); }}),
          fLogin(std::make_unique<TfLogin>(TfLogin::Settings{database.path(), QPixmap()})),
          fchangepas(std::make_unique<Tfchangepas>(Tfchangepas::Settings{database.path()})) {}

    ~Start() {
        // Skip the exit question: the test is over.
        Form1.hide();
    }

    // Members are initialised in the order declared here: treePath has to precede Form1, whose
    // settings copy it.
    QString treePath;
    TForm1 Form1;
    std::unique_ptr<TfLogin> fLogin;
    std::unique_ptr<Tfchangepas> fchangepas;
};

class AccessGate : public testing::Test {
protected:
    PasswordDatabase database;
};

TEST_F(AccessGate, RefusedAccessEndsWithoutTouchingTheCatalogue) {
    database.storeCode(EncodePassword(QStringLiteral("secret")));
    const QByteArray catalogue = "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"x\"/>";
    // The first pass must leave no catalogue file behind, the second must leave the existing one
    // byte for byte as it was.
    for (const bool catalogueExists : {false, true}) {
        if (catalogueExists)
            database.folder.write(QStringLiteral("tree.xml"), catalogue);
        Start start(database);
        ModalAnswerer answerer;
        answerer.then([](QWidget* login) {
            auto* dialog = qobject_cast<TfLogin*>(login);
            // A failed ASSERT leaves only this lambda; the checks after show() still run.
            ASSERT_NE(dialog, nullptr);
            dialog->pass->setText(QStringLiteral("wrong"));
            // The refusal's message, then Esc.
            ModalAnswerer inner;
            inner.answer(QMessageBox::Ok);
            dialog->RzBitBtn1->click();
            QTest::keyClick(dialog->pass, Qt::Key_Escape);
        });
        start.Form1.show();
        EXPECT_TRUE(answerer.done());
        EXPECT_FALSE(start.Form1.isVisible());
        EXPECT_FALSE(start.Form1.CollDoc.hasContent());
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
        auto* dialog = qobject_cast<TfLogin*>(login);
        ASSERT_NE(dialog, nullptr);
        dialog->pass->setText(QStringLiteral("secret"));
        dialog->RzBitBtn1->click();
    });
    start.Form1.show();
    EXPECT_TRUE(answerer.done());
    EXPECT_TRUE(start.Form1.isVisible());
    EXPECT_TRUE(start.Form1.CollDoc.hasContent());
    // The login closes with CancelResult even when access is granted, so the gate has to go by
    // AccessGranted, not by the dialog's result.
    EXPECT_EQ(start.fLogin->result(), TfLogin::CancelResult);
}

TEST_F(AccessGate, TheToolbarButtonShowsThePasswordDialogModally) {
    Start start(database);
    ModalAnswerer answerer;
    // No code was stored, so the blank entry is enough to get in.
    answerer.then([](QWidget* login) { qobject_cast<TfLogin*>(login)->RzBitBtn1->click(); });
    start.Form1.show();
    ASSERT_TRUE(start.Form1.isVisible());

    QWidget* shown = nullptr;
    // Queued only now, after the login has used up its own answer. The click below returns once
    // the dialog is closed, so `shown` is set by the time it is compared.
    answerer.then([&shown](QWidget* dialog) {
        shown = dialog;
        dialog->close();
    });
    start.Form1.RzBitBtn3->click();
    EXPECT_EQ(shown, start.fchangepas.get());
    EXPECT_FALSE(start.fchangepas->isVisible());
    // This run's login is done; a change now counts from the next start.
    EXPECT_TRUE(start.fLogin->AccessGranted);
}

} // namespace
} // namespace koravel
