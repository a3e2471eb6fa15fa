// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/access/LoginDialog.h"

#include "core/access/Crypt.h"
#include "core/store/CollectionStore.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/application/ModalResult.h"
#include "gui/widgets/BitButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace koravel {

// Builds the login dialog and checks what is typed into it. The login button runs logIn, which
// encodes the entry under the key file and compares the result with the stored code, so the
// password itself is never looked up. A match sets the flag and closes the dialog; a mismatch
// shows a message and leaves it open for another try.
LoginDialog::LoginDialog(CollectionStore& store, Settings settings, QWidget* parent)
    : QDialog(parent), store_(store), keyPath_(std::move(settings.keyPath)) {
    setObjectName(QStringLiteral("fLogin"));
    setWindowTitle(QStringLiteral("Koravel用户登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(213, 130);
    ImageList1 = {style()->standardIcon(QStyle::SP_DialogOkButton),
                  style()->standardIcon(QStyle::SP_DialogCancelButton)};

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(41, 41);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(settings.logo);

    Label2 = new QLabel(QStringLiteral("KoravelV1.0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    Label1 = new QLabel(QStringLiteral("访问密码："), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    pass = new QLineEdit(this);
    pass->setObjectName(QStringLiteral("pass"));
    pass->setFixedSize(121, 19);
    pass->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(pass);

    RzBitBtn1 = new BitButton("RzBitBtn1", QStringLiteral("登   录"), ImageList1[0], QSize(75, 25), this);
    // The default button takes Enter pressed in the password edit.
    RzBitBtn1->setDefault(true);

    RzBitBtn2 = new BitButton("RzBitBtn2", QStringLiteral("取   消"), ImageList1[1], QSize(75, 25), this);
    RzBitBtn2->setModalResult(ModalResult::Cancel);

    // Only after every control is made, as the layouts take the pointers set above.
    layOutControls();

    setTabOrder(pass, RzBitBtn1);
    setTabOrder(RzBitBtn1, RzBitBtn2);
    pass->setFocus();

    connect(RzBitBtn1, &QAbstractButton::clicked, this, [this] { guard([this] { logIn(); }); });
}

void LoginDialog::layOutControls() {
    auto* emblem = new QHBoxLayout;
    emblem->setSpacing(15);
    emblem->addWidget(Image1);
    emblem->addWidget(Label2);
    emblem->addStretch(1);
    auto* password = new QHBoxLayout;
    password->setSpacing(0);
    // The caption takes what the edit leaves: 213 less the margins of 16 and 12 is 185, less 121
    // for the edit gives 64.
    password->addWidget(Label1, 1);
    password->addWidget(pass);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(29);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    buttons->addStretch(1);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(16, 8, 12, 0);
    rows->setSpacing(0);
    rows->addLayout(emblem);
    rows->addSpacing(8);
    rows->addLayout(password);
    rows->addSpacing(12);
    rows->addLayout(buttons);
    rows->addStretch(1);
}

// QDialog::reject would end with QDialog::Rejected instead. The close() in logIn arrives here too,
// through QDialog's close event.
void LoginDialog::reject() {
    done(ModalResult::Cancel);
}

void LoginDialog::logIn() {
    const QString code = EncodePassword(pass->text(), PasswordKey::fromFile(keyPath_));
    if (code == store_.passwordCode()) {
        // Set before closing, so that it already holds when the dialog reports that it has
        // finished.
        accessGranted_ = true;
        close();
        return;
    }
    MessageBox::message(QStringLiteral("抱歉，密码错误，无法登录"));
    // The next try is typed over the refused one, not onto its hidden end.
    pass->setFocus();
    pass->selectAll();
}

} // namespace koravel
