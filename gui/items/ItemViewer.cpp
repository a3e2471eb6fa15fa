#include "gui/items/ItemViewer.h"

#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/Error.h"
#include "gui/widgets/ErrorGuard.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/PictureBox.h"
#include "core/store/ItemChoices.h"
#include "core/store/ItemRecord.h"
#include "gui/items/PictureStrip.h"
#include "core/store/Statements.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace koravel {
namespace {

const QColor cream(255, 251, 240);
// The right-hand column of fields, as in the item editor: wide enough for "￥12,800.00".
const int rightColumn = 315;
const int rightColumnWidth = 78;
const int rightCaption = rightColumn - 64;

void paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

// The field controls are read-only, frameless and on the tooltip background.
template <typename Control> Control* field(Control* control, const char* name, int left, int top, int width) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, 21);
    const QColor background = QApplication::palette().color(QPalette::ToolTipBase);
    QPalette colours = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, background);
        colours.setColor(group, QPalette::Button, background);
        colours.setColor(group, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
        colours.setColor(group, QPalette::ButtonText, colours.color(QPalette::Active, QPalette::Text));
    }
    control->setPalette(colours);
    return control;
}

QLineEdit* textField(QWidget* panel, const char* name, int left, int top, int width) {
    auto* edit = field(new QLineEdit(panel), name, left, top, width);
    edit->setReadOnly(true);
    edit->setFrame(false);
    return edit;
}

NumericEdit* numberField(QWidget* panel, const char* name, const QString& format, int top) {
    auto* edit = field(new NumericEdit(panel), name, rightColumn, top, rightColumnWidth);
    edit->setDisplayFormat(format);
    edit->setReadOnly(true);
    edit->setFrame(false);
    // Never focused, so it always shows its display format.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

void caption(QWidget* panel, const QString& text, int left, int top) {
    auto* label = new QLabel(text, panel);
    label->setGeometry(left, top, 64, 21);
}

} // namespace

Tfcollectshow::Tfcollectshow(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fcollectshow"));
    setWindowTitle(QStringLiteral("藏品展示"));
    resize(689, 508);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildNameStrip();
    column->addWidget(Panel1);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    buildDetails();
    body->addWidget(Panel3);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    paint(Panel2, QPalette::Window, cream);
    auto* area = new QVBoxLayout(Panel2);
    area->setContentsMargins(0, 0, 0, 0);
    pictures = new PictureStrip(PictureStrip::Mode::Viewer, Panel2);
    paint(pictures->RzListBox1, QPalette::Base, cream);
    Image1 = pictures->Image1;
    area->addWidget(pictures);
    body->addWidget(Panel2, 1);
    column->addLayout(body, 1);

    connect(Image1, &PictureBox::clicked, this, [this] { Image1Click(); });
}

void Tfcollectshow::buildNameStrip() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    Panel1->setAutoFillBackground(true);
    paint(Panel1, QPalette::Window, cream);
    auto* label = new QLabel(QStringLiteral("藏品名称："), Panel1);
    label->setGeometry(32, 20, 62, 16);
    eCollName = new QLineEdit(Panel1);
    eCollName->setObjectName(QStringLiteral("eCollName"));
    eCollName->setGeometry(94, 12, 347, 28);
    eCollName->setReadOnly(true);
    eCollName->setFrame(false);
    paint(eCollName, QPalette::Base, cream);
    QFont bold = eCollName->font();
    bold.setBold(true);
    bold.setPixelSize(20);
    eCollName->setFont(bold);
}

