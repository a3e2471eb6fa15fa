// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/TreeCommandRun.h"

#include "app/Session.h"
#include "core/Error.h"
#include "core/catalogue/CatalogueDocument.h"
#include "fuzz/AgreeingUser.h"
#include "gui/tree/CollNodeData.h"
#include "gui/tree/VirtualStringTree.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <vector>

namespace koravel::fuzz {
namespace {

// Drives the catalogue tree with simulated clicks, keys and menu actions, and checks after each
// command that tree, document and saved file still agree. runEveryCommand puts the original file
// back before each command and hands it to runOnRows, which opens a fresh session and applies the
// command row by row. Problems and message texts gather in the one report passed through. Input
// goes through the real widgets, so events must be settled between a step and the look at its
// result.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The node on the n-th row the tree shows, from 0; null past the last.
VirtualNode* visibleNode(VirtualStringTree& tree, int row) {
    // For row 2 this starts at the first top-level node and steps down twice. In an empty tree the
    // first index is already invalid and the loop does not run.
    QModelIndex at = tree.model()->index(0, 0);
    for (int i = 0; i < row && at.isValid(); ++i)
        at = tree.indexBelow(at);
    return tree.nodeOfIndex(at);
}

void click(VirtualStringTree& tree, VirtualNode* node) {
    const QModelIndex index = tree.indexOfNode(node);
    // Scrolled first, because visualRect is in viewport coordinates and a row out of view has its
    // centre outside the viewport, where the click would miss it.
    tree.scrollTo(index);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
    settle();
}

QLineEdit* openNameEditor(VirtualStringTree& tree) {
    // An item view makes its editors children of the viewport. A closed one may linger there
    // hidden until it is deleted, so only a visible one counts.
    for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Types a name into the in-place editor, when one is open, and ends the edit with the key.
void finishRename(VirtualStringTree& tree, const QString& name, Qt::Key key) {
    settle();
    if (QLineEdit* editor = openNameEditor(tree)) {
        editor->setText(name);
        QTest::keyClick(editor, key);
    }
}

VirtualStringTree* treeOf(MainWindow& window) {
    return window.findChild<VirtualStringTree*>(QStringLiteral("CollTree"));
}

void trigger(MainWindow& window, const char* action) {
    window.findChild<QAction*>(QLatin1String(action))->trigger();
}

struct Command {
    const char* name;
    std::function<void(MainWindow& window)> run;
};

const std::vector<Command>& commands() {
    // The first entry does nothing of its own: runOnRows clicks the row before any command, and
    // that click is what it tests.
    static const std::vector<Command> all = {
        {"click", [](MainWindow&) {}},
        {"expand all", [](MainWindow& w) { QTest::keyClick(treeOf(w), Qt::Key_Asterisk); }},
        {"rename by F2",
         [](MainWindow& w) {
             QTest::keyClick(treeOf(w), Qt::Key_F2);
             finishRename(*treeOf(w), QStringLiteral("改名"), Qt::Key_Return);
         }},
        {"rename abandoned",
         [](MainWindow& w) {
             trigger(w, "asd2");
             finishRename(*treeOf(w), QStringLiteral("不要"), Qt::Key_Escape);
         }},
        {"add category",
         [](MainWindow& w) {
             trigger(w, "N6");
             finishRename(*treeOf(w), QStringLiteral("新名"), Qt::Key_Return);
         }},
        {"add item", [](MainWindow& w) { trigger(w, "N8"); }},
        {"edit item", [](MainWindow& w) { trigger(w, "N7"); }},
        {"remove item", [](MainWindow& w) { trigger(w, "asd1"); }},
        {"delete category", [](MainWindow& w) { trigger(w, "N5"); }},
    };
    return all;
}

// Loads the saved file into a document of its own, leaving the window's untouched. No file at all
// is no problem, and gives the empty string like one that loads.
QString fileProblem(const QString& treePath) {
    if (!QFileInfo(treePath).isFile())
        return {};
    CatalogueDocument saved;
    try {
        saved.open(treePath);
    } catch (const Error& error) {
        return QStringLiteral("the saved tree.xml does not load: %1").arg(QString::fromUtf8(error.what()));
    }
    return {};
}

} // namespace

QStringList mirrorProblems(VirtualStringTree& tree, const CatalogueDocument& document) {
    QStringList problems;
    if (tree.rootNodeCount() > 1)
        problems << QStringLiteral("%1 top-level nodes stand for one element").arg(tree.rootNodeCount());
    struct Place {
        VirtualNode* node;
        XmlNode element;
    };
    // Each entry pairs a node with the element that should be at its place; a child is paired by
    // its index under both parents.
    std::vector<Place> pending;
    for (int i = 0; i < tree.rootNodeCount(); ++i)
        pending.push_back({tree.rootNode(i), document.topLevelElement()});
    while (!pending.empty()) {
        const Place place = pending.back();
        pending.pop_back();
        VirtualNode* node = place.node;
        const QString where =
            QStringLiteral("the node at level %1, index %2").arg(node->level()).arg(node->index());
        // Without a record there is nothing to compare, and the data must not be read below.
        if (!node->isInitialized()) {
            if (node->childCount() > 0)
                problems << where + QStringLiteral(" has children but no record");
            continue;
        }
        const auto* data = node->dataAs<TCollNodeData>();
        const XmlNode& element = place.element;
        // The subtree is left out after a mismatch, since its nodes would be compared with the
        // children of the wrong element.
        if (element.isNull() || !(data->Element == element)) {
            problems << where + QStringLiteral(" stands for another element than the one at its place");
            continue;
        }
        const ElementKind kind = CatalogueElement::kind(element);
        if (data->NodeKind != kind || data->Name != CatalogueElement::name(element) ||
            (kind == ElementKind::Item && data->ID != CatalogueElement::id(element)))
            problems << where + QStringLiteral(" shows another kind, name or ID than its element has");
        // No children is allowed, as they may not have been made yet: against an element with 5, a
        // node with 0 passes and one with 3 is reported. Unequal counts cannot be paired by index,
        // so the walk stops here.
        if (node->childCount() > 0 && node->childCount() != element.childCount()) {
            problems << where + QStringLiteral(" has %1 children, its element %2")
                                    .arg(node->childCount())
                                    .arg(element.childCount());
            continue;
        }
        // Pushed last to first so that they are popped first to last, which lists the problems in
        // tree order.
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.push_back({node->child(i), element.child(i)});
    }
    return problems;
}

namespace {

// Runs one command on each of the first `nodes` rows in turn, in a main window of its own.
void runOnRows(const Command& command, const QString& treePath, const QString& databasePath, int nodes,
               CommandReport& report) {
    // Must exist before the session shows the login, which it answers; declared first, it also
    // outlives the session.
    AgreeingUser user;
    Session session({.treePath = treePath, .databasePath = databasePath});
    MainWindow& window = session.mainWindow();
    session.showMainWindow();
    settle();
    if (!window.isVisible()) {
        report.problems << QStringLiteral("the login refused the blank entry: the main window did not open");
        report.messages << user.messages();
        return;
    }
    VirtualStringTree& tree = *treeOf(window);
    report.topLevelNodes = tree.rootNodeCount();
    // The node is looked up afresh each turn, since the command before may have added or removed
    // rows. When the node on row 1 goes, its successor moves up to row 1 and the next turn, on row
    // 2, passes it by.
    for (int row = 0; row < nodes && window.catalogue().hasContent(); ++row) {
        VirtualNode* node = visibleNode(tree, row);
        if (node == nullptr)
            break;
        // Only boxes from this turn are reported: with 2 errors before and 3 after, just the one
        // at index 2.
        const qsizetype errorsBefore = user.errors().size();
        click(tree, node);
        command.run(window);
        settle();
        QStringList found = mirrorProblems(tree, window.catalogue());
        for (qsizetype i = errorsBefore; i < user.errors().size(); ++i)
            found << QStringLiteral("an error box: ") + user.errors().at(i);
        if (const QString problem = fileProblem(treePath); !problem.isEmpty())
            found << problem;
        for (const QString& problem : found)
            report.problems
                << QStringLiteral("%1 on row %2: %3").arg(QLatin1String(command.name)).arg(row).arg(problem);
    }
    report.messages << user.messages();
    // Skip the exit question: the run is over.
    window.hide();
}

} // namespace

CommandReport runEveryCommand(const QString& treePath, const QString& databasePath, int nodes) {
    QFile file(treePath);
    const QByteArray original = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The same QFile is opened for writing below, which fails while it is still open.
    file.close();
    CommandReport report;
    for (const Command& command : commands()) {
        // Each command starts from the catalogue as it was given.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(original);
            // Closing flushes the bytes, so the session opened next reads the whole catalogue.
            file.close();
        }
        runOnRows(command, treePath, databasePath, nodes, report);
    }
    return report;
}

} // namespace koravel::fuzz
