// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/exchange/ImportDialog.h"

#include "core/Error.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"
#include "core/exchange/ExchangeFields.h"
#include "gui/application/ErrorGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace koravel {
namespace {

// The choices of a column's list: "不导入", "路径", "名称", then the twelve fields.
constexpr int firstField = 3;
// The repeated numbers the summary names before it counts the rest.
constexpr int repeatsShown = 3;

// The positions matter, not just the texts: choiceOf() and targetOf() translate between them and
// the targets, so the three fixed entries must stay ahead of the fields and their count must equal
// firstField.
QStringList targetChoices() {
    QStringList choices{QStringLiteral("不导入"), QStringLiteral("路径（分类）"), QStringLiteral("名称")};
    for (const ExchangeField& field : ExchangeFields::all())
        choices << field.caption;
    return choices;
}

// The inverse of targetOf(). A field's number is taken as its position in ExchangeFields::all(),
// so field 4 is list entry 7, and entry 7 turns back into field 4.
int choiceOf(const ColumnTarget& target) {
    switch (target.kind) {
    case ColumnTarget::Kind::Ignored:
        return 0;
    case ColumnTarget::Kind::Path:
        return 1;
    case ColumnTarget::Kind::Name:
        return 2;
    case ColumnTarget::Kind::Field:
        return firstField + target.field;
    }
    return 0;
}

// Entry 0 and the -1 of a list with no selection both fall through to a column that is left out.
ColumnTarget targetOf(int choice) {
    if (choice == 1)
        return ColumnTarget::path();
    if (choice == 2)
        return ColumnTarget::name();
    if (choice >= firstField)
        return ColumnTarget::toField(choice - firstField);
    return ColumnTarget::ignored();
}

QString encodingName(CsvEncoding encoding) {
    return encoding == CsvEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold"));
    return label;
}

// A reading in words, with where it puts the example path.
QString readingText(PathReading reading, const XmlNode& category, const QStringList& example) {
    const ImportPlacement placement(category, reading);
    const QStringList landing = placement.landing(example);
    // Both paths go in through one arg() call, so a "%1" inside a category name is not taken for a
    // placeholder.
    const QString shown =
        QStringLiteral("%1 → %2").arg(CategoryPath::join(example), CategoryPath::join(landing));
    const QString chosen = CatalogueElement::name(category);
    switch (reading) {
    case PathReading::UnderChosen:
        return QStringLiteral("整条路径放在“%1”之下（%2）").arg(chosen, shown);
    case PathReading::FromRoot:
        // The root's name is read from the landing itself, since the chosen category may lie
        // deeper; the landing must therefore hold at least one name.
        return QStringLiteral("路径从根分类“%1”起（%2）").arg(landing.first(), shown);
    case PathReading::FirstIsChosen:
        return QStringLiteral("第一级代表“%1”，其余各级放在它之下（%2）").arg(chosen, shown);
    }
    return {};
}

} // namespace

