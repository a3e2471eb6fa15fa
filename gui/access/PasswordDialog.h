// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/access/PasswordKey.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class QLabel;
class QLineEdit;

namespace koravel {

class BitButton;
class CollectionStore;

// The password dialog: stores the code of a new access password, which counts from the next
// login. The current password is not asked for. Every showing starts with both edits empty.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    struct Settings {
        // The key file the codes are made under.
        QString keyPath = PasswordKey::besideProgramPath();
    };

    // `store` (lent) keeps the code of the access password. Every way the dialog closes, a
    // stored change included, gives ModalResult::Cancel.
    PasswordDialog(CollectionStore& store, Settings settings, QWidget* parent = nullptr);

    void setVisible(bool visible) override;
    // Esc and the close box end the dialog like the cancel button.
    void reject() override;

private:
    // The two entries with their captions, and the buttons under them.
    void layOutControls();
    void changePassword();

    CollectionStore& store_;
    QString keyPath_;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* pass;
    QLineEdit* repass;
    BitButton* RzBitBtn1;
    BitButton* RzBitBtn2;
    QList<QIcon> ImageList1;
};

} // namespace koravel
