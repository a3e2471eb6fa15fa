// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/access/PasswordKey.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPixmap>

class QLabel;
class QLineEdit;

namespace koravel {

class BitButton;
class CollectionStore;

// The login dialog: asks for the access password before the main window first appears. It is
// closed either way with ModalResult::Cancel, so the caller reads accessGranted(), not exec().
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    struct Settings {
        // The program's emblem, shown at the top left.
        QPixmap logo;
        // The key file the codes were made under.
        QString keyPath = PasswordKey::besideProgramPath();
    };

    // `store` (lent) keeps the code of the access password.
    LoginDialog(CollectionStore& store, Settings settings, QWidget* parent = nullptr);

    // True once a typed password matched the stored code; never set back.
    bool accessGranted() const { return accessGranted_; }

    // Esc and the close box end the dialog like the cancel button.
    void reject() override;

private:
    // The rows (emblem, password, buttons) at the spacing the dialog was drawn with.
    void layOutControls();
    void logIn();

    CollectionStore& store_;
    QString keyPath_;
    bool accessGranted_ = false;
    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label1;
    QLineEdit* pass;
    BitButton* RzBitBtn1;
    BitButton* RzBitBtn2;
    QList<QIcon> ImageList1;
};

} // namespace koravel
