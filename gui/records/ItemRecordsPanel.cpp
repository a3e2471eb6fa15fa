// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/ItemRecordsPanel.h"

#include "core/Error.h"
#include "core/picture/ThumbnailMaker.h"
#include "core/records/NewestEntries.h"
#include "core/records/RecordChoices.h"
#include "core/records/RecordTables.h"
#include "core/store/CollectionStore.h"
#include "gui/application/ErrorGuard.h"
#include "gui/records/DocumentPage.h"
#include "gui/records/EntryTable.h"
#include "gui/records/LocationPage.h"
#include "gui/records/RecordEntryRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTableWidget>

namespace koravel {
namespace {

// Shows an item's records in seven tabs and gathers the changes made to them. showRecords loads
// edit_ from the store and keeps a copy of the record in shown_; store_ is null until then. The
// five lists hold their own entries, while the place and the documents are kept in edit_. edited
// joins the two, and both hasChanges and write start from its result. A list's rowsChanged updates
// the tab counts and, depending on the list, the mark's close-up or the newest value and grade.
const QSize closeUpSize(150, 150);

// The values are the tabs' indexes: their order must agree with tabCaptions, the page list in the
// constructor and the counts in showCounts.
enum Tab { Marks, Measurements, Provenances, Valuations, Conditions, Location, Documents };

const QStringList& tabCaptions() {
    static const QStringList captions{QStringLiteral("款识"), QStringLiteral("尺寸"), QStringLiteral("来源"),
                                      QStringLiteral("估价"), QStringLiteral("品相"), QStringLiteral("位置"),
                                      QStringLiteral("附件")};
    return captions;
}

// A page in a short editor keeps the height it needs and scrolls.
QWidget* scrolling(QWidget* page) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

} // namespace

template <typename Entry> EntryTable* ItemRecordsPanel::entryTable(const QString& name) {
    auto* table =
        new EntryTable(name, RecordEntryRows<Entry>::columns(), links(), mode_ == Mode::Editor, this);
    connect(table, &EntryTable::rowsChanged, this, &ItemRecordsPanel::showCounts);
    return table;
}

ItemRecordsPanel::ItemRecordsPanel(Mode mode, QWidget* parent)
    : QTabWidget(parent), mode_(mode), pictures_([this] {
          // Reads store_ and itemId_ at each call, so it follows the item shown last and gives an
          // empty list before the first showRecords.
          return store_ != nullptr ? store_->pictures(itemId_) : std::vector<CollectionStore::PictureEntry>();
      }) {
    setObjectName(QStringLiteral("ItemRecords"));
    setDocumentMode(true);
    if (mode_ == Mode::Editor) {
        setMaximumHeight(panelHeight);
        // With sizeHint at panelHeight, this policy lets the editor's panel shrink below 200 but
        // not grow beyond it; the viewer's stays at 200.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    } else {
        setFixedHeight(panelHeight);
    }
    const bool editable = mode_ == Mode::Editor;

    auto* markPage = new QWidget(this);
    auto* markRow = new QHBoxLayout(markPage);
    markRow->setContentsMargins(0, 0, 4, 0);
    marks_ = entryTable<Mark>(QStringLiteral("Mark"));
    markRow->addWidget(marks_, 1);
    MarkPicture = new QLabel(markPage);
    MarkPicture->setObjectName(QStringLiteral("MarkPicture"));
    MarkPicture->setFixedSize(closeUpSize);
    MarkPicture->setAlignment(Qt::AlignCenter);
    MarkPicture->setFrameShape(QFrame::StyledPanel);
    markRow->addWidget(MarkPicture);
    connect(marks_->table(), &QTableWidget::currentCellChanged, this,
            [this] { guard([this] { showMarkPicture(); }); });
    // Picking another picture in the current row does not move the current cell, so
    // currentCellChanged alone would miss it.
    connect(marks_, &EntryTable::rowsChanged, this, [this] { guard([this] { showMarkPicture(); }); });

    measurements_ = entryTable<Measurement>(QStringLiteral("Measurement"));
    provenance_ = entryTable<Provenance>(QStringLiteral("Provenance"));
    valuations_ = entryTable<Valuation>(QStringLiteral("Valuation"));
    conditions_ = entryTable<ConditionCheck>(QStringLiteral("Condition"));
    // setRows emits no rowsChanged, so merely showing an item sends neither signal of tellNewest.
    connect(valuations_, &EntryTable::rowsChanged, this, &ItemRecordsPanel::tellNewest);
    connect(conditions_, &EntryTable::rowsChanged, this, &ItemRecordsPanel::tellNewest);
    // The page keeps a reference to edit_, so showRecords assigns to that same object and then
    // calls refresh. The connection is fetched when needed, as there is no store yet.
    location_ = new LocationPage(
        edit_, [this] { return store_->connection().handle(); }, editable, this);
    documents_ = new DocumentPage(
        edit_, [this](qint64 id) { return edit_.documentBytes(store_->connection().handle(), id); }, editable,
        this);
    connect(documents_, &DocumentPage::documentsChanged, this, [this] {
        provenance_->refreshLinks();
        valuations_->refreshLinks();
        showCounts();
    });

    for (QWidget* page : {markPage, static_cast<QWidget*>(measurements_), static_cast<QWidget*>(provenance_),
                          static_cast<QWidget*>(valuations_), static_cast<QWidget*>(conditions_),
                          static_cast<QWidget*>(location_), static_cast<QWidget*>(documents_)})
        addTab(mode_ == Mode::Editor ? scrolling(page) : page, QString());
    showCounts();
}

QSize ItemRecordsPanel::sizeHint() const {
    return QSize(QTabWidget::sizeHint().width(), panelHeight);
}

// The lists call these functions when they need the choices, so documents are found in edit_ as it
// is at that moment, written or not.
EntryLinks ItemRecordsPanel::links() {
    return {[this] {
                std::vector<LinkChoice> pictures;
                for (const CollectionStore::PictureEntry& picture : pictures_())
                    pictures.push_back({picture.id, picture.fileName});
                return pictures;
            },
            [this] {
                std::vector<LinkChoice> documents;
                for (const DocumentInfo& document : edit_.record.documents)
                    documents.push_back({document.id, document.file});
                return documents;
            }};
}

void ItemRecordsPanel::showRecords(CollectionStore& store, int itemId) {
    store_ = &store;
    itemId_ = itemId;
    sqlite3* db = store.connection().handle();
    recorded_ = RecordTables::present(db);
    // Without the record tables nothing is read for the item: edit_ is empty, the lists get no
    // rows and write does nothing.
    edit_ = recorded_ ? RecordEdit::of(db, itemId) : RecordEdit();
    edit_.moveDate = QDate::currentDate();
    shown_ = edit_.record;
    setEnabled(recorded_);
    setToolTip(recorded_ ? QString() : QStringLiteral("这个数据库尚未升级，不能记录这些资料"));
    // Filling rows turns links into names through pictures_ and edit_, so store_, itemId_ and
    // edit_ must be set by now.
    marks_->setRows(rowsOf(edit_.record.marks));
    measurements_->setRows(rowsOf(edit_.record.measurements));
    provenance_->setRows(rowsOf(edit_.record.provenance));
    valuations_->setRows(rowsOf(edit_.record.valuations));
    conditions_->setRows(rowsOf(edit_.record.conditions));
    location_->refresh();
    documents_->refresh();
    showCounts();
    // The viewer shows the records only of an item that has some: the room goes to the fields and
    // the pictures otherwise.
    if (mode_ == Mode::Viewer)
        setVisible(recorded_ && !(edit_.record == ExtendedRecord()));
    if (!edit_.record.marks.empty())
        marks_->table()->setCurrentCell(0, 0);
    // Called even when there are no marks, to clear the close-up of the item shown before.
    showMarkPicture();
}

void ItemRecordsPanel::setCategoryPath(const QStringList& categoryPath) {
    measurements_->setChoices(0, RecordChoices::offeredParts(categoryPath));
}

void ItemRecordsPanel::setPictureList(std::function<std::vector<CollectionStore::PictureEntry>()> pictures) {
    pictures_ = std::move(pictures);
}

void ItemRecordsPanel::refreshPictureLinks() {
    marks_->refreshLinks();
    conditions_->refreshLinks();
}

RecordEdit ItemRecordsPanel::edited() const {
    // The lists inside edit_ stay as they were loaded, so the copy takes its entries from the
    // tables. The place, the move and the documents come along from edit_ as they are.
    RecordEdit edit = edit_;
    edit.record.marks = entriesOf<Mark>(marks_->rows());
    edit.record.measurements = entriesOf<Measurement>(measurements_->rows());
    edit.record.provenance = entriesOf<Provenance>(provenance_->rows());
    edit.record.valuations = entriesOf<Valuation>(valuations_->rows());
    edit.record.conditions = entriesOf<ConditionCheck>(conditions_->rows());
    return edit;
}

bool ItemRecordsPanel::hasChanges() const {
    if (!recorded_)
        return false;
    const RecordEdit now = edited();
    // The chosen place is in now.placeId, while now.record keeps the stored one: with 3 stored and
    // 5 chosen, only the second test sees the change. A new move date or reason alone does not
    // count. The entries have passed through rowsOf and entriesOf, which must give back equal
    // ones, or an untouched item would seem changed.
    return now.record != shown_ || now.placeId != shown_.placeId;
}

void ItemRecordsPanel::write() {
    if (!recorded_ || store_ == nullptr)
        return;
    edited().write(store_->connection().handle(), itemId_);
}

void ItemRecordsPanel::showCounts() {
    const std::array<int, 7> counts{marks_->table()->rowCount(),       measurements_->table()->rowCount(),
                                    provenance_->table()->rowCount(),  valuations_->table()->rowCount(),
                                    conditions_->table()->rowCount(),  edit_.record.placeId != 0 ? 1 : 0,
                                    int(edit_.record.documents.size())};
    for (int tab = 0; tab < count(); ++tab) {
        const QString caption = tabCaptions().at(tab);
        // Two marks give "款识 (2)", none the bare caption. The location's 0 or 1 is not shown; it
        // only keeps the counts in step with the tabs.
        setTabText(tab, tab == Location || counts[std::size_t(tab)] == 0
                            ? caption
                            : QStringLiteral("%1 (%2)").arg(caption).arg(counts[std::size_t(tab)]));
    }
}

// A change in either list reports on both. When the newest valuation gives no market value, no
// other entry is tried here and marketValueChanged is not sent.
void ItemRecordsPanel::tellNewest() {
    const std::vector<Valuation> valuations = entriesOf<Valuation>(valuations_->rows());
    if (const std::optional<std::size_t> newest = NewestEntries::valuation(valuations))
        if (const std::optional<double> value = NewestEntries::marketValue(valuations[*newest]))
            emit marketValueChanged(*value);
    const std::vector<ConditionCheck> checks = entriesOf<ConditionCheck>(conditions_->rows());
    if (const std::optional<std::size_t> newest = NewestEntries::condition(checks))
        emit conditionChanged(checks[*newest].grade);
}

void ItemRecordsPanel::showMarkPicture() {
    // Cleared first, so that each early return below leaves the label blank.
    MarkPicture->clear();
    const int row = marks_->table()->currentRow();
    if (store_ == nullptr || row < 0)
        return;
    // Cell 5 of a mark's row must be its picture's id, in agreement with RecordEntryRows<Mark>; an
    // empty cell converts to 0, which means no picture.
    const qint64 pictureId = marks_->rows().at(std::size_t(row)).at(5).toLongLong();
    if (pictureId == 0)
        return;
    const CollectionStore::StoredPicture stored = store_->readPicture(pictureId);
    if (!stored.type)
        return;
    const Thumbnail closeUp = ThumbnailMaker::makeTurned(
        {EncodedPicture{*stored.type, stored.data}, store_->pictureTurn(pictureId)}, closeUpSize);
    if (!closeUp.image.isNull())
        MarkPicture->setPixmap(QPixmap::fromImage(closeUp.image));
}

} // namespace koravel
