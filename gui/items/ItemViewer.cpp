// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/ItemViewer.h"

#include "core/Error.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemFields.h"
#include "gui/application/CachedScrollBarStyle.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/items/FieldControls.h"
#include "gui/items/FieldGrid.h"
#include "gui/items/PictureStrip.h"
#include "gui/items/WholeText.h"
#include "gui/records/ItemRecordsPanel.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/PictureBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Builds the item viewer once, in the constructor, and refills the same controls at each showing.
// showItem() only remembers the store, the ID and the name; the loading hangs on show(), which
// reaches setVisible() and from there showStoredItem(), so a new item is read only when the viewer
// goes from hidden to shown. The field controls lie in fields_ in the order of itemFields(), and
// filling and masking pair the two by index. Clicking the picture folds the fields away, and the
// next item loaded brings them back.
const QColor cream(255, 251, 240);
// The width the viewer is laid out for; the main window's pane is usually narrower.
const int startWidth = 689;

// Works on a copy of the widget's palette and sets it back. Setting a role without naming a group
// colours all three groups, so the widget looks the same active, inactive or disabled.
void paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

// The field controls are read-only, frameless and on the tooltip background.
template <typename Control> Control* field(Control* control, const ItemField& item) {
    control->setObjectName(item.column);
    const QColor background = QApplication::palette().color(QPalette::ToolTipBase);
    QPalette colours = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, background);
        colours.setColor(group, QPalette::Button, background);
        // The active group's text colour goes to the other groups too, so that an inactive or
        // disabled field is not greyed. It is read from Active on every pass, which stays
        // unchanged by the loop.
        colours.setColor(group, QPalette::Text, colours.color(QPalette::Active, QPalette::Text));
        colours.setColor(group, QPalette::ButtonText, colours.color(QPalette::Active, QPalette::Text));
    }
    control->setPalette(colours);
    return control;
}

QLineEdit* textField(QWidget* panel, const ItemField& item) {
    auto* edit = field(new QLineEdit(panel), item);
    edit->setReadOnly(true);
    edit->setFrame(false);
    tipWholeText(edit);
    return edit;
}

NumericEdit* numberField(QWidget* panel, const ItemField& item) {
    auto* edit = field(new NumericEdit(panel), item);
    edit->setDisplayFormat(item.displayFormat);
    edit->setReadOnly(true);
    edit->setFrame(false);
    // Never focused, so it always shows its display format.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QDateEdit* dateField(QWidget* panel, const ItemField& item) {
    auto* edit = field(new QDateEdit(panel), item);
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Without this, QDateEdit stops at its own default minimum, 1752-09-14, and a stored
    // 1700-05-01 would show as that day instead.
    edit->setMinimumDate(QDate(100, 1, 1));
    return edit;
}

QPlainTextEdit* notesField(QWidget* panel, const ItemField& item) {
    auto* notes = field(new QPlainTextEdit(panel), item);
    notes->setReadOnly(true);
    notes->setFrameShape(QFrame::NoFrame);
    // A bar that is there from the start keeps the text width, and so the line breaks, independent
    // of how long the note is.
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CachedScrollBarStyle::apply(notes);
    // Looking for a word boundary costs Qt the rest of the run at every line of a long text
    // without blanks: a 1 MB note took over a minute to show. Chinese text wraps anywhere anyway.
    notes->setWordWrapMode(QTextOption::WrapAnywhere);
    return notes;
}

// Every text, the condition, era and material with their lists too, shows as plain text here:
// nothing in the viewer can be chosen.
QWidget* fieldControl(QWidget* panel, const ItemField& item) {
    // The kind decides first, and multiLine counts for texts alone. Both number kinds must give a
    // NumericEdit: the masking in buildDetails() casts the amount fields to it unchecked.
    switch (item.kind()) {
    case FieldKind::Integer:
    case FieldKind::Real:
        return numberField(panel, item);
    case FieldKind::Date:
        return dateField(panel, item);
    case FieldKind::Text:
        break;
    }
    if (item.multiLine)
        return notesField(panel, item);
    return textField(panel, item);
}

} // namespace

// The order matters: buildNameStrip() and buildDetails() create Panel1 and Panel3, which can be
// placed in the layouts only afterwards. The frameless hint has an effect only when there is no
// parent and the viewer is a window of its own.
ItemViewer::ItemViewer(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fcollectshow"));
    setWindowTitle(QStringLiteral("藏品展示"));
    resize(startWidth, 508);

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
    // The stretch of 1 gives the picture area all the width that Panel3, being of fixed width,
    // leaves; with Panel3 hidden it gets the whole row.
    body->addWidget(Panel2, 1);
    column->addLayout(body, 1);
    records_ = new ItemRecordsPanel(ItemRecordsPanel::Mode::Viewer, this);
    column->addWidget(records_);

    connect(pictures->pictureBox(), &PictureBox::clicked, this, [this] { toggleFields(); });
}

