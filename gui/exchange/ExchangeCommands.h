// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"
#include "gui/exchange/ExportDialog.h"

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace koravel {

class VirtualNode;
class VirtualStringTree;

// The exports of the focused category's subtree (a CSV file, a printed catalogue or insurance
// list, an HTML catalogue) and the import of a CSV file into it, each from a dialog, with a
// progress window that can cancel and a message at the end.
class ExchangeCommands {
public:
    struct Host {
        // The collection folder, where exports are proposed and the import's backup goes.
        QString collectionFolder;
        QString databasePath;
        // Writes the catalogue document to tree.xml; throws on failure.
        std::function<void()> saveCatalogue;
        // Closes the item viewer and shows it again for the focused node when that is an item.
        std::function<void()> showFocusedNode;
        // The item elements of the search results the window shows, in their order; empty when
        // it shows none. An export takes them in place of the focused category.
        std::function<std::vector<XmlNode>()> searchResults = {};
        // After an import: the views read the collection again.
        std::function<void()> collectionReplaced = {};
    };

    // The commands the menus offer, each running one of the functions below.
    struct Actions {
        QAction* importCsv;
        QAction* exportCsv;
        QAction* exportPdf;
        QAction* exportHtml;
    };

    ExchangeCommands(VirtualStringTree& tree, QWidget& window, Host host);

    const Actions& actions() const { return actions_; }

    void exportTo(ExportKind kind);
    void importCsv();

private:
    // The focused category, or the root when nothing is focused; null without a catalogue.
    VirtualNode* category();

    VirtualStringTree& tree_;
    QWidget& window_;
    Host host_;
    Actions actions_;
};

} // namespace koravel