// Members are initialised in the order the class declares them, and this relies on it: the mapping
// needs the header of the table already read and the choices already moved into choices_. The file
// and the database numbers are read before any widget is built, so a failure leaves the
// constructor early. The numbers are gathered from the root, not the chosen category, so repeats
// are found across the whole catalogue.
ImportDialog::ImportDialog(const QString& file, const XmlNode& category, const QString& databasePath,
                           std::vector<ColumnChoice> choices, QWidget* parent)
    : QDialog(parent), file_(file), category_(category), choices_(std::move(choices)),
      table_(CsvImportTable::read(file)), mapping_(ImportMapping::withChoices(table_.header, choices_)),
      numbers_(ImportPlacement::rootOf(category), databasePath) {
    setObjectName(QStringLiteral("fimport"));
    setWindowTitle(QStringLiteral("导入 CSV 文件"));
    resize(820, 640);

    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* fileName = new QLabel(QDir::toNativeSeparators(file), this);
    fileName->setObjectName(QStringLiteral("FileName"));
    fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("文件："), fileName);
    Encoding = new QComboBox(this);
    Encoding->setObjectName(QStringLiteral("Encoding"));
    // The position is what readInChosenEncoding() goes by: 0 detects, 1 is UTF-8, 2 is GB18030.
    // The encoding named in entry 0 is the one detected now, and it stays when another is chosen.
    Encoding->addItems({QStringLiteral("自动识别（%1）").arg(encodingName(table_.encoding)),
                        encodingName(CsvEncoding::Utf8), encodingName(CsvEncoding::Gb18030)});
    form->addRow(QStringLiteral("编码："), Encoding);
    const QString chosenName = CatalogueElement::name(category_);
    // Placing an empty path gives the chosen category's own path, which is what the label shows.
    auto* categoryPath = new QLabel(
        CategoryPath::join(ImportPlacement(category_, PathReading::FirstIsChosen).landing({})), this);
    categoryPath->setObjectName(QStringLiteral("Category"));
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(categoryPath);
    auto* pathHint = new QLabel(
        QStringLiteral("（“路径”的第一级是“%1”时代表这个分类；下级分类没有时新建）").arg(chosenName), this);
    pathHint->setStyleSheet(QStringLiteral("color: #555"));
    categoryRow->addWidget(pathHint, 1);
    form->addRow(QStringLiteral("导入到分类："), categoryRow);
    ReadingLabel = new QLabel(QStringLiteral("“路径”如何理解："), this);
    PathReadingChoice = new QComboBox(this);
    PathReadingChoice->setObjectName(QStringLiteral("PathReading"));
    // Seen while the current index is -1, that is, until the user has picked a reading.
    PathReadingChoice->setPlaceholderText(QStringLiteral("请选择"));
    // The entries arrive later and change with the example path, so the box has to follow its
    // contents rather than keep the width of its first showing.
    PathReadingChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(ReadingLabel, PathReadingChoice);
    column->addLayout(form);

    column->addWidget(heading(QStringLiteral("预览（前 %1 行）").arg(previewRecords), this));
    Preview = new QTableWidget(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->setMinimumHeight(170);
    column->addWidget(Preview, 3);

    auto* lower = new QHBoxLayout;
    auto* mappingColumn = new QVBoxLayout;
    mappingColumn->addWidget(heading(QStringLiteral("列的对应"), this));
    Mapping = new QTableWidget(this);
    Mapping->setObjectName(QStringLiteral("Mapping"));
    Mapping->setColumnCount(2);
    Mapping->setHorizontalHeaderLabels({QStringLiteral("文件中的列"), QStringLiteral("导入为")});
    Mapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Mapping->verticalHeader()->hide();
    Mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingColumn->addWidget(Mapping);
    lower->addLayout(mappingColumn, 1);
    auto* rejectedColumn = new QVBoxLayout;
    rejectedColumn->addWidget(heading(QStringLiteral("有错误、不导入的行"), this));
    Rejected = new QListWidget(this);
    Rejected->setObjectName(QStringLiteral("Rejected"));
    rejectedColumn->addWidget(Rejected);
    lower->addLayout(rejectedColumn, 1);
    column->addLayout(lower, 4);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    column->addWidget(Summary);
    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    column->addWidget(buttons);

    // Connected after the list is filled, so that filling it does not read the file a second time.
    connect(Encoding, &QComboBox::currentIndexChanged, this,
            [this] { guard([this] { readInChosenEncoding(); }); });
    connect(PathReadingChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { guard([this, index] { choosePathReading(index); }); });
    // No check is needed on acceptance, because replan() keeps the button disabled while the plan
    // has no rows or a reading is still to be chosen.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it ends in replan(), which writes to the lists, the summary and the
    // button created above.
    showTable();
}

// Reads the file again and starts the mapping afresh from the choices given at construction, so
// columns mapped by hand in this dialog go back to their matched targets. A reading of the paths
// already picked is kept while it is still offered.
void ImportDialog::readInChosenEncoding() {
    const int choice = Encoding->currentIndex();
    const std::optional<CsvEncoding> chosen =
        choice == 0 ? std::nullopt
                    : std::optional<CsvEncoding>(choice == 1 ? CsvEncoding::Utf8 : CsvEncoding::Gb18030);
    try {
        table_ = CsvImportTable::read(file_, chosen);
    } catch (const Error& error) {
        // Bytes that are no text of the chosen encoding: nothing to import until another is chosen.
        table_ = {};
        // Cleared together with the table, since showTable() looks up one mapping entry for each
        // header column. With both empty, the plan is empty too and the button goes off.
        mapping_.clear();
        showTable();
        // Set after showTable(), whose replan() writes a summary of its own that would replace the
        // message.
        Summary->setText(error.message());
        return;
    }
    mapping_ = ImportMapping::withChoices(table_.header, choices_);
    showTable();
}

