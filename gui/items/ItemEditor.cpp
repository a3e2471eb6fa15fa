#include "gui/items/ItemEditor.h"

#include "gui/widgets/BitButton.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/Error.h"
#include "gui/widgets/ErrorGuard.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/NumericEdit.h"
#include "core/store/ItemChoices.h"
#include "core/store/ItemRecord.h"
#include "gui/items/PictureStrip.h"
#include "core/store/Statements.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace koravel {
namespace {

// The outer size the editor opens with; its frame, where the window system has one, is part of it.
const QSize initialOuterSize(719, 547);
const int textLimit = 100;
// The right-hand column starts 13 pixels further left than the 8-point layout it comes from, and
// ends where that did: an amount such as "￥12,800.00" needs the width in today's fonts.
const int rightColumn = 315;
const int rightColumnWidth = 78;

void fill(QWidget* panel, const QColor& colour) {
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

template <typename Control>
Control* placed(Control* control, const char* name, int left, int top, int width) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, 21);
    return control;
}

// The limit is for typing: a longer text from the file is shown whole and can be shortened,
// but not made longer than it is.
void limitTyping(QLineEdit* edit) {
    edit->setMaxLength(std::max(textLimit, static_cast<int>(edit->text().size())));
}

void showText(QLineEdit* edit, const QString& text) {
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(text);
    limitTyping(edit);
}

QLineEdit* textEdit(QWidget* panel, const char* name, int left, int top, int width) {
    auto* edit = placed(new QLineEdit(panel), name, left, top, width);
    edit->setMaxLength(textLimit);
    return edit;
}

NumericEdit* numericEdit(QWidget* panel, const char* name, int left, int top, const QString& format,
                         bool integersOnly = false) {
    auto* edit = placed(new NumericEdit(panel), name, left, top, rightColumnWidth);
    edit->setIntegersOnly(integersOnly);
    edit->setDisplayFormat(format);
    return edit;
}

QComboBox* choiceBox(QWidget* panel, const char* name, int left, int top, int width,
                     const QStringList& choices) {
    auto* box = placed(new QComboBox(panel), name, left, top, width);
    box->setEditable(true);
    // The lists only offer values: a typed one is saved, never added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(choices);
    box->setCurrentIndex(0);
    return box;
}

// A caption on the line of its control, ending just before the control.
void caption(QWidget* panel, const QString& text, const QWidget* control) {
    auto* label = new QLabel(text, panel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(control->x() - 68, control->y(), 66, 21);
}

} // namespace

TfcollModify::TfcollModify(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fcollModify"));
    setSizeGripEnabled(true);
    resize(initialOuterSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildNameStrip();
    column->addWidget(Panel1);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    buildDetails();
    middle->addWidget(Panel3);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    fill(Panel2, Qt::white);
    auto* pictureArea = new QVBoxLayout(Panel2);
    pictureArea->setContentsMargins(0, 0, 0, 0);
    pictureArea->setSpacing(0);
    pictures = new PictureStrip(PictureStrip::Mode::Editor, Panel2);
    Image1 = pictures->Image1;
    pictureArea->addWidget(pictures);
    middle->addWidget(Panel2, 1);
    column->addLayout(middle, 1);
    buildButtonStrip();
    column->addWidget(fCollModify);

    setTabOrder(eCollName, CPBH);
    QWidget* previous = CPBH;
    for (QWidget* next : std::initializer_list<QWidget*>{CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, CPPX, SZJG,
                                                         GMDD, BZ, Modify, RzBitBtn2}) {
        setTabOrder(previous, next);
        previous = next;
    }

    FormCreate();
    FormResize();
}

TfcollModify::~TfcollModify() = default;

void TfcollModify::buildNameStrip() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    fill(Panel1, Qt::white);
    Label1 = new QLabel(QStringLiteral("藏品名称："), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(32, 20);
    Label1->adjustSize();
    eCollName = new QLineEdit(Panel1);
    eCollName->setObjectName(QStringLiteral("eCollName"));
    eCollName->setGeometry(94, 12, 593, 28);
    // The caller sets the name before the editor is shown, which is when the limit starts.
    eCollName->setMaxLength(std::numeric_limits<int>::max());
    QFont font = eCollName->font();
    font.setPixelSize(20);
    font.setBold(true);
    eCollName->setFont(font);
    eCollName->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; background: white; }"));
}

