// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/exchange/ImportDialog.h"

#include "core/Error.h"
#include "core/exchange/ExchangeFields.h"
#include "gui/widgets/ErrorGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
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

QStringList targetChoices() {
    QStringList choices{QStringLiteral("不导入"), QStringLiteral("路径（分类）"), QStringLiteral("名称")};
    for (const ExchangeField& field : ExchangeFields::all())
        choices << field.caption;
    return choices;
}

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

} // namespace

ImportDialog::ImportDialog(const QString& file, const QString& categoryPath, QWidget* parent)
    : QDialog(parent), file_(file), table_(CsvImportTable::read(file)),
      mapping_(ImportMapping::match(table_.header)) {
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
    Encoding->addItems({QStringLiteral("自动识别（%1）").arg(encodingName(table_.encoding)),
                        encodingName(CsvEncoding::Utf8), encodingName(CsvEncoding::Gb18030)});
    form->addRow(QStringLiteral("编码："), Encoding);
    auto* category = new QLabel(categoryPath, this);
    category->setObjectName(QStringLiteral("Category"));
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(category);
    auto* pathHint =
        new QLabel(QStringLiteral("（“路径”列的第一级代表这个分类，其下的分类没有时新建）"), this);
    pathHint->setStyleSheet(QStringLiteral("color: #555"));
    categoryRow->addWidget(pathHint, 1);
    form->addRow(QStringLiteral("导入到分类："), categoryRow);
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

    connect(Encoding, &QComboBox::currentIndexChanged, this, [this] { guard([this] { EncodingChange(); }); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showTable();
}

void ImportDialog::EncodingChange() {
    const int choice = Encoding->currentIndex();
    const std::optional<CsvEncoding> chosen =
        choice == 0 ? std::nullopt
                    : std::optional<CsvEncoding>(choice == 1 ? CsvEncoding::Utf8 : CsvEncoding::Gb18030);
    try {
        table_ = CsvImportTable::read(file_, chosen);
    } catch (const Error& error) {
        // Bytes that are no text of the chosen encoding: nothing to import until another is chosen.
        table_ = {};
        mapping_.clear();
        showTable();
        Summary->setText(error.message());
        return;
    }
    mapping_ = ImportMapping::match(table_.header);
    showTable();
}

void ImportDialog::showTable() {
    const std::vector<CsvRecord> records = table_.preview(previewRecords);
    Preview->clear();
    Preview->setColumnCount(int(table_.header.size()));
    Preview->setHorizontalHeaderLabels(table_.header);
    Preview->setRowCount(int(records.size()));
    QStringList lines;
    for (int row = 0; row < int(records.size()); ++row) {
        lines << QString::number(records[std::size_t(row)].line);
        const QStringList& cells = records[std::size_t(row)].cells;
        for (int cell = 0; cell < cells.size() && cell < Preview->columnCount(); ++cell)
            Preview->setItem(row, cell, new QTableWidgetItem(cells[cell]));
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
        target->setCurrentIndex(choiceOf(mapping_[index]));
        connect(target, &QComboBox::currentIndexChanged, this, [this, index](int choice) {
            guard([this, index, choice] { MappingChange(index, choice); });
        });
        Mapping->setCellWidget(index, 1, target);
    }
    replan();
}

void ImportDialog::MappingChange(int column, int choice) {
    const ColumnTarget target = targetOf(choice);
    mapping_[column] = target;
    // A target takes one column: the one it had before is left out now.
    if (target.kind != ColumnTarget::Kind::Ignored) {
        for (int other = 0; other < mapping_.size(); ++other) {
            if (other == column || mapping_[other] != target)
                continue;
            mapping_[other] = ColumnTarget::ignored();
            auto* list = static_cast<QComboBox*>(Mapping->cellWidget(other, 1));
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(0);
        }
    }
    replan();
}

void ImportDialog::replan() {
    plan_ = mapping_.isEmpty() ? ImportPlan{} : ImportPlan::of(table_, mapping_);
    Rejected->clear();
    for (const ImportRejection& rejection : plan_.rejected)
        Rejected->addItem(QStringLiteral("第 %1 行：%2").arg(rejection.line).arg(rejection.reason));
    const bool named = std::find(mapping_.begin(), mapping_.end(), ColumnTarget::name()) != mapping_.end();
    QString summary = QStringLiteral("将导入 %1 件藏品").arg(plan_.rows.size());
    if (!plan_.rejected.empty())
        summary += QStringLiteral("；%1 行有错误，不导入").arg(plan_.rejected.size());
    if (!named)
        summary += QStringLiteral("；没有对应“名称”的列，导入的藏品将没有名称");
    Summary->setText(summary + QStringLiteral("。导入前会先备份收藏。"));
    OkButton->setEnabled(!plan_.rows.empty());
}

} // namespace koravel