// Rebuilds the preview and the mapping lists from table_ and mapping_, then plans again. Both must
// describe the same header when this is called. The landing column is left for showLandings() to
// fill.
void ImportDialog::showTable() {
    const std::vector<CsvRecord> records = table_.preview(previewRecords);
    Preview->clear();
    Preview->setColumnCount(int(table_.header.size()) + 1);
    Preview->setHorizontalHeaderLabels(QStringList{QStringLiteral("导入到")} + table_.header);
    Preview->setRowCount(int(records.size()));
    QStringList lines;
    for (int row = 0; row < int(records.size()); ++row) {
        lines << QString::number(records[std::size_t(row)].line);
        const QStringList& cells = records[std::size_t(row)].cells;
        // File column n stands in preview column n + 1, after the landing. A record longer than
        // the header loses its surplus here: with 3 headers there are 4 columns, so a fourth cell
        // has no place. A shorter record leaves blanks.
        for (int cell = 0; cell < cells.size() && cell + 1 < Preview->columnCount(); ++cell)
            Preview->setItem(row, cell + 1, new QTableWidgetItem(cells[cell]));
    }
    // The rows are numbered by their lines in the file, as the list of rejected rows names them.
    Preview->setVerticalHeaderLabels(lines);

    Mapping->setRowCount(int(table_.header.size()));
    const QStringList choices = targetChoices();
    for (int index = 0; index < table_.header.size(); ++index) {
        Mapping->setItem(index, 0, new QTableWidgetItem(table_.header[index]));
        auto* target = new QComboBox(Mapping);
        target->setObjectName(QStringLiteral("Target%1").arg(index));
        target->addItems(choices);
        // Set before the signal is connected, so that showing the present mapping does not count
        // as the user's choice.
        target->setCurrentIndex(choiceOf(mapping_[index]));
        connect(target, &QComboBox::currentIndexChanged, this,
                [this, index](int choice) { guard([this, index, choice] { mapColumn(index, choice); }); });
        Mapping->setCellWidget(index, 1, target);
    }
    replan();
}

void ImportDialog::mapColumn(int column, int choice) {
    // Kept for comparison, because choose() may change other columns besides this one. If column 0
    // was "名称" and column 2 now takes it, column 0 differs from the copy and its list moves to
    // "不导入".
    const QList<ColumnTarget> before = mapping_;
    ImportMapping::choose(mapping_, column, targetOf(choice));
    // The column that had the target before is left out now: its list says so.
    for (int other = 0; other < mapping_.size(); ++other) {
        if (other == column || mapping_[other] == before[other])
            continue;
        // The cast holds because showTable() puts nothing but combo boxes in this column.
        auto* list = static_cast<QComboBox*>(Mapping->cellWidget(other, 1));
        // Without the blocker, moving this list would call mapColumn() again for the other column,
        // in the middle of the loop.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(choiceOf(mapping_[other]));
    }
    replan();
}

void ImportDialog::choosePathReading(int index) {
    // With no entry selected, itemData() is invalid and toInt() gives 0, which the cast would turn
    // into a reading nobody picked.
    if (index < 0)
        return;
    // The value comes from the entry's data, not its position, because the list holds just the
    // readings that readingsFor() offers for this category.
    reading_ = PathReading(PathReadingChoice->itemData(index).toInt());
    replan();
}

// The pointer leads into plan_.rows and is good only until plan_ is assigned again, so replan()
// fetches it anew after each plan.
const ImportRow* ImportDialog::readingExample() const {
    const ImportPlacement placement(category_, PathReading::FirstIsChosen);
    for (const ImportRow& row : plan_.rows) {
        if (placement.readingMatters(row.path))
            return &row;
    }
    return nullptr;
}

