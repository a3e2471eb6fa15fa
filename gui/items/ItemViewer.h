#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

namespace koravel {

class DatabaseConnection;
class NumericEdit;
struct ItemRecord;
class PictureBox;
class PictureStrip;

// The item viewer: the name, the twelve fields and the pictures of one item, all read-only. One
// instance lives for the whole run; the main window places it in its right-hand pane and shows
// it again for every item that gets the focus. Every showing reads the item afresh; closing it
// only hides it. Without a parent it is a borderless window.
class Tfcollectshow : public QWidget {
    Q_OBJECT
public:
    explicit Tfcollectshow(QWidget* parent = nullptr);

    // What the next showing shows; set by the caller before each showing.
    QString CollName;
    DatabaseConnection* CollConnection = nullptr;
    int CollID = 0;

    void setVisible(bool visible) override;

    QWidget* Panel1;
    QLineEdit* eCollName;
    QWidget* Panel3;
    QLineEdit* CPBH;
    NumericEdit* CPSL;
    QLineEdit* CPND;
    QLineEdit* CPCZ;
    QLineEdit* CPCC;
    NumericEdit* CPZL;
    QDateEdit* GMSJ;
    NumericEdit* GMJG;
    QComboBox* CPPX;
    NumericEdit* SZJG;
    QLineEdit* GMDD;
    QPlainTextEdit* BZ;
    QWidget* Panel2;
    PictureStrip* pictures;
    PictureBox* Image1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNameStrip();
    void buildDetails();
    void FormShow();
    void FormResize();
    void Image1Click();
    void showRecord(const ItemRecord& record);
};

} // namespace koravel
