// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/ItemEditor.h"

#include "core/database/Transaction.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemFields.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/application/ModalResult.h"
#include "gui/application/ScreenFit.h"
#include "gui/items/FieldControls.h"
#include "gui/items/FieldGrid.h"
#include "gui/items/PictureStrip.h"
#include "gui/items/RecentValues.h"
#include "gui/items/WholeText.h"
#include "gui/records/ItemRecordsPanel.h"
#include "gui/widgets/BitButton.h"
#include "gui/widgets/DateEdit.h"
#include "gui/widgets/NumericEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace koravel {
namespace {

// The outer size the editor opens with; its frame, where the window system has one, is part of it.
const QSize initialOuterSize(719, 547 + ItemRecordsPanel::panelHeight);
// The typing limit of the name, as of the single-line fields.
const int nameLimit = 100;

// A child widget leaves its background to its parent unless auto-fill is on; the palette's colour
// alone would not show.
void fill(QWidget* panel, const QColor& colour) {
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

// The control is named after the field's column. The constructor finds SZJG and CPPX by these
// names, and the recent values are kept under them.
template <typename Control> Control* named(Control* control, const ItemField& item) {
    control->setObjectName(item.column);
    return control;
}

// The limit is for typing: a longer text from the file is shown whole and can be shortened,
// but not made longer than it is.
void limitTyping(QLineEdit* edit, int limit) {
    // With a limit of 100, a text of 130 characters sets the limit to 130 and one of 20 sets it to
    // 100.
    edit->setMaxLength(std::max(limit, static_cast<int>(edit->text().size())));
}

void showText(QLineEdit* edit, const QString& text, int limit) {
    // The limit is lifted first, because a line edit cuts a text it is given to its present limit:
    // a long stored value would be shortened just by being shown, and then saved that way.
    edit->setMaxLength(std::numeric_limits<int>::max());
    showFromStart(edit, text);
    limitTyping(edit, limit);
}

QLineEdit* textEdit(QWidget* panel, const ItemField& item) {
    auto* edit = named(new QLineEdit(panel), item);
    edit->setMaxLength(item.maxLength);
    tipWholeText(edit);
    return edit;
}

NumericEdit* numericEdit(QWidget* panel, const ItemField& item) {
    auto* edit = named(new NumericEdit(panel), item);
    edit->setIntegersOnly(item.kind() == FieldKind::Integer);
    edit->setDisplayFormat(item.displayFormat);
    return edit;
}

// Needs a field with choices, since the list is read through the pointer. The box starts on its
// first entry, which is therefore what a new item gets if nobody changes it.
QComboBox* choiceBox(QWidget* panel, const ItemField& item) {
    auto* box = named(new QComboBox(panel), item);
    box->setEditable(true);
    // The lists only offer values: a typed one is saved, never added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(*item.choices);
    box->setCurrentIndex(0);
    return box;
}

QDateEdit* dateEdit(QWidget* panel, const ItemField& item) {
    return named(new DateEdit(panel), item);
}

QPlainTextEdit* notesEdit(QWidget* panel, const ItemField& item) {
    auto* notes = named(new QPlainTextEdit(panel), item);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab would otherwise be typed into the notes, and the way through the fields by keyboard
    // would end here.
    notes->setTabChangesFocus(true);
    // As in the viewer: a long note without blanks would otherwise take minutes to lay out.
    notes->setWordWrapMode(QTextOption::WrapAnywhere);
    return notes;
}

// The kind of value decides first. Among text fields, several lines win over choices, and a plain
// line edit is what remains. enterValue() relies on this pairing of value type and control.
QWidget* fieldControl(QWidget* panel, const ItemField& item) {
    switch (item.kind()) {
    case FieldKind::Integer:
    case FieldKind::Real:
        return numericEdit(panel, item);
    case FieldKind::Date:
        return dateEdit(panel, item);
    case FieldKind::Text:
        break;
    }
    if (item.multiLine)
        return notesEdit(panel, item);
    if (item.choices != nullptr)
        return choiceBox(panel, item);
    return textEdit(panel, item);
}

// The reverse of showing a field: the type of the record's member picks how the control is read.
// Date and number casts are used untested, which holds because fieldControl() made the control
// from the same field; a new kind of control must be added in both places.
void enterValue(const QWidget* control, const ItemField& item, ItemRecord& record) {
    std::visit(
        [&](auto member) {
            auto& value = record.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>) {
                // Text has three possible controls, so each is tried in turn.
                if (auto* line = qobject_cast<const QLineEdit*>(control))
                    value = line->text();
                else if (auto* list = qobject_cast<const QComboBox*>(control))
                    value = list->currentText();
                else if (auto* notes = qobject_cast<const QPlainTextEdit*>(control))
                    value = notes->toPlainText();
            } else if constexpr (std::is_same_v<Value, QDate>) {
                value = qobject_cast<const QDateEdit*>(control)->date();
            } else if constexpr (std::is_same_v<Value, int>) {
                // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3, where
                // a bare cast would give 2.
                value = static_cast<int>(std::lround(qobject_cast<const NumericEdit*>(control)->value()));
            } else {
                value = qobject_cast<const NumericEdit*>(control)->value();
            }
        },
        item.member);
}

} // namespace

