// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/CollectionFinder.h"

#include "core/Error.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/search/CollectionSearch.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchQuery.h"
#include "gui/application/CollectionReplaced.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/find/ItemTableModel.h"
#include "gui/find/ItemTablePane.h"
#include "gui/find/SearchEdit.h"
#include "gui/find/SummaryBar.h"
#include "gui/find/SummaryWindow.h"
#include "gui/pictures/PictureTurnNotice.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/CollNodeData.h"
#include "gui/tree/VirtualStringTree.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMetaObject>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace koravel {

CollectionFinder::CollectionFinder(Host host, QObject* parent)
    : QObject(parent), host_(std::move(host)), names_(host_.catalogue), searcher_(host_.databasePath) {
    setObjectName(QStringLiteral("CollectionFinder"));
    table_ = new ItemTablePane(host_.databasePath, thumbnails_, host_.pane);
    table_->hide();
    host_.pane->layout()->addWidget(table_);

    auto* searchRow = new QWidget(host_.treeColumn);
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(2, 2, 2, 2);
    SearchEdit_ = new SearchEdit(searchRow);
    row->addWidget(SearchEdit_, 1);
    OnlyCurrentCategory = new QCheckBox(QStringLiteral("仅当前分类"), searchRow);
    OnlyCurrentCategory->setObjectName(QStringLiteral("OnlyCurrentCategory"));
    row->addWidget(OnlyCurrentCategory);
    auto* column = static_cast<QVBoxLayout*>(host_.treeColumn->layout());
    column->insertWidget(0, searchRow);
    // What is wrong with a search, right under the field where it was typed.
    SearchMessage = new QLabel(host_.treeColumn);
    SearchMessage->setObjectName(QStringLiteral("SearchMessage"));
    SearchMessage->setTextFormat(Qt::PlainText);
    SearchMessage->setWordWrap(true);
    SearchMessage->setContentsMargins(4, 0, 4, 2);
    SearchMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    SearchMessage->hide();
    column->insertWidget(1, SearchMessage);

    summaryBar_ = new SummaryBar(host_.databasePath, host_.statusBar);
    host_.statusBar->addPermanentWidget(summaryBar_);
    summaryBar_->setAmountsHidden(HiddenAmounts::instance().hidden());
    connect(&HiddenAmounts::instance(), &HiddenAmounts::changed, summaryBar_, &SummaryBar::setAmountsHidden);
    IndexMessage = new QLabel(host_.statusBar);
    IndexMessage->setObjectName(QStringLiteral("IndexMessage"));
    IndexMessage->setContentsMargins(4, 0, 4, 0);
    host_.statusBar->addWidget(IndexMessage);
    IndexMessage->hide();

    actions_.search = new QAction(QStringLiteral("搜索(&F)"), this);
    actions_.search->setObjectName(QStringLiteral("actionSearch"));
    actions_.search->setShortcut(QKeySequence::Find);
    actions_.search->setShortcutContext(Qt::WindowShortcut);
    actions_.summary = new QAction(QStringLiteral("统计(&S)"), this);
    actions_.summary->setObjectName(QStringLiteral("actionSummary"));

    connect(actions_.search, &QAction::triggered, SearchEdit_, [this] {
        SearchEdit_->setFocus(Qt::ShortcutFocusReason);
        SearchEdit_->selectAll();
    });
    connect(actions_.summary, &QAction::triggered, this, [this] { guard([this] { openSummary(); }); });
    connect(SearchEdit_, &SearchEdit::searchRequested, this,
            [this](const QString& text) { guard([this, text] { runSearch(text); }); });
    connect(SearchEdit_, &SearchEdit::escaped, this, [this] {
        guard([this] {
            SearchEdit_->clear();
            leaveSearch(true);
        });
    });
    connect(OnlyCurrentCategory, &QAbstractButton::toggled, this, [this] {
        if (!SearchEdit_->text().trimmed().isEmpty())
            guard([this] { runSearch(SearchEdit_->text()); });
    });
    connect(table_, &ItemTablePane::itemChosen, this,
            [this](int item) { guard([this, item] { chooseItem(item); }); });
    connect(&host_.replacement, &CollectionReplaced::releasing, this, [this] { collectionClosing(); });
    connect(&host_.replacement, &CollectionReplaced::replaced, this,
            [this] { guard([this] { collectionReplaced(); }); });
    // The table asks again for a small picture it no longer finds.
    connect(&PictureTurnNotice::instance(), &PictureTurnNotice::turnStored, this, [this](qint64 pictureId) {
        thumbnails_.forget(int(pictureId));
        table_->table()->viewport()->update();
    });
}

