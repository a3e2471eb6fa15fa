// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CatalogueIndexCache.h"
#include "core/search/ReadWorker.h"
#include "core/xml/XmlDocument.h"
#include "gui/find/ThumbnailCache.h"
#include "gui/find/TreeState.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QStatusBar;
class QWidget;

namespace koravel {

class CatalogueDocument;
class CollectionReplaced;
class ItemTablePane;
class SearchEdit;
class SummaryBar;
class SummaryWindow;
class VirtualStringTree;

// Finding and counting in the main window: the table of a focused category's items in the
// right-hand pane, the search field above the tree with its results in that table, the totals in
// the status bar and the totals window. The window tells it what the user focuses and when the
// catalogue changes; it tells the window when an item is to be shown.
class CollectionFinder : public QObject {
    Q_OBJECT
public:
    struct Host {
        VirtualStringTree& tree;
        const CatalogueDocument& catalogue;
        QString databasePath;
        // The right-hand pane, where the table goes, and the column the tree stands in.
        QWidget* pane;
        QWidget* treeColumn;
        QStatusBar* statusBar;
        // Hides the item viewer and the background picture, for the table to cover the pane.
        std::function<void()> coverPane;
        // Shows in the pane what the focused node calls for, as a focus change does.
        std::function<void()> showFocused;
        // Tells when the collection under the views is replaced.
        CollectionReplaced& replacement;
    };

    // The commands the menus offer: actionSearch (Ctrl+F) puts the focus in the search field,
    // actionSummary opens the totals window.
    struct Actions {
        QAction* search;
        QAction* summary;
    };

    CollectionFinder(Host host, QObject* parent);
    ~CollectionFinder() override;

    const Actions& actions() const { return actions_; }

    // The focused node is the category of this element: its table (unless nothing is below it),
    // and its subtree's totals.
    void showCategory(const XmlNode& element);
    // The focused node is the item of this element: the table goes, and the totals are those of
    // the item's category (unless a search's are shown).
    void showItem(const XmlNode& element);
    void hideTable();
    // Called at every save of the catalogue: what was taken from it is taken again.
    void catalogueChanged();
    // Called once the collection is open: the search index is brought up to date off the
    // window's thread.
    void collectionOpened();

    ItemTablePane& table() { return *table_; }
    // The item elements of the search results shown in the table, in the table's order; empty
    // when the table shows no search results.
    std::vector<XmlNode> shownResults() const;
    SummaryBar& summaryBar() { return *summaryBar_; }
    bool isSearching() const { return searching_; }

signals:
    // A search has shown its results (or said why it could not run).
    void searchDone();

private:
    void runSearch(const QString& text);
    void takeResults(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items);
    // A search that could not run: no results, and why under the search field.
    void showFailedSearch(std::shared_ptr<const CatalogueIndex> index, const QString& problem);
    void leaveSearch(bool restoreTree);
    void chooseItem(int item);
    void openSummary();
    // The totals of these IDs in the status bar, and in the totals window under `subject`.
    void showTotals(const QString& subject, std::vector<int> ids);
    // The status bar's word that the search index is being made, how far it is (in percent), or
    // none once it is done.
    void showIndexing(std::optional<int> percent);
    std::optional<int> focusedCategory(const CatalogueIndex& index) const;
    // Before the collection's files are replaced: the index's writer ends, so that no journal of
    // the old database is left beside the new one, every read stops and every connection of the
    // views' own is closed.
    void collectionClosing();
    // Once they are replaced: what was kept of the old collection is forgotten, the index is
    // brought up to date, and search results shown are searched for again.
    void collectionReplaced();

    Host host_;
    CatalogueIndexCache names_;
    ThumbnailCache thumbnails_;
    ItemTablePane* table_;
    SearchEdit* SearchEdit_;
    QCheckBox* OnlyCurrentCategory;
    QLabel* SearchMessage;
    SummaryBar* summaryBar_;
    QLabel* IndexMessage;
    Actions actions_;
    // A child of the main window, made when first asked for.
    SummaryWindow* summaryWindow_ = nullptr;
    bool searching_ = false;
    // Whether the table lists search results rather than a category's items.
    bool resultsShown_ = false;
    // What the totals in the status bar are of: a category's path or the search, and the
    // category's element for a category.
    QString totalsSubject_;
    XmlNode totalsCategory_;
    bool totalsOfSearch_ = false;
    std::optional<TreeState> before_;
    std::stop_source search_;
    std::jthread indexing_;
    // Last, so that it stops and ends before the rest goes.
    ReadWorker searcher_;
};

} // namespace koravel
