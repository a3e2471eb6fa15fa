// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/access/PasswordDialog.h"

#include "core/access/Crypt.h"
#include "core/store/CollectionStore.h"
#include "core/text/Gbk.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/application/ModalResult.h"
#include "gui/widgets/BitButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace koravel {
namespace {

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(121, 19);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel* editCaption(QWidget* parent, const char* name, const QString& text, QLineEdit* edit) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(edit);
    return label;
}

} // namespace

PasswordDialog::PasswordDialog(CollectionStore& store, Settings settings, QWidget* parent)
    : QDialog(parent), store_(store), keyPath_(std::move(settings.keyPath)) {
    setObjectName(QStringLiteral("fchangepas"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(215, 107);
    ImageList1 = {style()->standardIcon(QStyle::SP_DialogApplyButton),
                  style()->standardIcon(QStyle::SP_DialogCancelButton)};

    pass = passwordEdit(this, "pass");
    repass = passwordEdit(this, "repass");
    Label1 = editCaption(this, "Label1", QStringLiteral("访问密码："), pass);
    Label2 = editCaption(this, "Label2", QStringLiteral("确认密码："), repass);

    RzBitBtn1 = new BitButton("RzBitBtn1", QStringLiteral("修   改"), ImageList1[0], QSize(75, 25), this);
    RzBitBtn1->setDefault(true);

    RzBitBtn2 = new BitButton("RzBitBtn2", QStringLiteral("取   消"), ImageList1[1], QSize(75, 25), this);
    RzBitBtn2->setModalResult(ModalResult::Cancel);

    layOutControls();

    // The confirmation edit comes last in the tab order, after the buttons; kept as users know it.
    setTabOrder(pass, RzBitBtn1);
    setTabOrder(RzBitBtn1, RzBitBtn2);
    setTabOrder(RzBitBtn2, repass);
    pass->setFocus();

    connect(RzBitBtn1, &QAbstractButton::clicked, this, [this] { guard([this] { changePassword(); }); });
}

void PasswordDialog::setVisible(bool visible) {
    // The hidden text of the last change would otherwise be typed onto: the password stored
    // would be the old one and the new one together.
    if (visible && !isVisible()) {
        pass->clear();
        repass->clear();
        pass->setFocus();
    }
    QDialog::setVisible(visible);
}

void PasswordDialog::layOutControls() {
    // Each caption stands level with its edit, whatever the line height of the font.
    auto* entries = new QGridLayout;
    entries->setHorizontalSpacing(0);
    entries->setVerticalSpacing(5);
    entries->setColumnStretch(0, 1);
    entries->addWidget(Label1, 0, 0);
    entries->addWidget(pass, 0, 1);
    entries->addWidget(Label2, 1, 0);
    entries->addWidget(repass, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(29);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    buttons->addStretch(1);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(16, 9, 14, 0);
    rows->setSpacing(12);
    rows->addLayout(entries);
    rows->addLayout(buttons);
    rows->addStretch(1);
}

void PasswordDialog::reject() {
    done(ModalResult::Cancel);
}

void PasswordDialog::changePassword() {
    if (pass->text() != repass->text()) {
        MessageBox::message(QStringLiteral("两次密码输入不一致"));
        return;
    }
    // Such a character would be stored as "?" and so match every other one GBK lacks.
    if (!Gbk::canEncode(pass->text())) {
        MessageBox::message(QStringLiteral("密码中有 GBK 编码以外的字符，无法保存，请换用其他字符"));
        return;
    }
    store_.setPasswordCode(EncodePassword(pass->text(), PasswordKey::fromFile(keyPath_)));
    MessageBox::message(QStringLiteral("密码修改成功，下次登录请使用您本次设置的密码"));
    close();
}

} // namespace koravel
