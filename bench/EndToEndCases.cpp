// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/EndToEndCases.h"

#include "bench/CollectionWriter.h"
#include "bench/EditorUser.h"
#include "bench/PlainXml.h"
#include "core/store/CollectionStore.h"
#include "gui/items/ItemViewer.h"
#include "gui/main/MainWindow.h"
#include "gui/tree/VirtualNode.h"
#include "gui/tree/VirtualStringTree.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace koravel::bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

struct Window {
    explicit Window(const QString& treePath)
        : store(QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat"))),
          form(store, MainWindow::Settings{.treePath = treePath}),
          tree(*form.findChild<VirtualStringTree*>(QStringLiteral("CollTree"))) {
        // As the program holds it: the viewer shows the item the add selects.
        form.setItemViewer(&viewer);
        form.show();
        QCoreApplication::processEvents();
    }

    // The category reached from the root through the first child `depth` times.
    VirtualNode* category(int depth) {
        VirtualNode* node = tree.rootNode(0);
        for (int level = 0; level < depth; ++level) {
            tree.setExpanded(node, true);
            node = node->child(0);
        }
        return node;
    }

    // As a click on it does: the node becomes the current one and the selection.
    void focus(VirtualNode* node) {
        tree.initializeNode(node);
        tree.setCurrentIndex(tree.indexOfNode(node));
        tree.selectNode(node);
        QCoreApplication::processEvents();
    }

    CollectionStore store;
    ItemViewer viewer;
    MainWindow form;
    VirtualStringTree& tree;
};

// "新增藏品" on the focused category: the editor confirmed, its "成功…" answered; timed from that
// answer until the window has processed what the add left it.
double addItem(Window& window, EditorUser& user) {
    std::optional<Clock::time_point> answered;
    user.boxTexts.clear();
    user.answering = [&answered](const QString&) { answered = Clock::now(); };
    window.form.findChild<QAbstractButton*>(QStringLiteral("RzBitBtn2"))->click();
    QCoreApplication::processEvents();
    const auto end = Clock::now();
    user.answering = {};
    if (!answered || user.boxTexts != QStringList{QStringLiteral("成功添加藏品信息")})
        throw std::runtime_error("adding an item in the main window did not succeed: " +
                                 user.boxTexts.join(QStringLiteral(" / ")).toStdString());
    return secondsBetween(*answered, end);
}

void press(QWidget* widget, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
    QCoreApplication::sendEvent(widget, &up);
}

// The focused category renamed in the tree: timed from Enter until the window has processed it.
double renameCategory(Window& window, VirtualNode* node, const QString& name) {
    window.tree.editNode(node, 0);
    QCoreApplication::processEvents();
    QLineEdit* editor = nullptr;
    for (QLineEdit* candidate : window.tree.viewport()->findChildren<QLineEdit*>())
        if (candidate->isVisible())
            editor = candidate;
    if (editor == nullptr)
        throw std::runtime_error("the category's name editor did not open");
    editor->setText(name);
    const auto start = Clock::now();
    press(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const auto end = Clock::now();
    if (window.form.catalogue().topLevelElement().isNull())
        throw std::runtime_error("the catalogue went away while renaming");
    return secondsBetween(start, end);
}

} // namespace

std::vector<CaseResult> endToEndCases(const QString& treePath, const std::string& itemsLabel) {
    const QString plainCopy = QFileInfo(treePath).dir().filePath(QStringLiteral("saved-plainly.xml"));
    PlainXml::Document plain;
    PlainXml::open(treePath, plain);
    const auto plainSave = [&] { return secondsOf([&] { PlainXml::save(plain.document, plainCopy); }); };

    const QString database = QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat"));
    if (!QFile::exists(database))
        CollectionWriter::createWithItems(database, 10);
    Window window(treePath);
    EditorUser user;
    // A category of items three levels down, and one of categories under the root.
    VirtualNode* items = window.category(3);
    VirtualNode* categories = window.category(1);

    std::vector<double> adds, renames, addBaselines, renameBaselines;
    window.focus(items);
    addItem(window, user);
    window.form.finishSaving();
    for (int run = 0; run < runsPerCase; ++run) {
        window.focus(items);
        adds.push_back(addItem(window, user));
        // Each side starts once the last change is on disk, so that one run's write does not
        // slow the next run's figures.
        window.form.finishSaving();
        addBaselines.push_back(plainSave());
    }
    window.focus(categories);
    for (int run = 0; run < runsPerCase; ++run) {
        renames.push_back(renameCategory(window, categories, QStringLiteral("瓷器%1").arg(run)));
        window.form.finishSaving();
        renameBaselines.push_back(plainSave());
    }
    QFile::remove(plainCopy);
    const std::string baseline = "(vs plain pugixml save + iconv + one write)";
    return {
        {"add an item at " + itemsLabel + " items, window blocked from \"成功\" " + baseline, "s",
         median(adds), median(addBaselines), 0.35},
        {"rename a category at " + itemsLabel + " items, window blocked from Enter " + baseline, "s",
         median(renames), median(renameBaselines), 0.35},
    };
}

} // namespace koravel::bench