// Only the window is built here; the stored record is read when the editor is first made visible,
// so the caller can still set the catalogue, the category path and the size. The build methods
// create the panels, so each must run before its panel is added to the layout.
ItemEditor::ItemEditor(CollectionStore& store, EditorMode mode, int itemId, const QString& name,
                       QWidget* owner)
    : QDialog(owner), store_(store), mode_(mode) {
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
    pictureArea->addWidget(pictures);
    middle->addWidget(Panel2, 1);
    column->addLayout(middle, 1);
    records_ = new ItemRecordsPanel(ItemRecordsPanel::Mode::Editor, this);
    column->addWidget(records_);
    // The fields show what the confirm will store: the newest valuation and check have the last
    // word on the market value and the condition.
    connect(records_, &ItemRecordsPanel::marketValueChanged, this, [this](double value) {
        // The value goes into the control and not into a record, so that enteredRecord() picks it
        // up like a typed one.
        Panel3->findChild<NumericEdit*>(QStringLiteral("SZJG"))->setValue(value);
    });
    connect(records_, &ItemRecordsPanel::conditionChanged, this, [this](const QString& grade) {
        Panel3->findChild<QComboBox*>(QStringLiteral("CPPX"))->setCurrentText(grade);
    });
    // The records link the pictures as the strip lists them, without those deleted in this edit.
    records_->setPictureList([this] { return pictures->listedPictures(); });
    connect(pictures, &PictureStrip::picturesChanged, records_, &ItemRecordsPanel::refreshPictureLinks);
    buildButtonStrip();
    column->addWidget(fCollModify);

    // Each call links just two widgets, so the chain is built pair by pair: the name, the fields
    // in their table order, then the confirm and cancel buttons.
    QWidget* previous = eCollName;
    std::vector<QWidget*> tabOrder = fields_;
    tabOrder.insert(tabOrder.end(), {Modify, RzBitBtn2});
    for (QWidget* next : tabOrder) {
        setTabOrder(previous, next);
        previous = next;
    }

    // A new item keeps today's date; for a stored one, showRecord() later puts the record's values
    // in its place.
    showTodayInDateFields();
    fitFieldsToWidth();

    if (mode_ == EditorMode::Add) {
        Modify->setText(QStringLiteral("添    加"));
        setWindowTitle(addCaption());
        offerRecentValues();
    } else {
        itemId_ = itemId;
        setWindowTitle(editCaption());
    }
    eCollName->setText(name);
}

ItemEditor::~ItemEditor() = default;

void ItemEditor::buildNameStrip() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    fill(Panel1, Qt::white);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(32, 12, 26, 9);
    row->setSpacing(0);
    Label1 = new QLabel(nameCaption(), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(62);
    row->addWidget(Label1);
    eCollName = new QLineEdit(Panel1);
    eCollName->setObjectName(QStringLiteral("eCollName"));
    eCollName->setFixedHeight(28);
    // The caller sets the name before the editor is shown, which is when the limit starts.
    eCollName->setMaxLength(std::numeric_limits<int>::max());
    QFont font = eCollName->font();
    font.setPixelSize(20);
    font.setBold(true);
    eCollName->setFont(font);
    eCollName->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; background: white; }"));
    tipWholeText(eCollName);
    row->addWidget(eCollName, 1);
}

void ItemEditor::buildDetails() {
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(FieldGrid::startingWidth);
    fill(Panel3, QColor(0xF7, 0xF7, 0xF7));
    // Flat, thin-framed edits, as the amounts were laid out for.
    Panel3->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; background: white; padding: 0 1px; }"));

    // fields_[i] belongs to itemFields()[i]. The grid and the loops that show and read the record
    // go by this shared index, so the order must not change afterwards.
    for (const ItemField& item : itemFields())
        fields_.push_back(fieldControl(Panel3, item));
    FieldGrid::build(Panel3, fields_,
                     {.margins = QMargins(12, 12, 8, 41),
                      .columnGap = 6,
                      .captionWidth = 68,
                      .captionAlignment = Qt::AlignRight | Qt::AlignVCenter});
}