CollectionFinder::~CollectionFinder() {
    search_.request_stop();
}

void CollectionFinder::collectionOpened() {
    // The index is made once per database (and again after an older program wrote it), a step a
    // transaction on a connection of its own; searches read collinfo meanwhile, more slowly, and
    // the status bar says so. The thread's last word, queued after all the others, takes that
    // away; the finder waits for the thread before it goes.
    indexing_ = std::jthread([this, path = host_.databasePath](std::stop_token stop) {
        const auto tell = [this](std::optional<int> percent) {
            QMetaObject::invokeMethod(
                this, [this, percent] { showIndexing(percent); }, Qt::QueuedConnection);
        };
        try {
            SearchIndex::ensure(
                path, stop, SearchIndex::kStepRows, [&](const SearchIndex::Progress& progress) {
                    // Whole only once ensure() has returned.
                    tell(progress.last > 0 ? int(std::min<qint64>(99, progress.filled * 100 / progress.last))
                                           : 0);
                });
        } catch (const Error&) {
            // A database that cannot take the index (read-only, busy) is searched without it.
        }
        tell(std::nullopt);
    });
}

void CollectionFinder::collectionClosing() {
    search_.request_stop();
    // An empty thread in its place asks the running one to stop and waits for it.
    indexing_ = std::jthread();
    table_->model()->closeConnection();
    summaryBar_->closeConnection();
    searcher_.closeConnection();
}

void CollectionFinder::collectionReplaced() {
    names_.invalidate();
    thumbnails_.clear();
    table_->clear();
    summaryBar_->clear();
    totalsCategory_ = XmlNode();
    if (summaryWindow_ != nullptr)
        summaryWindow_->clear();
    collectionOpened();
    // The window shows the focused node again; search results are found anew in what is there now.
    if (searching_ && resultsShown_)
        runSearch(SearchEdit_->text());
}

void CollectionFinder::showIndexing(std::optional<int> percent) {
    if (!percent) {
        IndexMessage->hide();
        return;
    }
    IndexMessage->setText(QStringLiteral("正在建立搜索索引（%1%）……").arg(*percent));
    IndexMessage->show();
}

void CollectionFinder::catalogueChanged() {
    names_.invalidate();
    // The element may be gone, and another made in its place.
    totalsCategory_ = XmlNode();
    // The table's rows point into the catalogue as it was. A table in view is filled again once
    // the change is done (the window saves in the middle of its commands): the search run anew,
    // or the focused category shown.
    search_.request_stop();
    table_->clear();
    QTimer::singleShot(0, this, [this] {
        guard([this] {
            // The viewer, when it covers the pane, stays: the change may be the user's edit of the
            // item shown in it.
            if (!table_->isVisible())
                return;
            if (resultsShown_)
                runSearch(SearchEdit_->text());
            else
                host_.showFocused();
        });
    });
}

void CollectionFinder::showCategory(const XmlNode& element) {
    if (element.isNull())
        return;
    const std::shared_ptr<const CatalogueIndex> index = names_.holding(element);
    const std::optional<int> category = index->categoryOf(element);
    if (!category)
        return;
    showTotals(index->pathOf(*category), index->idsOf(index->itemsOf(*category)));
    totalsCategory_ = element;
    // A category without an item anywhere below it leaves the background picture in the pane.
    if (index->itemsOf(*category).size() == 0)
        return;
    host_.coverPane();
    table_->showCategory(index, *category);
    resultsShown_ = false;
    table_->show();
}

std::vector<XmlNode> CollectionFinder::shownResults() const {
    const ItemTableModel& model = *table_->model();
    const std::shared_ptr<const CatalogueIndex>& index = model.catalogueIndex();
    std::vector<XmlNode> elements;
    if (!searching_ || !resultsShown_ || !table_->isVisible() || index == nullptr)
        return elements;
    for (int row = 0; row < model.itemCount(); ++row)
        elements.push_back(index->itemElement(model.itemAt(row)));
    return elements;
}

void CollectionFinder::showItem(const XmlNode& element) {
    hideTable();
    const XmlNode category = element.parent();
    // The totals of a search stay while its results are looked at one by one.
    if (totalsOfSearch_ || category.isNull() || category == totalsCategory_)
        return;
    const std::shared_ptr<const CatalogueIndex> index = names_.holding(category);
    if (const std::optional<int> at = index->categoryOf(category)) {
        showTotals(index->pathOf(*at), index->idsOf(index->itemsOf(*at)));
        totalsCategory_ = category;
    }
}

void CollectionFinder::hideTable() {
    table_->hide();
}

