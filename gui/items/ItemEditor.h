#pragma once

#include "core/store/ItemRecord.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace koravel {

class PictureBox;
class PictureStrip;

class BitButton;
class DatabaseConnection;
class DatabaseQuery;
class NumericEdit;

// The item editor: the record of one item (its twelve fields in collinfo) and, through the
// picture strip in Panel2, its pictures. The caller creates one editor per command, sets
// CollConnection, the caption (which is the mode: addCaption() or editCaption()), eCollName and,
// in edit mode, CollID, runs it modally and reads CollID and eCollName after result 1.
//
// Opening reads the record, or appends a placeholder row when there is none (add mode, or an
// edit whose row has vanished) and takes its ID. Confirming writes the fields the user changed,
// all twelve for a placeholder row, and closes with 1 only when the write succeeded; a failed
// write is shown and the editor stays open. A stored value that a control cannot show as it is
// (a text longer than the typing limit of 100, a date before the year 100, NULL, text in a
// number column) is shown as near as the control can, and kept as stored while that field is
// left alone.
// Closing with any other result (2 for the cancel button, Esc and the close box) deletes the
// new row and its pictures in add mode and closes the connection in either mode.
class TfcollModify : public QDialog {
    Q_OBJECT
public:
    explicit TfcollModify(QWidget* owner = nullptr);
    ~TfcollModify() override;

    static QString addCaption() { return QStringLiteral("添加藏品信息"); }
    static QString editCaption() { return QStringLiteral("修改藏品信息"); }

    // The item the editor works on; 0 while it has no record.
    int CollID = 0;
    // The main window's connection, lent: the editor never frees it.
    DatabaseConnection* CollConnection = nullptr;

    QWidget* Panel1;
    QLabel* Label1;
    QLineEdit* eCollName;
    QWidget* Panel3;
    QLineEdit* CPBH;
    NumericEdit* CPSL;
    QComboBox* CPND;
    QComboBox* CPCZ;
    QLineEdit* CPCC;
    NumericEdit* CPZL;
    QDateEdit* GMSJ;
    NumericEdit* GMJG;
    QComboBox* CPPX;
    NumericEdit* SZJG;
    QLineEdit* GMDD;
    QPlainTextEdit* BZ;
    QWidget* fCollModify;
    BitButton* Modify;
    BitButton* RzBitBtn2;
    // The picture area: the picture box above, the picture strip below.
    QWidget* Panel2;
    // The picture strip filling Panel2: the picture box Image1, the list of pictures and the add
    // and delete buttons.
    PictureStrip* pictures;
    PictureBox* Image1;

    void setVisible(bool visible) override;
    // Every way of closing ends here: the close query runs first, and never refuses.
    void done(int result) override;
    // Esc and the close box: result 2, as the cancel button.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildNameStrip();
    void buildDetails();
    void buildButtonStrip();

    void FormCreate();
    void FormShow();
    void FormResize();
    void ModifyClick();
    void FormCloseQuery(bool& CanClose);

    bool isAddMode() const;
    DatabaseConnection& connection() const;
    void showRecord(const ItemRecord& record);
    ItemRecord enteredRecord() const;

    // The record read, as its controls showed it; nothing for a placeholder row.
    std::optional<ItemRecord> shown_;
    bool framed_ = false;
};

} // namespace koravel
