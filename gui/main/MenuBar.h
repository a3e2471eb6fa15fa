// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

class QAction;
class QMainWindow;
class QMenu;

namespace koravel {

// The menus of the main window's menu bar, found by object name: the collection's file commands
// (backups, exports), edit (search, moves), view (totals, recycle bin) and tools. Which command
// stands where is written here alone: the commands are the features' actions (their names,
// captions and shortcuts, and what they run), and none of them knows the menu it is in.
struct MenuBar {
    // The commands of the menus, each in the order it is shown.
    struct Entries {
        // 文件, above "退出" and apart from each other: the backups, the import, the exports.
        QList<QAction*> backups;
        QList<QAction*> imports;
        QList<QAction*> exports;
        // 编辑, after what is there already.
        QAction* search;
        // 查看: the totals and the recycle bin, then, apart, the switch that hides the amounts.
        QAction* summary;
        QAction* recycleBin;
        QAction* hideAmounts;
        // 工具: the storage places and the compacting, then, apart, the settings.
        QAction* places;
        QAction* compact;
        QAction* settings;
    };

    QMenu* file;
    QMenu* edit;
    QMenu* view;
    QMenu* tools;

    // Gives `window` its menu bar and returns the menus on it. "退出" under 文件 closes the window.
    static MenuBar build(QMainWindow& window);

    // Puts the commands in their menus.
    void place(const Entries& entries) const;
};

} // namespace koravel
