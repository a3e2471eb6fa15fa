// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/DocumentPage.h"

#include "core/Error.h"
#include "core/records/DocumentKind.h"
#include "core/records/RecordEdit.h"
#include "gui/application/ErrorGuard.h"
#include "gui/records/DocumentOpener.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Larger files are refused before they are read: a document is kept in memory until the
// editor confirms, and SQLite holds no larger value by default.
constexpr qint64 largestDocument = 1000LL * 1000 * 1000;

// Returns the whole content of the file or throws Error, never a part of it. The size is tested
// before readAll, so an oversized file costs no memory; exactly 1,000,000,000 bytes still passes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取附件 %1：%2").arg(path, file.errorString()));
    if (file.size() > largestDocument)
        throw Error(QStringLiteral("附件 %1 太大，无法保存（不能超过 1000 MB）").arg(path));
    QByteArray bytes = file.readAll();
    // readAll reports no failure of its own and gives what it got so far; a count that differs
    // from the file's size reveals a read that broke off.
    if (bytes.size() != file.size())
        throw Error(QStringLiteral("无法读取附件 %1：%2").arg(path, file.errorString()));
    return bytes;
}

// A document's size as the list shows it: "824 字节", "35.2 KB", "3.1 MB".
QString sizeText(qint64 bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

} // namespace

// Builds the widgets only; the list stays empty until refresh() is called. `edit` is kept by
// reference and must outlive the page. Without `editable` just the open button is made, so nothing
// here can change the record.
DocumentPage::DocumentPage(RecordEdit& edit, std::function<QByteArray(qint64)> bytes, bool editable,
                           QWidget* parent)
    : QWidget(parent), edit_(edit), bytes_(std::move(bytes)), list_(new QTableWidget(this)),
      buttons_(new QVBoxLayout) {
    list_->setObjectName(QStringLiteral("DocumentList"));
    list_->setColumnCount(3);
    list_->setHorizontalHeaderLabels(
        {QStringLiteral("文件"), QStringLiteral("类型"), QStringLiteral("大小")});
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->setDefaultSectionSize(24);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // openDocument can throw, so the double click goes through guard just as the button clicks do.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { guard([this] { openDocument(); }); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons_);
    if (editable)
        addButton("DocumentAdd", QStringLiteral("添加…"), [this] { addDocuments(); });
    addButton("DocumentOpen", QStringLiteral("打开"), [this] { openDocument(); });
    if (editable) {
        addButton("DocumentRemove", QStringLiteral("删除"), [this] { removeDocument(); });
        addButton("DocumentUp", QStringLiteral("上移"), [this] { moveDocument(-1); });
        addButton("DocumentDown", QStringLiteral("下移"), [this] { moveDocument(1); });
    }
    // Added after the last button, the stretch takes the spare height and keeps the buttons
    // together at the top.
    buttons_->addStretch(1);
}

void DocumentPage::addButton(const char* name, const QString& text, const std::function<void()>& click) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // In a dialog, an auto-default button could be pressed by Enter meant for another field.
    button->setAutoDefault(false);
    buttons_->addWidget(button);
    // `click` is captured by copy, as the reference ends with this call while the button lives on.
    connect(button, &QAbstractButton::clicked, this, [click] { guard(click); });
}

// Rebuilds the rows in the order of the record's documents, so that a row number is also the index
// into that vector; the other methods rely on this.
void DocumentPage::refresh() {
    // Read before the rows go, since emptying the table loses the current row.
    const int current = list_->currentRow();
    list_->setRowCount(0);
    for (const DocumentInfo& document : edit_.record.documents) {
        const int row = list_->rowCount();
        list_->insertRow(row);
        list_->setItem(row, 0, new QTableWidgetItem(document.file));
        list_->setItem(row, 1, new QTableWidgetItem(DocumentKind::of(document.type)));
        list_->setItem(row, 2, new QTableWidgetItem(sizeText(document.bytes)));
    }
    list_->resizeColumnsToContents();
    // The position is restored, not the document. With three rows, removing row 1 leaves its
    // successor current; removing row 2 leaves no current row, as 2 is past the new end.
    if (current >= 0 && current < list_->rowCount())
        list_->setCurrentCell(current, 0);
}

void DocumentPage::addDocuments() {
    QFileDialog dialog(this, QStringLiteral("添加附件"));
    dialog.setObjectName(QStringLiteral("DocumentDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& path : dialog.selectedFiles())
        edit_.addDocument(path, fileBytes(path));
    refresh();
    list_->setCurrentCell(list_->rowCount() - 1, 0);
    emit documentsChanged();
}

void DocumentPage::openDocument() {
    const int row = list_->currentRow();
    if (row < 0)
        return;
    const DocumentInfo& document = edit_.record.documents.at(std::size_t(row));
    DocumentOpener::open(document.file, bytes_(document.id));
}

void DocumentPage::removeDocument() {
    const int row = list_->currentRow();
    if (row < 0)
        return;
    auto& documents = edit_.record.documents;
    // The bytes go first, because their key is the ID held in the entry that the next line erases.
    edit_.addedBytes.erase(documents[std::size_t(row)].id);
    documents.erase(documents.begin() + row);
    refresh();
    emit documentsChanged();
}

void DocumentPage::moveDocument(int step) {
    const int row = list_->currentRow();
    const int target = row + step;
    auto& documents = edit_.record.documents;
    // `row` needs its own test: with nothing current it is -1, and a step of 1 would give target
    // 0, which passes the other two.
    if (row < 0 || target < 0 || target >= int(documents.size()))
        return;
    std::swap(documents[std::size_t(row)], documents[std::size_t(target)]);
    refresh();
    // refresh() has put the cursor back on the old row, now the neighbour's. Following the moved
    // document lets repeated clicks carry it further.
    list_->setCurrentCell(target, 0);
    emit documentsChanged();
}

} // namespace koravel
