#include "tests/gui/access/PasswordDatabase.h"
#include "core/access/Crypt.h"
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/BitButton.h"
#include "tests/support/gui/MainLoop.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace koravel {
namespace {

using test::ModalAnswerer;
using test::PasswordDatabase;
using test::quitsInMainLoop;

// The windows of a start, made in the program's order and joined as the program joins them.
class Start {
public:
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
    for (const bool catalogueExists : {false, true}) {
        if (catalogueExists)
            database.folder.write(QStringLiteral("tree.xml"), catalogue);
        Start start(database);
        ModalAnswerer answerer;
        answerer.then([](QWidget* login) {
            auto* dialog = qobject_cast<TfLogin*>(login);
            ASSERT_NE(dialog, nullptr);
            dialog->pass->setText(QStringLiteral("wrong"));
            // The refusal's message, then Esc.
            ModalAnswerer inner;
            inner.answer(QMessageBox::Ok);
            dialog->RzBitBtn1->click();
            QTest::keyClick(dialog->pass, Qt::Key_Escape);
        });
        EXPECT_TRUE(
            quitsInMainLoop([&start] { start.Form1.show(); }, [&answerer] { return answerer.done(); }))
            << "the refused login did not end the program";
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
    EXPECT_EQ(start.fLogin->result(), TfLogin::CancelResult);
}

// "修改密码" shows the password dialog modally over the main window; a password changed there is
// the one the next start asks for, while this run goes on with its access.
TEST_F(AccessGate, TheToolbarButtonShowsThePasswordDialogModally) {
    Start start(database);
    ModalAnswerer answerer;
    answerer.then([](QWidget* login) { qobject_cast<TfLogin*>(login)->RzBitBtn1->click(); });
    start.Form1.show();
    ASSERT_TRUE(start.Form1.isVisible());
    ASSERT_TRUE(start.fLogin->AccessGranted);

    QWidget* shown = nullptr;
    QStringList messages;
    answerer.then([&shown, &messages](QWidget* dialog) {
        shown = dialog;
        auto* change = qobject_cast<Tfchangepas*>(dialog);
        ASSERT_NE(change, nullptr);
        change->pass->setText(QStringLiteral("new secret"));
        change->repass->setText(QStringLiteral("new secret"));
        ModalAnswerer success;
        success.answer(QMessageBox::Ok);
        change->RzBitBtn1->click();
        success.waitDone();
        messages = success.texts();
        if (change->isVisible())
            change->close();
    });
    start.Form1.RzBitBtn3->click();
    EXPECT_EQ(shown, start.fchangepas.get()) << "no modal password dialog";
    EXPECT_FALSE(start.fchangepas->isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("密码修改成功，下次登录请使用您本次设置的密码")});
    EXPECT_EQ(database.storedCode(), EncodePassword(QStringLiteral("new secret")));
    EXPECT_TRUE(start.Form1.isVisible());
    EXPECT_TRUE(start.Form1.RzBitBtn2->isEnabled());

    // The next start: the old, empty password is refused, the new one admits.
    TfLogin next({database.path(), QPixmap()});
    next.pass->clear();
    EXPECT_EQ(test::pressAnswering(next.RzBitBtn1, 1).size(), 1);
    EXPECT_FALSE(next.AccessGranted);
    next.pass->setText(QStringLiteral("new secret"));
    EXPECT_TRUE(test::pressAnswering(next.RzBitBtn1, 0).isEmpty());
    EXPECT_TRUE(next.AccessGranted);
}

} // namespace
} // namespace koravel
