#pragma once

#include "core/access/PasswordKey.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPixmap>

namespace koravel {

class BitButton;

// The login dialog: asks for the access password before the main window first appears. It is
// closed either way with the modal result Cancel, so the caller reads AccessGranted, not exec().
class TfLogin : public QDialog {
    Q_OBJECT
public:
    // The modal result of every way the dialog closes, the right password included.
    static constexpr int CancelResult = 2;

    struct Settings {
        // Database.dat, where the code of the access password is kept.
        QString databasePath;
        // The program's emblem, shown at the top left.
        QPixmap logo;
        // The key file the codes were made under.
        QString keyPath = PasswordKey::besideProgramPath();
    };

    explicit TfLogin(Settings settings, QWidget* parent = nullptr);

    // True once a typed password matched the stored code; never set back.
    bool AccessGranted = false;

    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label1;
    QLineEdit* pass;
    BitButton* RzBitBtn1;
    BitButton* RzBitBtn2;
    QList<QIcon> ImageList1;
    DatabaseConnection ADOConnection1;
    DatabaseQuery ADOQuery1;

    // Esc and the close box end the dialog like the cancel button.
    void reject() override;

private:
    void FormCreate();
    void RzBitBtn1Click();

    QString keyPath_;
};

} // namespace koravel
