// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pictures/ItemPicturePicker.h"

#include "core/store/CollectionStore.h"
#include "gui/application/Artwork.h"
#include "gui/application/ErrorGuard.h"
#include "gui/pictures/ThumbnailSources.h"
#include "gui/tree/CatalogueNodeLook.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Lets the user pick a picture of any item in the catalogue. Choosing a node in the tree runs
// showPicturesOf, which lists the item's file names and starts a thumbnail job whose results
// arrive one by one as icons. Row n of the list, pictureIds_[n] and result n of the job all stand
// for the same picture, so the three must be filled in the same order and replaced together. After
// the dialog is accepted, chosen hands out the ids with the selected row.
constexpr QSize thumbnailSize{96, 72};

} // namespace

ItemPicturePicker::ItemPicturePicker(CollectionStore& store, const XmlNode& topLevel, QWidget* parent)
    : QDialog(parent), store_(store), topLevel_(topLevel) {
    setObjectName(QStringLiteral("fpicturepicker"));
    setWindowTitle(caption());
    resize(620, 440);
    auto* rows = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    rows->addLayout(lists, 1);

    PickerTree = new VirtualStringTree(this);
    PickerTree->setObjectName(QStringLiteral("PickerTree"));
    PickerTree->setHeaderText(QStringLiteral("藏品分类"));
    PickerTree->setImages(Artwork::imageList());
    // The size of the nodes' data must be known before the tree makes its first node at the end of
    // the constructor.
    PickerTree->OnGetNodeDataSize = [](NodeDataType& size) { size = NodeDataType::of<TCollNodeData>(); };
    PickerTree->OnInitNode = [this](VirtualNode* parentNode, VirtualNode* node) {
        InitCatalogueNode(*PickerTree, topLevel_, parentNode, node);
    };
    PickerTree->OnInitChildren = [](VirtualNode* node, int& count) { count = CatalogueChildCount(node); };
    PickerTree->OnGetText = CatalogueNodeText;
    PickerTree->OnGetImageIndex = [this](VirtualNode* node, int column, bool&, int& index) {
        CatalogueNodeImage(*PickerTree, node, column, index);
    };
    // The tree is for choosing alone, so renaming in place is refused.
    PickerTree->OnEditing = [](VirtualNode*, int, bool& allowed) { allowed = false; };
    PickerTree->OnChange = [this](VirtualNode* node) { guard([this, node] { showPicturesOf(node); }); };
    lists->addWidget(PickerTree, 3);

    PickerPictures = new QListWidget(this);
    PickerPictures->setObjectName(QStringLiteral("PickerPictures"));
    PickerPictures->setViewMode(QListView::IconMode);
    PickerPictures->setMovement(QListView::Static);
    PickerPictures->setResizeMode(QListView::Adjust);
    PickerPictures->setIconSize(thumbnailSize);
    // The cell leaves room around the icon for the file name: 96 × 72 gives a cell of 136 × 100.
    PickerPictures->setGridSize(QSize(thumbnailSize.width() + 40, thumbnailSize.height() + 28));
    PickerPictures->setWordWrap(true);
    lists->addWidget(PickerPictures, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("确定"));
    ok_->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    rows->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Row -1 means no current picture, and then there is nothing to accept.
    connect(PickerPictures, &QListWidget::currentRowChanged, this,
            [this](int row) { ok_->setEnabled(row >= 0); });
    connect(PickerPictures, &QListWidget::itemActivated, this, &QDialog::accept);
    // Results come in as they are finished, in any order, so the index says which row each belongs
    // to. A null image leaves its row with the file name alone.
    connect(&thumbnails_, &QFutureWatcherBase::resultReadyAt, this, [this](int index) {
        const Thumbnail made = thumbnails_.resultAt(index);
        if (index < PickerPictures->count() && !made.image.isNull())
            PickerPictures->item(index)->setIcon(QIcon(QPixmap::fromImage(made.image)));
    });

    // Comes last, since making nodes calls the handlers set above. A null top level gives an empty
    // tree.
    PickerTree->setRootNodeCount(topLevel_.isNull() ? 0 : 1);
}

// Cancelling does not stop a thumbnail already being made, so the wait lets it end while the
// dialog and the lent store are still there.
ItemPicturePicker::~ItemPicturePicker() {
    thumbnails_.cancel();
    thumbnails_.waitForFinished();
}

void ItemPicturePicker::showPicturesOf(VirtualNode* node) {
    // The job of the item before is ended before its rows and ids go, since its results are placed
    // by position.
    thumbnails_.cancel();
    thumbnails_.waitForFinished();
    PickerPictures->clear();
    pictureIds_.clear();
    if (node == nullptr)
        return;
    const TCollNodeData* record = nodeData(*PickerTree, node);
    // A category has no pictures of its own here, so the list stays empty.
    if (record->NodeKind != ElementKind::Item)
        return;
    for (const CollectionStore::PictureEntry& picture : store_.pictures(record->ID)) {
        pictureIds_.push_back(picture.id);
        PickerPictures->addItem(picture.fileName);
    }
    if (pictureIds_.empty())
        return;
    // The first picture is selected at once, so OK can be pressed without a click in the list.
    PickerPictures->setCurrentRow(0);
    // Made in device pixels to stay sharp on a scaled screen: at a ratio of 1.5, 96 × 72 becomes
    // 144 × 108.
    thumbnails_.setFuture(ThumbnailMaker::startTurned(thumbnailSources(store_, pictureIds_),
                                                      thumbnailSize * devicePixelRatioF()));
}

// Gives nothing before the dialog is accepted or when no row is current.
std::optional<ItemPicturePicker::Choice> ItemPicturePicker::chosen() const {
    const int row = PickerPictures->currentRow();
    if (result() != QDialog::Accepted || row < 0)
        return std::nullopt;
    return Choice{pictureIds_, row};
}

} // namespace koravel