// Fills the list again on each plan, because its texts spell out where the example path would
// land. Without an example the row is hidden, but a reading picked earlier is kept in case a later
// mapping needs it again.
void ImportDialog::offerReadings(const ImportRow* example) {
    ReadingLabel->setVisible(example != nullptr);
    PathReadingChoice->setVisible(example != nullptr);
    if (example == nullptr)
        return;
    // Clearing the list and selecting in it would otherwise reach choosePathReading(), which plans
    // again and returns here.
    const QSignalBlocker quiet(PathReadingChoice);
    PathReadingChoice->clear();
    for (const PathReading reading : ImportPlacement::readingsFor(category_))
        PathReadingChoice->addItem(readingText(reading, category_, example->path), int(reading));
    PathReadingChoice->setCurrentIndex(reading_ ? PathReadingChoice->findData(int(*reading_)) : -1);
    // findData() gives -1 for a reading no longer offered. Forgetting it makes the dialog wait for
    // a new choice instead of using one the list does not show.
    if (PathReadingChoice->currentIndex() < 0)
        reading_.reset();
}

// Fills the landing column by matching preview records with the plan through their line numbers in
// the file, since rejected records make positions in the two differ. A line found in neither gets
// an empty cell.
void ImportDialog::showLandings() {
    QHash<int, const ImportRow*> rows;
    for (const ImportRow& row : plan_.rows)
        rows.insert(row.line, &row);
    QHash<int, bool> rejected;
    for (const ImportRejection& rejection : plan_.rejected)
        rejected.insert(rejection.line, true);
    // While nothing is picked, reading() falls back to FirstIsChosen. That is right for rows the
    // reading does not affect; the others are marked as waiting below instead of showing a landing
    // that may change.
    const ImportPlacement placement(category_, reading());
    const std::vector<CsvRecord> records = table_.preview(previewRecords);
    for (int row = 0; row < int(records.size()); ++row) {
        const int line = records[std::size_t(row)].line;
        QString landing;
        if (rejected.contains(line)) {
            landing = QStringLiteral("（不导入）");
        } else if (const ImportRow* imported = rows.value(line)) {
            if (placement.readingMatters(imported->path) && !reading_)
                landing = QStringLiteral("（请先选择“路径”如何理解）");
            else
                landing = CategoryPath::join(placement.landing(imported->path)) +
                          (placement.exists(imported->path) ? QString() : QStringLiteral("（新建）"));
        }
        Preview->setItem(row, landingColumn, new QTableWidgetItem(landing));
    }
    Preview->resizeColumnToContents(landingColumn);
}

// Brings everything that depends on the mapping or the reading up to date. The order counts: the
// repeats and the example come from the new plan, and offerReadings() may drop reading_, which the
// landings, the summary and the button then use.
void ImportDialog::replan() {
    plan_ = mapping_.isEmpty() ? ImportPlan{} : ImportPlan::of(table_, mapping_);
    repeats_ = numbers_.of(plan_);
    const ImportRow* example = readingExample();
    offerReadings(example);
    showLandings();
    Rejected->clear();
    // The reason goes in last, so a percent sign in it cannot be taken for a placeholder still to
    // be filled.
    for (const ImportRejection& rejection : plan_.rejected)
        Rejected->addItem(QStringLiteral("第 %1 行：%2").arg(rejection.line).arg(rejection.reason));

    QString summary = QStringLiteral("将导入 %1 件藏品").arg(plan_.rows.size());
    if (!plan_.rejected.empty())
        summary += QStringLiteral("；%1 行有错误，不导入").arg(plan_.rejected.size());
    if (!ImportMapping::missing(mapping_).isEmpty())
        summary += QStringLiteral("；没有对应“名称”的列，请在“列的对应”中指定哪一列是名称");
    if (!repeats_.empty())
        summary += QStringLiteral("；藏品编号重复（仍会导入）：%1")
                       .arg(ImportRepeats::describe(repeats_, repeatsShown));
    // Only a good row whose path depends on the reading makes the dialog wait; a file without such
    // rows can be imported unasked.
    const bool waiting = example != nullptr && !reading_;
    if (waiting)
        summary += QStringLiteral("；第 %1 行等“路径”的第一级（“%2”）不是“%3”，请选择“路径”如何理解")
                       .arg(example->line)
                       .arg(example->path.first(), CatalogueElement::name(category_));
    Summary->setText(summary + QStringLiteral("。导入前会先备份收藏。"));
    // Rejected rows and repeated numbers do not stop the import: with 10 good rows, 2 rejected and
    // 3 numbers repeated, the button is on unless a reading is awaited.
    OkButton->setEnabled(!plan_.rows.empty() && !waiting);
}

} // namespace koravel