void ItemEditor::buildButtonStrip() {
    fCollModify = new QWidget(this);
    fCollModify->setObjectName(QStringLiteral("fCollModify"));
    fCollModify->setFixedHeight(52);

    const QSize buttonSize(121, 25);
    Modify = new BitButton("Modify", QStringLiteral("修    改"),
                           style()->standardIcon(QStyle::SP_DialogApplyButton), buttonSize, fCollModify);
    Modify->setDefault(true);
    // The confirm button closes the editor itself, with Ok, once the record is written: a write
    // that fails must leave the editor open. So it has no modal result of its own.
    Modify->setModalResult(0);
    connect(Modify, &QAbstractButton::clicked, this, [this] { guard([this] { confirm(); }); });

    RzBitBtn2 = new BitButton("RzBitBtn2", QStringLiteral("取    消"),
                              style()->standardIcon(QStyle::SP_DialogCancelButton), buttonSize, fCollModify);
    auto* row = new QHBoxLayout(fCollModify);
    row->setContentsMargins(24, 16, 0, 11);
    row->setSpacing(7);
    row->addWidget(Modify);
    row->addWidget(RzBitBtn2);
    row->addStretch(1);
    // This button carries its result itself, unlike the confirm button; done() then asks about
    // unsaved changes.
    RzBitBtn2->setModalResult(ModalResult::Cancel);
}

void ItemEditor::showTodayInDateFields() {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (itemFields()[i].kind() == FieldKind::Date)
            qobject_cast<QDateEdit*>(fields_[i])->setDate(QDate::currentDate());
}

QString ItemEditor::itemName() const {
    return eCollName->text();
}

void ItemEditor::setCatalogue(std::function<XmlNode()> topLevel) {
    pictures->setCatalogue(std::move(topLevel));
}

void ItemEditor::setCategoryPath(const QStringList& categoryPath) {
    records_->setCategoryPath(categoryPath);
}

// Loads the record on the way from hidden to visible, before the window appears, so that it is
// never seen empty. Calls that do not change the visibility skip all this, as a second load would
// overwrite what was typed.
void ItemEditor::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // Tested before the fit, which may change the size. Only an editor still at its starting
        // size is corrected for its frame later; a size set by the caller is left alone.
        const bool starting = size() == initialOuterSize;
        ScreenFit::fit(this);
        if (starting)
            outerSize_ = size();
        guard([this] { openRecord(); });
        // Taken from the controls after loading, so that a value a control rounds or converts does
        // not count as a change by the user. hasChanges() compares with these two.
        opened_ = enteredRecord();
        openedName_ = itemName();
        limitTyping(eCollName, nameLimit);
        showFromStart(eCollName, eCollName->text());
        // A new item's proposed name is selected, so that typing replaces it.
        if (mode_ == EditorMode::Add) {
            eCollName->setFocus();
            eCollName->selectAll();
        }
    }
    QDialog::setVisible(visible);
}

void ItemEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once the window system tells the frame, the outer size is made what it should be.
    if (framed_ || windowHandle() == nullptr)
        return;
    // Done once: on a later show the user may have chosen another size.
    framed_ = true;
    const QMargins frame = windowHandle()->frameMargins();
    // With a frame of 8 pixels left and right, a width of 719 becomes 703, so that the window
    // takes up 719 with its frame. If the size has changed since it was remembered, it stays.
    if (!frame.isNull() && outerSize_ && size() == *outerSize_)
        resize(outerSize_->shrunkBy(frame));
    ScreenFit::fit(this);
}

// Ends with a valid item ID in either mode. A stored record is shown and keeps its ID; an edited
// item whose record is gone is reported, and its ID set to 0, which leads to a placeholder as for
// a new item.
void ItemEditor::openRecord() {
    const std::optional<ItemRecord> stored = store_.readItem(itemId_);
    if (!stored && mode_ == EditorMode::Edit) {
        MessageBox::message(QStringLiteral("抱歉，用户数据受损，请重新添加相关信息；"));
        itemId_ = 0;
    }
    if (itemId_ > 0 && stored) {
        showRecord(*stored);
        // Read back from the controls instead of copying the stored record: confirm() passes it
        // along with a record read the same way, so the two differ only where a control's content
        // changed.
        shown_ = enteredRecord();
    }
    if (itemId_ == 0)
        itemId_ = store_.addPlaceholderItem();
    pictures->showPictures(store_, itemId_);
    records_->showRecords(store_, itemId_);
}

void ItemEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitFieldsToWidth();
}