void TfcollModify::buildDetails() {
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(401);
    fill(Panel3, QColor(0xF7, 0xF7, 0xF7));
    // Flat, thin-framed edits: the narrow number fields need every pixel for their amounts.
    Panel3->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; background: white; padding: 0 1px; }"));

    CPBH = textEdit(Panel3, "CPBH", 80, 12, 161);
    CPSL = numericEdit(Panel3, "CPSL", rightColumn, 12, QStringLiteral(",0 件;(,0)"), true);
    CPND = choiceBox(Panel3, "CPND", 80, 37, 161, ItemChoices::eras());
    CPCZ = choiceBox(Panel3, "CPCZ", rightColumn, 37, rightColumnWidth + 3, ItemChoices::materials());
    CPCC = textEdit(Panel3, "CPCC", 80, 62, 161);
    CPZL = numericEdit(Panel3, "CPZL", rightColumn, 62, QStringLiteral(",0.00 kg;(,0)"));
    GMSJ = placed(new QDateEdit(Panel3), "GMSJ", 80, 88, 161);
    GMSJ->setCalendarPopup(true);
    GMSJ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Qt's default floor is 1752-09-14; an older stored date would be shown as that day.
    GMSJ->setMinimumDate(QDate(100, 1, 1));
    GMJG = numericEdit(Panel3, "GMJG", rightColumn, 88, QStringLiteral(",￥0.00;(,0.00)"));
    CPPX = choiceBox(Panel3, "CPPX", 80, 114, 161, ItemChoices::grades());
    SZJG = numericEdit(Panel3, "SZJG", rightColumn, 113, QStringLiteral(",￥0.00;(,0.00)"));
    GMDD = textEdit(Panel3, "GMDD", 80, 140, 313);
    BZ = new QPlainTextEdit(Panel3);
    BZ->setObjectName(QStringLiteral("BZ"));
    BZ->setGeometry(80, 168, 313, 193);
    BZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BZ->setTabChangesFocus(true);
    // As in the viewer: a long note without blanks would otherwise take minutes to lay out.
    BZ->setWordWrapMode(QTextOption::WrapAnywhere);

    caption(Panel3, QStringLiteral("藏品编号："), CPBH);
    caption(Panel3, QStringLiteral("藏品数量："), CPSL);
    caption(Panel3, QStringLiteral("藏品年代："), CPND);
    caption(Panel3, QStringLiteral("藏品材质："), CPCZ);
    caption(Panel3, QStringLiteral("藏品尺寸："), CPCC);
    caption(Panel3, QStringLiteral("藏品重量："), CPZL);
    caption(Panel3, QStringLiteral("购买时间："), GMSJ);
    caption(Panel3, QStringLiteral("购买价格："), GMJG);
    caption(Panel3, QStringLiteral("藏品品相："), CPPX);
    caption(Panel3, QStringLiteral("市值价格："), SZJG);
    caption(Panel3, QStringLiteral("购买地点："), GMDD);
    caption(Panel3, QStringLiteral("相关备注："), BZ);
}

void TfcollModify::buildButtonStrip() {
    fCollModify = new QWidget(this);
    fCollModify->setObjectName(QStringLiteral("fCollModify"));
    fCollModify->setFixedHeight(52);

    Modify = new BitButton("Modify", QStringLiteral("修    改"),
                           style()->standardIcon(QStyle::SP_DialogApplyButton), QRect(24, 16, 121, 25),
                           fCollModify);
    Modify->setDefault(true);
    // The confirm button closes the editor itself, with 1, once the record is written: a write
    // that fails must leave the editor open. So it has no modal result of its own.
    Modify->setModalResult(0);
    connect(Modify, &QAbstractButton::clicked, this, [this] { guard([this] { ModifyClick(); }); });

    RzBitBtn2 = new BitButton("RzBitBtn2", QStringLiteral("取    消"),
                              style()->standardIcon(QStyle::SP_DialogCancelButton), QRect(152, 16, 121, 25),
                              fCollModify);
    RzBitBtn2->setModalResult(2);
}

