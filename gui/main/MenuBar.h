// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMainWindow;
class QMenu;

namespace koravel {

// The menus of the main window's menu bar, found by object name: the collection's file commands
// (backups, exports), edit (search, moves), view (totals, recycle bin) and tools.
struct MenuBar {
    QMenu* file;
    QMenu* edit;
    QMenu* view;
    QMenu* tools;

    // Gives `window` its menu bar and returns the menus on it. "退出" under 文件 closes the window.
    static MenuBar build(QMainWindow& window);
};

} // namespace koravel
