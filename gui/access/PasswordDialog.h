#pragma once

#include "core/access/PasswordKey.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>

namespace koravel {

class BitButton;

// The password dialog: stores the code of a new access password, which counts from the next
// login. The current password is not asked for. Every showing starts with both edits empty.
class Tfchangepas : public QDialog {
    Q_OBJECT
public:
    // The modal result of every way the dialog closes, a stored change included.
    static constexpr int CancelResult = 2;

    struct Settings {
        // Database.dat, where the code of the access password is kept.
        QString databasePath;
        // The key file the codes are made under.
        QString keyPath = PasswordKey::besideProgramPath();
    };

    explicit Tfchangepas(Settings settings, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* pass;
    QLineEdit* repass;
    BitButton* RzBitBtn1;
    BitButton* RzBitBtn2;
    QList<QIcon> ImageList1;
    DatabaseConnection ADOConnection1;
    DatabaseQuery ADOQuery1;

    void setVisible(bool visible) override;
    // Esc and the close box end the dialog like the cancel button.
    void reject() override;

private:
    void RzBitBtn1Click();
    void storeCode(const QString& code);

    QString keyPath_;
};

} // namespace koravel