void TfcollModify::FormCreate() {
    CollID = 0;
    GMSJ->setDate(QDate::currentDate());
}

void TfcollModify::setVisible(bool visible) {
    if (visible && !isVisible()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        guard([this] { FormShow(); });
        limitTyping(eCollName);
    }
    QDialog::setVisible(visible);
}

void TfcollModify::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once the window system tells the frame, the outer size is made what it should be.
    if (framed_ || windowHandle() == nullptr)
        return;
    framed_ = true;
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull() && size() == initialOuterSize)
        resize(initialOuterSize.shrunkBy(frame));
}

void TfcollModify::FormShow() {
    DatabaseQuery query(connection());
    Statements::itemRead(query, CollID);
    query.open();
    if (query.recordCount() == 0 && windowTitle() == editCaption()) {
        MessageBox::message(QStringLiteral("抱歉，用户数据受损，请重新添加相关信息；"));
        CollID = 0;
    }
    if (CollID > 0) {
        showRecord(ItemRecord::read(query));
        shown_ = enteredRecord();
    }
    if (CollID == 0)
        CollID = Statements::itemPlaceholder(query);
    pictures->setConnection(CollConnection);
    pictures->setCollID(CollID);
    pictures->refreshpiclist();
}

void TfcollModify::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfcollModify::FormResize() {
    const QSize outer = frameGeometry().size();
    eCollName->resize(std::max(0, outer.width() - 120), eCollName->height());
    BZ->resize(BZ->width(), std::max(0, outer.height() - 310));
}

void TfcollModify::ModifyClick() {
    DatabaseQuery query(connection());
    Statements::itemWrite(query, CollID);
    query.open();
    // Editing an empty result would store a new row the editor knows nothing of.
    if (query.recordCount() == 0)
        throw Error(QStringLiteral("藏品记录不在数据库中，无法保存"));
    query.edit();
    enteredRecord().write(query, shown_ ? &*shown_ : nullptr);
    query.post();
    MessageBox::message(QStringLiteral("成功") + windowTitle());
    done(1);
}

void TfcollModify::reject() {
    done(2);
}

void TfcollModify::done(int result) {
    setResult(result);
    bool canClose = true;
    guard([this, &canClose] { FormCloseQuery(canClose); });
    QDialog::done(result);
}

void TfcollModify::FormCloseQuery(bool&) {
    if (result() == 1)
        return;
    if (isAddMode()) {
        DatabaseQuery query(connection());
        Statements::itemDelete(query, CollID);
        query.execute();
        // The previews are found through the item's pictures, so they go first; on a database
        // made before previews existed the table appears here, empty.
        Statements::previewTableCreate(query);
        query.execute();
        Statements::itemPreviewsDelete(query, CollID);
        query.execute();
        Statements::itemPicturesDelete(query, CollID);
        query.execute();
    }
    connection().close();
}

bool TfcollModify::isAddMode() const {
    return windowTitle() == addCaption();
}

DatabaseConnection& TfcollModify::connection() const {
    if (CollConnection == nullptr)
        throw Error(QStringLiteral("藏品编辑窗口没有数据库连接"));
    return *CollConnection;
}

void TfcollModify::showRecord(const ItemRecord& record) {
    showText(CPBH, record.CPBH);
    CPSL->setValue(record.CPSL);
    CPND->setCurrentText(record.CPND);
    CPCZ->setCurrentText(record.CPCZ);
    showText(CPCC, record.CPCC);
    CPZL->setValue(record.CPZL);
    GMSJ->setDate(record.GMSJ);
    GMJG->setValue(record.GMJG);
    CPPX->setCurrentText(record.CPPX);
    SZJG->setValue(record.SZJG);
    showText(GMDD, record.GMDD);
    BZ->setPlainText(record.BZ);
}

ItemRecord TfcollModify::enteredRecord() const {
    return {CPBH->text(),        static_cast<int>(std::lround(CPSL->value())),
            CPND->currentText(), CPCZ->currentText(),
            CPCC->text(),        CPZL->value(),
            GMSJ->date(),        GMJG->value(),
            CPPX->currentText(), SZJG->value(),
            GMDD->text(),        BZ->toPlainText()};
}

} // namespace koravel
