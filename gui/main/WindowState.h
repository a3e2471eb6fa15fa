// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMainWindow;
class QSplitter;

namespace koravel {

class VirtualStringTree;

// What the main window brings back from its last run, kept with QSettings: its size and place on
// the screen and the splitter's place, and for each catalogue file the categories that were
// open.
//
// An open category is kept as its path of names with each one's position among its siblings.
// Reopening goes down the positions and checks the names, so that it reads the nodes on the way
// and nothing else: a category of a million items opens as fast as it would by a click. Only
// where a name no longer matches (the catalogue was changed elsewhere) are the siblings searched
// for it; a category that is gone stays closed.
class WindowState {
public:
    explicit WindowState(QString treePath) : treePath_(std::move(treePath)) {}

    // Before the window is first shown.
    void restoreFrame(QMainWindow& window, QSplitter& splitter) const;
    // Once the tree has its top-level nodes.
    void restoreOpenCategories(VirtualStringTree& tree) const;
    void save(const QMainWindow& window, const QSplitter& splitter, VirtualStringTree& tree) const;

private:
    QString openCategoriesKey() const;

    QString treePath_;
};

} // namespace koravel