void ItemEditor::fitFieldsToWidth() {
    // The frame's width is used because the starting width includes the frame too. At 919 wide the
    // panel gets 401 + 200 × 2 / 5 = 481; at 719 or less it stays at 401.
    Panel3->setFixedWidth(FieldGrid::panelWidth(frameGeometry().width(), initialOuterSize.width()));
}

// Writes everything in one transaction and closes with Ok only at the end. When a write throws,
// neither the commit nor done() is reached, and the editor stays open with its entries.
void ItemEditor::confirm() {
    // A name of blanks alone counts as empty. The name is not part of enteredRecord(), so it is
    // not among the fields written below.
    if (itemName().trimmed().isEmpty()) {
        MessageBox::message(QStringLiteral("请输入藏品名称"));
        eCollName->setFocus();
        return;
    }
    // The records come after the twelve fields, so that the newest valuation and condition check
    // write SZJG and CPPX over what the fields hold.
    Transaction transaction(store_.connection());
    // The record as first shown goes along for comparison; it is null when no stored record was
    // shown.
    store_.writeItem(itemId_, enteredRecord(), shown_ ? &*shown_ : nullptr);
    records_->write();
    pictures->keepChanges();
    transaction.commit();
    // After the commit, so that values from a write that failed are not offered next time.
    if (mode_ == EditorMode::Add)
        noteRecentValues();
    MessageBox::message(QStringLiteral("成功") + windowTitle());
    done(ModalResult::Ok);
}

// Runs before the name is set and only for a new item, where there are no stored values to cover.
// Dates and notes match neither cast and are passed over.
void ItemEditor::offerRecentValues() {
    for (QWidget* field : fields_) {
        if (!RecentValues::isKept(field->objectName()))
            continue;
        if (auto* box = qobject_cast<QComboBox*>(field))
            RecentValues::offer(box, field->objectName());
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            RecentValues::offer(line, field->objectName());
    }
}

void ItemEditor::noteRecentValues() const {
    for (QWidget* field : fields_) {
        if (auto* box = qobject_cast<QComboBox*>(field))
            RecentValues::note(field->objectName(), box->currentText());
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            RecentValues::note(field->objectName(), line->text());
    }
}

void ItemEditor::reject() {
    // Escape and the window's close button arrive here. They get the same result code as the
    // cancel button, not Qt's own, and pass through done() with its question.
    done(ModalResult::Cancel);
}

// Every way of closing the dialog comes through here: first the question, then the undoing, then
// the hiding. Answering no returns before anything has changed.
void ItemEditor::done(int result) {
    if (result != ModalResult::Ok && !discardConfirmed())
        return;
    // undoUnconfirmed() looks at result(), which QDialog::done() would set too late.
    setResult(result);
    guard([this] { undoUnconfirmed(); });
    QDialog::done(result);
}

bool ItemEditor::discardConfirmed() {
    // A window that is not on screen closes without asking; its snapshots may not have been taken
    // yet.
    if (!isVisible() || !hasChanges())
        return true;
    return MessageBox::ask(MessageBox::Kind::Confirmation, QStringLiteral("放弃所做的修改吗？"),
                           MessageBox::Answer::No) == MessageBox::Answer::Yes;
}

// Compares contents, not keystrokes: a field changed and then typed back to its old value is no
// change. The records and pictures keep their own account.
bool ItemEditor::hasChanges() const {
    return itemName() != openedName_ || enteredRecord() != opened_ || records_->hasChanges() ||
           pictures->hasChanges();
}

// A given-up addition removes the placeholder item as a whole. A given-up edit has only its
// picture changes to drop, since the fields and the records are written by confirm() alone.
void ItemEditor::undoUnconfirmed() {
    if (result() == ModalResult::Ok)
        return;
    if (mode_ == EditorMode::Add)
        store_.discardItem(itemId_);
    else
        pictures->dropChanges();
    store_.close();
}

void ItemEditor::showRecord(const ItemRecord& record) {
    // Line edits come back through the callback to showText(), which keeps texts longer than the
    // field's limit whole; the other controls are filled by showFieldValue() itself.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        showFieldValue(fields_[i], itemFields()[i], record, [&](QLineEdit* edit, const QString& text) {
            showText(edit, text, itemFields()[i].maxLength);
        });
}

// Starts from a fresh record and fills in just the members that have a control. It changes
// nothing, so it serves for the snapshots and the comparison as well as for the write.
ItemRecord ItemEditor::enteredRecord() const {
    ItemRecord record;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        enterValue(fields_[i], itemFields()[i], record);
    return record;
}

} // namespace koravel
