// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/RecycleBinWindow.h"

#include "core/Error.h"
#include "core/backup/CatalogueItems.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/picture/ThumbnailMaker.h"
#include "core/store/CollectionStore.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/backup/BackupSettings.h"
#include "gui/backup/CategoryChoices.h"
#include "gui/widgets/ProgressWindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Shows the database records that no catalogue node refers to, and puts them back in the catalogue
// or deletes them for good. refresh() compares the catalogue's ids with the database, fills
// records_ and builds one row for each record in the same order; chosen() relies on that order to
// turn selected rows into records. Restoring only adds nodes to the catalogue, while purging works
// on the database files, between the host's release() and rewritten(). Both end in refresh(), so
// that the list again shows what is left.
constexpr int thumbnailSide = 48;

// The first picture, small, for telling the records apart; none when it does not decode.
QIcon thumbnailOf(CollectionStore& store, qint64 pictureId) {
    if (pictureId == 0)
        return {};
    // Errors stop here, so that one unreadable picture costs its row the icon and does not keep
    // the whole list from showing.
    try {
        const CollectionStore::StoredPicture stored = store.readPicture(pictureId);
        if (!stored.type)
            return {};
        // The picture's stored turn goes in with its data, so the icon stands the way the user
        // turned the picture.
        const Thumbnail thumbnail = ThumbnailMaker::makeTurned(
            {EncodedPicture{*stored.type, stored.data}, store.pictureTurn(pictureId)},
            QSize(thumbnailSide, thumbnailSide));
        return thumbnail.image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(thumbnail.image));
    } catch (const Error&) {
        return {};
    }
}

QString itemNumberOf(CollectionStore& store, int id) {
    const std::optional<ItemRecord> record = store.readItem(id);
    return record ? record->CPBH : QString();
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    // In a QDialog push buttons are auto-default, and Enter could press one of them; without this,
    // Enter in the list might start a restore or a purge.
    made->setAutoDefault(false);
    return made;
}

} // namespace