void ItemViewer::buildNameStrip() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The height is the sum of the parts: margins of 12 above and 9 below around the name's 28
    // make 49. Changing one of them means changing the others.
    Panel1->setFixedHeight(49);
    Panel1->setAutoFillBackground(true);
    paint(Panel1, QPalette::Window, cream);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(32, 12, 6, 9);
    row->setSpacing(0);
    auto* label = new QLabel(nameCaption(), Panel1);
    label->setFixedWidth(62);
    row->addWidget(label);
    eCollName = new QLineEdit(Panel1);
    eCollName->setObjectName(QStringLiteral("eCollName"));
    eCollName->setFixedHeight(28);
    eCollName->setReadOnly(true);
    eCollName->setFrame(false);
    paint(eCollName, QPalette::Base, cream);
    QFont bold = eCollName->font();
    bold.setBold(true);
    bold.setPixelSize(20);
    eCollName->setFont(bold);
    tipWholeText(eCollName);
    row->addWidget(eCollName, 1);
}

void ItemViewer::buildDetails() {
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(FieldGrid::startingWidth);
    // The only place that fills fields_, one control for each entry of itemFields(). showRecord()
    // and the masking rely on the equal length and order.
    for (const ItemField& item : itemFields())
        fields_.push_back(fieldControl(Panel3, item));
    FieldGrid::build(Panel3, fields_,
                     {.margins = QMargins(16, 12, 8, 13),
                      .columnGap = 10,
                      .captionWidth = 64,
                      .captionAlignment = Qt::AlignLeft | Qt::AlignVCenter});
    // Amounts are hidden from guests here; the editor shows them to the owner.
    const auto maskAmounts = [this] {
        const QString mask = HiddenAmounts::instance().hidden() ? HiddenAmounts::mask() : QString();
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (isAmount(itemFields()[i]))
                static_cast<NumericEdit*>(fields_[i])->setMask(mask);
    };
    // Applied once by hand, since the signal tells only of later changes. With the viewer as the
    // connection's context, the lambda is dropped when the viewer is destroyed and never touches
    // dead controls.
    maskAmounts();
    connect(&HiddenAmounts::instance(), &HiddenAmounts::changed, this, maskAmounts);
}

void ItemViewer::showRecord(const ItemRecord& record) {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        showFieldValue(fields_[i], itemFields()[i], record,
                       [](QLineEdit* edit, const QString& text) { showFromStart(edit, text); });
}

void ItemViewer::setCatalogue(std::function<XmlNode()> topLevel) {
    pictures->setCatalogue(std::move(topLevel));
}

// Hiding comes first because setVisible() loads only on a change from hidden to shown; a bare
// show() on a visible viewer would leave the previous item standing. The three members must be set
// before show(), which reads them during the call.
void ItemViewer::showItem(CollectionStore& store, int itemId, const QString& name) {
    if (isVisible())
        hide();
    store_ = &store;
    itemId_ = itemId;
    name_ = name;
    show();
}

void ItemViewer::setVisible(bool visible) {
    // Asked before the base call, after which isHidden() would already be false and nothing would
    // load.
    const bool showing = visible && isHidden();
    QWidget::setVisible(visible);
    // Loaded once the viewer is laid out, so that pictures are decoded for the box's real size.
    if (showing)
        showStoredItem();
}

void ItemViewer::showStoredItem() {
    guard([this] {
        if (store_ == nullptr)
            throw Error(QStringLiteral("藏品展示没有数据库连接"));
        showFromStart(eCollName, name_);
        showRecord(store_->readItem(itemId_).value_or(ItemRecord()));
        pictures->showPictures(*store_, itemId_);
        records_->showRecords(*store_, itemId_);
        // Undoes a toggleFields() from the item before, so that each item loaded starts with its
        // fields in view.
        Panel3->setVisible(true);
    });
}

void ItemViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitFieldsToWidth();
}

// Panel3 has a fixed width, so the layout will not adapt it by itself; it is set anew from the
// viewer's current width at every resize.
void ItemViewer::fitFieldsToWidth() {
    Panel3->setFixedWidth(FieldGrid::panelWidth(width(), startWidth));
}

void ItemViewer::toggleFields() {
    // isHidden() tells the panel's own state, whatever its parents' visibility, so each click
    // flips exactly what the last one set.
    Panel3->setVisible(Panel3->isHidden());
}

} // namespace koravel
