// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/MenuBar.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace koravel {
namespace {

// The bar owns the menu; the object name allows it to be found later.
QMenu* menu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

// First of two steps: the menus exist at once, holding only the quit entry, and place() fills them
// when the commands have been created.
MenuBar MenuBar::build(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    const MenuBar menus{menu(bar, "menuFile", QStringLiteral("文件(&F)")),
                        menu(bar, "menuEdit", QStringLiteral("编辑(&E)")),
                        menu(bar, "menuView", QStringLiteral("查看(&V)")),
                        menu(bar, "menuTools", QStringLiteral("工具(&T)"))};
    QAction* quit = menus.file->addAction(QStringLiteral("退出(&X)"));
    quit->setObjectName(QStringLiteral("actionQuit"));
    // Goes through close(), so the window's closeEvent still asks and saves.
    QObject::connect(quit, &QAction::triggered, &window, &QWidget::close);
    return menus;
}

void MenuBar::place(const Entries& entries) const {
    // Relies on build() having left the quit entry last in the file menu.
    QAction* quit = file->actions().last();
    for (const QList<QAction*>& group : {entries.backups, entries.imports, entries.exports}) {
        // Inserting before quit keeps the groups in order, each followed by a separator: backups,
        // imports, exports, quit.
        file->insertActions(quit, group);
        file->insertSeparator(quit);
    }
    edit->addAction(entries.search);
    view->addActions({entries.summary, entries.recycleBin});
    view->addSeparator();
    view->addAction(entries.hideAmounts);
    tools->addActions({entries.places, entries.compact});
    tools->addSeparator();
    tools->addAction(entries.settings);
}

} // namespace koravel