void Tfcollectshow::buildDetails() {
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(401);

    const int left = 16;
    const int right = rightCaption;
    caption(Panel3, QStringLiteral("藏品编号："), left, 12);
    CPBH = textField(Panel3, "CPBH", 80, 12, 161);
    caption(Panel3, QStringLiteral("藏品数量："), right, 12);
    CPSL = numberField(Panel3, "CPSL", QStringLiteral(",0 件;(,0)"), 12);
    caption(Panel3, QStringLiteral("藏品年代："), left, 37);
    CPND = textField(Panel3, "CPND", 80, 37, 161);
    caption(Panel3, QStringLiteral("藏品材质："), right, 37);
    CPCZ = textField(Panel3, "CPCZ", rightColumn, 37, rightColumnWidth);
    caption(Panel3, QStringLiteral("藏品尺寸："), left, 62);
    CPCC = textField(Panel3, "CPCC", 80, 62, 161);
    caption(Panel3, QStringLiteral("藏品重量："), right, 62);
    CPZL = numberField(Panel3, "CPZL", QStringLiteral(",0.00 kg;(,0)"), 62);
    caption(Panel3, QStringLiteral("购买时间："), left, 88);
    GMSJ = field(new QDateEdit(Panel3), "GMSJ", 80, 88, 161);
    GMSJ->setReadOnly(true);
    GMSJ->setFrame(false);
    GMSJ->setButtonSymbols(QAbstractSpinBox::NoButtons);
    GMSJ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    GMSJ->setMinimumDate(QDate(100, 1, 1));
    caption(Panel3, QStringLiteral("购买价格："), right, 88);
    GMJG = numberField(Panel3, "GMJG", QStringLiteral(",￥0.00;(,0.00)"), 88);
    caption(Panel3, QStringLiteral("藏品品相："), left, 114);
    // Disabled so that its list cannot change the shown value; its colours stay those of a field.
    CPPX = field(new QComboBox(Panel3), "CPPX", 80, 114, 161);
    CPPX->setEditable(true);
    CPPX->addItems(ItemChoices::grades());
    CPPX->setFrame(false);
    CPPX->setEnabled(false);
    caption(Panel3, QStringLiteral("市值价格："), right, 113);
    SZJG = numberField(Panel3, "SZJG", QStringLiteral(",￥0.00;(,0.00)"), 113);
    caption(Panel3, QStringLiteral("购买地点："), left, 140);
    GMDD = textField(Panel3, "GMDD", 80, 140, 313);
    caption(Panel3, QStringLiteral("相关备注："), left, 168);
    BZ = field(new QPlainTextEdit(Panel3), "BZ", 80, 168, 313);
    BZ->resize(313, 193);
    BZ->setReadOnly(true);
    BZ->setFrameShape(QFrame::NoFrame);
    BZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Looking for a word boundary costs Qt the rest of the run at every line of a long text
    // without blanks: a 1 MB note took over a minute to show. Chinese text wraps anywhere anyway.
    BZ->setWordWrapMode(QTextOption::WrapAnywhere);
}

void Tfcollectshow::showRecord(const ItemRecord& record) {
    CPBH->setText(record.CPBH);
    CPSL->setValue(record.CPSL);
    CPND->setText(record.CPND);
    CPCZ->setText(record.CPCZ);
    CPCC->setText(record.CPCC);
    CPZL->setValue(record.CPZL);
    GMSJ->setDate(record.GMSJ);
    GMJG->setValue(record.GMJG);
    CPPX->setEditText(record.CPPX);
    SZJG->setValue(record.SZJG);
    GMDD->setText(record.GMDD);
    BZ->setPlainText(record.BZ);
}

void Tfcollectshow::setVisible(bool visible) {
    const bool showing = visible && isHidden();
    QWidget::setVisible(visible);
    // Loaded once the viewer is laid out, so that pictures are decoded for the box's real size.
    if (showing)
        FormShow();
}

void Tfcollectshow::FormShow() {
    guard([this] {
        if (CollConnection == nullptr)
            throw Error(QStringLiteral("藏品展示没有数据库连接"));
        {
            DatabaseQuery query(*CollConnection);
            Statements::itemRead(query, CollID);
            query.open();
            eCollName->setText(CollName);
            // A missing row is no error: every read then gives the empty value.
            showRecord(ItemRecord::read(query));
        }
        pictures->setConnection(CollConnection);
        pictures->setCollID(CollID);
        pictures->refreshpiclist();
        Panel3->setVisible(true);
    });
}

void Tfcollectshow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void Tfcollectshow::FormResize() {
    eCollName->resize(width() - 100, eCollName->height());
    BZ->resize(BZ->width(), height() - 230);
}

void Tfcollectshow::Image1Click() {
    Panel3->setVisible(Panel3->isHidden());
}

} // namespace koravel