RecycleBinWindow::RecycleBinWindow(CatalogueDocument& catalogue, CollectionStore& store, Host host,
                                   QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), store_(store), host_(std::move(host)) {
    setObjectName(QStringLiteral("frecycle"));
    setWindowTitle(QStringLiteral("回收站"));
    resize(640, 420);

    auto* column = new QVBoxLayout(this);
    RecycleNote = new QLabel(this);
    RecycleNote->setObjectName(QStringLiteral("RecycleNote"));
    RecycleNote->setWordWrap(true);
    column->addWidget(RecycleNote);

    RecycleList = new QTreeWidget(this);
    RecycleList->setObjectName(QStringLiteral("RecycleList"));
    RecycleList->setRootIsDecorated(false);
    RecycleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RecycleList->setIconSize(QSize(thumbnailSide, thumbnailSide));
    RecycleList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("藏品编号"),
                                  QStringLiteral("删除时间"), QStringLiteral("图片")});
    RecycleList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    column->addWidget(RecycleList, 1);

    auto* row = new QHBoxLayout;
    RestoreButton = button("RestoreButton", QStringLiteral("恢复到分类…"), this);
    PurgeButton = button("PurgeButton", QStringLiteral("彻底删除"), this);
    CloseButton = button("CloseButton", QStringLiteral("关闭"), this);
    row->addWidget(RestoreButton);
    row->addWidget(PurgeButton);
    row->addStretch(1);
    row->addWidget(CloseButton);
    column->addLayout(row);

    connect(RestoreButton, &QPushButton::clicked, this, [this] { guard([this] { restoreChosen(); }); });
    connect(PurgeButton, &QPushButton::clicked, this, [this] { guard([this] { purgeChosen(); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Both commands need at least one row, so the buttons follow the selection.
    connect(RecycleList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const bool any = !RecycleList->selectedItems().isEmpty();
        RestoreButton->setEnabled(any);
        PurgeButton->setEnabled(any);
    });
    // Comes last, since it fills the list and sets the note and the buttons made above.
    refresh();
}

void RecycleBinWindow::refresh() {
    // The ids come from the catalogue in memory, not from tree.xml, so nodes just added by
    // restoreChosen() count even before they are saved.
    records_ = OrphanRecords::list(store_.path(), CatalogueItems::ids(catalogue_.document()));
    RecycleList->clear();
    for (const OrphanRecord& record : records_) {
        auto* entry = new QTreeWidgetItem(RecycleList, {record.name, itemNumberOf(store_, record.id),
                                                        record.deleted, QString::number(record.pictures)});
        entry->setData(0, Qt::UserRole, record.id);
        entry->setIcon(0, thumbnailOf(store_, record.firstPicture));
        entry->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Column 0 is left out because it stretches over the remaining width.
    for (int column = 1; column < RecycleList->columnCount(); ++column)
        RecycleList->resizeColumnToContents(column);
    RecycleNote->setText(records_.empty()
                             ? QStringLiteral("回收站是空的。")
                             : QStringLiteral("删除藏品或分类后，藏品的记录和图片仍留在数据库中（共 %1 件）。"
                                              "可以把选中的恢复到目录中，或彻底删除。")
                                   .arg(records_.size()));
    // The new rows start unselected, so both commands wait for a selection.
    RestoreButton->setEnabled(false);
    PurgeButton->setEnabled(false);
}

std::vector<OrphanRecord> RecycleBinWindow::chosen() const {
    std::vector<OrphanRecord> picked;
    // Row N stands for records_[N], as refresh() adds them in step. Sorting the list, or changing
    // records_ without rebuilding the rows, would restore or purge the wrong records. The picks
    // are copies in the list's order, and stay valid when refresh() replaces records_.
    for (int at = 0; at < RecycleList->topLevelItemCount(); ++at)
        if (RecycleList->topLevelItem(at)->isSelected())
            picked.push_back(records_[std::size_t(at)]);
    return picked;
}

void RecycleBinWindow::restoreChosen() {
    const std::vector<OrphanRecord> picked = chosen();
    const std::vector<CategoryChoice> categories = categoryChoices(catalogue_);
    // Without a category in the catalogue there is nowhere to put the records, so nothing is
    // asked.
    if (picked.empty() || categories.empty())
        return;
    QStringList paths;
    int current = 0;
    // The focused category is proposed in the dialog. With no callback or no focus nothing
    // matches, and `current` stays 0, which is the root, the first that categoryChoices() gives.
    const XmlNode focused = host_.focusedCategory ? host_.focusedCategory() : XmlNode();
    for (const CategoryChoice& choice : categories) {
        if (choice.element == focused)
            current = int(paths.size());
        paths << choice.path;
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("RecycleCategoryDialog"));
    dialog.setWindowTitle(QStringLiteral("恢复到分类"));
    dialog.setLabelText(QStringLiteral("把选中的 %1 件藏品恢复到：").arg(picked.size()));
    dialog.setComboBoxItems(paths);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(paths[current]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The box is not editable, so its text is one of `paths`, and `paths` was filled in step with
    // `categories`: the index fits both.
    XmlNode category = categories[std::size_t(paths.indexOf(dialog.textValue()))].element;
    for (const OrphanRecord& record : picked) {
        // A name and an id are enough: the rest of the record and its pictures never left the
        // database, and the id ties the node to them again.
        XmlNode item = category.appendElement(CatalogueElement::itemTag());
        item.setAttribute(CatalogueElement::nameAttribute(), record.name);
        item.setAttribute(CatalogueElement::idAttribute(), record.id);
    }
    // Before catalogueChanged(), which throws when tree.xml cannot be saved: the list then already
    // agrees with the catalogue in memory, where the nodes are.
    refresh();
    host_.catalogueChanged();
}

void RecycleBinWindow::purgeChosen() {
    const std::vector<OrphanRecord> picked = chosen();
    if (picked.empty())
        return;
    const QString question =
        QStringLiteral(
            "彻底删除选中的 %1 件藏品和它们的图片吗？删除后不能再恢复到目录中（删除前会先备份收藏）。")
            .arg(picked.size());
    // Anything but a Yes leaves before release(), so the database has not been let go of for
    // nothing.
    if (MessageBox::ask(MessageBox::Kind::Warning, question, MessageBox::Answer::No) !=
        MessageBox::Answer::Yes)
        return;
    std::vector<int> ids;
    for (const OrphanRecord& record : picked)
        ids.push_back(record.id);
    host_.release();
    std::optional<QString> backup;
    // The progress window lives only inside the try block, so it is gone before a message is shown
    // or the error is passed on.
    try {
        ProgressWindow progress(QStringLiteral("正在备份收藏…"), this);
        backup = OrphanRecords::purge(host_.collectionFolder, CatalogueItems::ids(catalogue_.document()), ids,
                                      BackupSettings::automaticFolder(host_.collectionFolder),
                                      progress.progress());
    } catch (const Error&) {
        // The views let go of the database in release() and must read it again after a failure
        // too. The error then goes on to guard(), which the button's handler put around this call.
        host_.rewritten();
        throw;
    }
    host_.rewritten();
    refresh();
    // No archive means that the user cancelled, and nothing was removed; purged() is then not
    // called.
    if (!backup) {
        MessageBox::message(QStringLiteral("已取消，没有删除任何藏品"));
        return;
    }
    MessageBox::message(QStringLiteral("已彻底删除 %1 件藏品。删除前的备份：\n%2")
                            .arg(picked.size())
                            .arg(QDir::toNativeSeparators(*backup)));
    // Called only after a real removal, and optional, unlike release() and rewritten(), which are
    // called without a check.
    if (host_.purged)
        host_.purged();
}

} // namespace koravel
