// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/ItemViewer.h"

#include "core/Error.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemChoices.h"
#include "core/store/ItemFields.h"
#include "gui/items/FieldControls.h"
#include "gui/items/FieldGeometry.h"
#include "gui/items/PictureStrip.h"
#include "gui/records/ItemRecordsPanel.h"
#include "gui/widgets/ErrorGuard.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/PictureBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace koravel {
namespace {

const QColor cream(255, 251, 240);
// The captions of the right-hand column end where its controls begin.
const int rightCaption = FieldGeometry::left({FieldPlace::Column::Right, 0}) - 64;

void paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

// The field controls are read-only, frameless and on the tooltip background.
template <typename Control> Control* field(Control* control, const char* name, int left, int top, int width) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, FieldGeometry::height);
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

QLineEdit* textField(QWidget* panel, const ItemField& item, int left, int width) {
    return textField(panel, item.column.data(), left, item.place.top, width);
}

NumericEdit* numberField(QWidget* panel, const ItemField& item, int left, int width) {
    auto* edit = field(new NumericEdit(panel), item.column.data(), left, item.place.top, width);
    edit->setDisplayFormat(item.displayFormat);
    edit->setReadOnly(true);
    edit->setFrame(false);
    // Never focused, so it always shows its display format.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QDateEdit* dateField(QWidget* panel, const ItemField& item, int left, int width) {
    auto* edit = field(new QDateEdit(panel), item.column.data(), left, item.place.top, width);
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumDate(QDate(100, 1, 1));
    return edit;
}

// Disabled so that its list cannot change the shown value; its colours stay those of a field.
QComboBox* listField(QWidget* panel, const ItemField& item, int left, int width) {
    auto* box = field(new QComboBox(panel), item.column.data(), left, item.place.top, width);
    box->setEditable(true);
    box->addItems(*item.choices);
    box->setFrame(false);
    box->setEnabled(false);
    return box;
}

QPlainTextEdit* notesField(QWidget* panel, const ItemField& item, int left, int width) {
    auto* notes = field(new QPlainTextEdit(panel), item.column.data(), left, item.place.top, width);
    notes->resize(width, 193);
    notes->setReadOnly(true);
    notes->setFrameShape(QFrame::NoFrame);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Looking for a word boundary costs Qt the rest of the run at every line of a long text
    // without blanks: a 1 MB note took over a minute to show. Chinese text wraps anywhere anyway.
    notes->setWordWrapMode(QTextOption::WrapAnywhere);
    return notes;
}

void caption(QWidget* panel, const QString& text, int left, int top) {
    auto* label = new QLabel(text, panel);
    label->setGeometry(left, top, 64, 21);
}

// The condition keeps the editor's drop-down list of grades; era and material show as text.
bool shownAsList(const ItemField& item) {
    return item.choices == &ItemChoices::grades();
}

QWidget* fieldControl(QWidget* panel, const ItemField& item) {
    const int left = FieldGeometry::left(item.place);
    const int width = FieldGeometry::width(item.place);
    switch (item.kind()) {
    case FieldKind::Integer:
    case FieldKind::Real:
        return numberField(panel, item, left, width);
    case FieldKind::Date:
        return dateField(panel, item, left, width);
    case FieldKind::Text:
        break;
    }
    if (item.multiLine)
        return notesField(panel, item, left, width);
    if (shownAsList(item))
        return listField(panel, item, left, width);
    return textField(panel, item, left, width);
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
    pictures->setListBackground(cream);
    area->addWidget(pictures);
    body->addWidget(Panel2, 1);
    column->addLayout(body, 1);
    records_ = new ItemRecordsPanel(ItemRecordsPanel::Mode::Viewer, this);
    column->addWidget(records_);

    connect(pictures->pictureBox(), &PictureBox::clicked, this, [this] { Image1Click(); });
}

void Tfcollectshow::buildNameStrip() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    Panel1->setAutoFillBackground(true);
    paint(Panel1, QPalette::Window, cream);
    auto* label = new QLabel(nameCaption(), Panel1);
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
    for (const ItemField& item : itemFields()) {
        caption(Panel3, item.caption, item.place.column == FieldPlace::Column::Right ? rightCaption : 16,
                item.place.top);
        fields_.push_back(fieldControl(Panel3, item));
    }
}

void Tfcollectshow::showRecord(const ItemRecord& record) {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        showFieldValue(fields_[i], itemFields()[i], record,
                       [](QLineEdit* edit, const QString& text) { edit->setText(text); });
}

void Tfcollectshow::showItem(CollectionStore& store, int itemId, const QString& name) {
    if (isVisible())
        hide();
    store_ = &store;
    itemId_ = itemId;
    name_ = name;
    show();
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
        if (store_ == nullptr)
            throw Error(QStringLiteral("藏品展示没有数据库连接"));
        eCollName->setText(name_);
        showRecord(store_->readItem(itemId_).value_or(ItemRecord()));
        pictures->showPictures(*store_, itemId_);
        records_->showRecords(*store_, itemId_);
        Panel3->setVisible(true);
    });
}

void Tfcollectshow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void Tfcollectshow::FormResize() {
    eCollName->resize(width() - 100, eCollName->height());
    QWidget* notes = fields_[notesField()];
    notes->resize(notes->width(), height() - 230 - ItemRecordsPanel::panelHeight);
}

void Tfcollectshow::Image1Click() {
    Panel3->setVisible(Panel3->isHidden());
}

} // namespace koravel