void CollectionFinder::showTotals(const QString& subject, std::vector<int> ids) {
    totalsSubject_ = subject;
    totalsOfSearch_ = false;
    totalsCategory_ = XmlNode();
    summaryBar_->showTotals(std::move(ids));
}

std::optional<int> CollectionFinder::focusedCategory(const CatalogueIndex& index) const {
    VirtualNode* focused = host_.tree.focusedNode();
    if (focused == nullptr)
        return std::nullopt;
    XmlNode element = nodeData(host_.tree, focused)->Element;
    while (!element.isNull()) {
        if (const std::optional<int> category = index.categoryOf(element))
            return category;
        element = element.parent();
    }
    return std::nullopt;
}

void CollectionFinder::runSearch(const QString& text) {
    search_.request_stop();
    if (text.trimmed().isEmpty()) {
        if (searching_)
            leaveSearch(false);
        return;
    }
    const SearchQuery query = SearchQuery::parse(text);
    if (!searching_)
        before_ = TreeState::of(host_.tree);
    searching_ = true;
    std::shared_ptr<const CatalogueIndex> index = names_.current();
    if (!query.isValid()) {
        showFailedSearch(index, query.error());
        return;
    }
    SearchMessage->hide();
    ItemRange range = index->allItems();
    if (OnlyCurrentCategory->isChecked())
        if (const std::optional<int> category = focusedCategory(*index))
            range = index->itemsOf(*category);
    search_ = std::stop_source();
    const std::stop_token current = search_.get_token();
    searcher_.post(search_,
                   [this, current, index, query, range](ReadConnection& connection, std::stop_token stop) {
                       try {
                           const auto results = CollectionSearch::run(connection, *index, query, range, stop);
                           if (!results)
                               return;
                           std::vector<int> items;
                           items.reserve(results->size());
                           for (const SearchResult& result : *results)
                               items.push_back(result.item);
                           QMetaObject::invokeMethod(
                               this,
                               [this, current, index, items = std::move(items)]() mutable {
                                   if (!current.stop_requested())
                                       takeResults(index, std::move(items));
                               },
                               Qt::QueuedConnection);
                       } catch (const Error& error) {
                           QMetaObject::invokeMethod(
                               this,
                               [this, current, index, message = error.message()] {
                                   if (!current.stop_requested())
                                       showFailedSearch(index, message);
                               },
                               Qt::QueuedConnection);
                       }
                   });
}

void CollectionFinder::takeResults(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items) {
    // The catalogue changed while the search ran: its results point into the old one.
    if (!names_.isCurrent(index) || !searching_)
        return;
    std::vector<int> ids;
    for (const int item : items)
        ids.push_back(index->itemId(item));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    host_.coverPane();
    table_->showResults(index, std::move(items));
    resultsShown_ = true;
    table_->show();
    showTotals(QStringLiteral("搜索：%1").arg(SearchEdit_->text().trimmed()), std::move(ids));
    totalsOfSearch_ = true;
    emit searchDone();
}

void CollectionFinder::showFailedSearch(std::shared_ptr<const CatalogueIndex> index, const QString& problem) {
    SearchMessage->setText(problem);
    SearchMessage->show();
    takeResults(std::move(index), {});
}

void CollectionFinder::leaveSearch(bool restoreTree) {
    search_.request_stop();
    SearchMessage->hide();
    const bool wasSearching = searching_;
    searching_ = false;
    totalsOfSearch_ = false;
    if (restoreTree && before_)
        before_->restore(host_.tree);
    before_.reset();
    if (wasSearching || restoreTree)
        host_.showFocused();
    host_.tree.setFocus();
}

void CollectionFinder::chooseItem(int item) {
    const std::shared_ptr<const CatalogueIndex>& index = table_->model()->catalogueIndex();
    if (index == nullptr)
        return;
    TreeState::focus(host_.tree, host_.catalogue, index->itemElement(item));
}

void CollectionFinder::openSummary() {
    if (!summaryWindow_) {
        summaryWindow_ = new SummaryWindow(host_.tree.window());
        connect(summaryBar_, &SummaryBar::computed, summaryWindow_, [this] {
            if (summaryWindow_->isVisible() && summaryBar_->totals())
                summaryWindow_->showTotals(totalsSubject_, *summaryBar_->totals());
        });
    }
    // The totals and their subject go together: those shown in the status bar, or none while
    // they are computed (they come when they are).
    if (summaryBar_->totals())
        summaryWindow_->showTotals(totalsSubject_, *summaryBar_->totals());
    else
        summaryWindow_->clear();
    summaryWindow_->show();
    summaryWindow_->raise();
}

} // namespace koravel
