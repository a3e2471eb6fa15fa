// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/exchange/ExchangeCommands.h"

#include "core/backup/CollectionBackup.h"
#include "core/catalogue/CategoryPath.h"
#include "core/exchange/CollectionExportSource.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvExport.h"
#include "core/exchange/HtmlCatalogue.h"
#include "core/exchange/PdfCatalogue.h"
#include "core/exchange/PdfInsuranceList.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/backup/BackupSettings.h"
#include "gui/exchange/ExportSettings.h"
#include "gui/exchange/ImportDialog.h"
#include "gui/exchange/ImportSettings.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/ProgressWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace koravel {
namespace {

// The repeated numbers the message after an import names before it counts the rest.
constexpr int repeatsShown = 10;

// A name of the catalogue as part of a proposed file name: without the characters file systems
// refuse.
QString fileNamePart(QString name) {
    // Each refused or control character becomes an underscore, so the length stays the same:
    // Ming/Qing: "A" gives Ming_Qing_ _A_.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar& character : name) {
        if (refused.contains(character) || character.unicode() < 0x20)
            character = u'_';
    }
    // Trimmed after the replacing, so a tab at the end is already an underscore and stays. A name
    // of nothing but spaces ends up empty and takes the general name, as a bare ".csv" would be no
    // use as a proposal.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("藏品目录") : name;
}

QString proposedName(ExportKind kind, const QString& category) {
    // Without a default case a compiler can warn when a new ExportKind is not handled here; the
    // return after the switch is for values outside the enumeration.
    switch (kind) {
    case ExportKind::Csv:
        return fileNamePart(category) + QStringLiteral(".csv");
    case ExportKind::Pdf:
        return fileNamePart(category) + QStringLiteral(".pdf");
    case ExportKind::Html:
        return fileNamePart(category) + QStringLiteral(" 网页目录");
    }
    return {};
}

// Climbs from the category to the top of the tree, putting each name in front, so the list runs
// from the root down as CategoryPath::join() needs it. A null category gives an empty list.
QString pathOf(VirtualStringTree& tree, VirtualNode* category) {
    QStringList names;
    for (VirtualNode* node = category; node != nullptr; node = node->parent())
        names.prepend(nodeData(tree, node)->Name);
    return CategoryPath::join(names);
}

// Passes the export on to the writer for its kind. What `format` means depends on the kind, and a
// value not tested for falls to the plain case: UTF-8 for CSV, one card per page for PDF.
// `amounts` reaches only the PDF catalogue and the HTML pages; CSV and the insurance list are
// written without regard to it. False means that nothing was finished, which exportTo() reports as
// cancelled.
bool write(ExportKind kind, int format, ExportAmounts amounts, const ExportCollection& collection,
           const QString& target, const Progress& progress) {
    switch (kind) {
    case ExportKind::Csv:
        return CsvExport::write(collection, target,
                                format == ExportDialog::Gb18030 ? CsvEncoding::Gb18030 : CsvEncoding::Utf8,
                                progress);
    case ExportKind::Pdf:
        // Tested before the cards per page, since there every format other than TwoCardsPerPage
        // counts as one card.
        if (format == ExportDialog::InsuranceList)
            return PdfInsuranceList::write(collection, target, progress);
        return PdfCatalogue::write(collection, target, format == ExportDialog::TwoCardsPerPage ? 2 : 1,
                                   progress, amounts);
    case ExportKind::Html:
        return HtmlCatalogue::write(collection, target, progress, amounts);
    }
    return false;
}

// The window is the action's parent and also the connection's context, so both end with it.
// guard() wraps each run, so the commands can let errors out instead of catching them.
QAction* command(QWidget& window, const char* name, const QString& caption, std::function<void()> run) {
    auto* action = new QAction(caption, &window);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, &window, [run = std::move(run)] { guard(run); });
    return action;
}

} // namespace

// The braces fill actions_ by position, so their order must stay that of its fields: import, CSV,
// PDF, HTML. The lambdas hold `this`, so the object must live as long as its actions can be
// triggered.
ExchangeCommands::ExchangeCommands(VirtualStringTree& tree, QWidget& window, Host host)
    : tree_(tree), window_(window),
      host_(std::move(host)), actions_{
                                  command(window, "actionImportCsv", QStringLiteral("导入 CSV 文件…(&I)"),
                                          [this] { importCsv(); }),
                                  command(window, "actionExportCsv", QStringLiteral("导出 CSV 文件…(&C)"),
                                          [this] { exportTo(ExportKind::Csv); }),
                                  command(window, "actionExportPdf", QStringLiteral("导出 PDF 目录…(&P)"),
                                          [this] { exportTo(ExportKind::Pdf); }),
                                  command(window, "actionExportHtml", QStringLiteral("导出 HTML 目录…(&H)"),
                                          [this] { exportTo(ExportKind::Html); })} {}

// The category a command works on: the one the focus gives, else the first root if it is a
// category. Null for an empty tree or a root of another kind, and then both commands quietly do
// nothing.
VirtualNode* ExchangeCommands::category() {
    if (VirtualNode* focused = TargetCategory(tree_))
        return focused;
    if (tree_.rootNodeCount() == 0)
        return nullptr;
    VirtualNode* root = tree_.rootNode(0);
    return CatalogueElement::isCategory(nodeData(tree_, root)->Element) ? root : nullptr;
}

void ExchangeCommands::exportTo(ExportKind kind) {
    VirtualNode* node = category();
    if (node == nullptr)
        return;
    const TCollNodeData* data = nodeData(tree_, node);
    // Search results, when there are any, take the place of the category; an empty search exports
    // the category as usual.
    const std::vector<XmlNode> results = host_.searchResults ? host_.searchResults() : std::vector<XmlNode>();
    const QString name = results.empty() ? data->Name : QStringLiteral("搜索结果");
    // Read before the dialog opens, because the dialog names the number of items; the same
    // `collection` is written afterwards, so the count shown and the count exported agree. Results
    // are not tied to the focused category, so they are read with the root's element instead of
    // the category's.
    const ExportCollection collection =
        results.empty() ? CollectionExportSource::read(data->Element, host_.databasePath, name)
                        : CollectionExportSource::readItems(nodeData(tree_, tree_.rootNode(0))->Element,
                                                            results, host_.databasePath, name);
    const QString subject = results.empty() ? QStringLiteral("分类“%1”").arg(pathOf(tree_, node)) : name;
    ExportDialog dialog(
        kind, QStringLiteral("导出%1中的 %2 件藏品").arg(subject).arg(collection.items.size()),
        QDir(ExportSettings::proposedFolder(host_.collectionFolder)).filePath(proposedName(kind, name)),
        &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProgressWindow progress(QStringLiteral("正在导出…"), &window_);
    const bool done =
        write(kind, dialog.format(), dialog.withoutAmounts() ? ExportAmounts::LeftOut : ExportAmounts::Shown,
              collection, dialog.target(), progress.progress());
    // Closed before the message, which would otherwise open with the progress window still up.
    progress.close();
    if (done) {
        // Only a finished export is remembered; a cancelled one leaves the settings as they were.
        ExportSettings::exportedTo(dialog.target());
        MessageBox::message(QStringLiteral("已导出 %1 件藏品到：\n%2")
                                .arg(collection.items.size())
                                .arg(QDir::toNativeSeparators(dialog.target())));
    } else
        MessageBox::message(QStringLiteral("导出已取消，没有写入任何文件"));
}

void ExchangeCommands::importCsv() {
    VirtualNode* node = category();
    if (node == nullptr)
        return;
    const QString lastFolder = ImportSettings::lastFolder();
    // The last folder may be unset or gone by now, and the collection's folder is used then. The
    // test for empty is needed besides exists(), because QDir takes an empty path for the current
    // directory, which does exist.
    QFileDialog chooser(&window_, QStringLiteral("选择要导入的 CSV 文件"),
                        lastFolder.isEmpty() || !QDir(lastFolder).exists() ? host_.collectionFolder
                                                                           : lastFolder,
                        QStringLiteral("CSV 文件 (*.csv *.txt);;所有文件 (*)"));
    chooser.setObjectName(QStringLiteral("fimportfile"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString file = chooser.selectedFiles().first();
    // Kept as soon as a file is picked, even if the import is given up later; the column choices
    // are kept only once the import dialog is accepted.
    ImportSettings::setLastFolder(QFileInfo(file).absolutePath());
    // The dialog and CollectionImport::apply() get the same category and database, so the plan the
    // user accepts is made for the place where it is carried out.
    const XmlNode chosen = nodeData(tree_, node)->Element;
    ImportDialog dialog(file, chosen, host_.databasePath, ImportSettings::columnChoices(), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ImportSettings::rememberColumns(dialog.header(), dialog.mapping());

    const QString cancelled = QStringLiteral("导入已取消，收藏没有改变");
    // The backup takes tree.xml from the disk, where a new collection's catalogue is not yet.
    host_.saveCatalogue();
    ProgressWindow progress(QStringLiteral("正在备份收藏，然后导入…"), &window_);
    // One bar serves both steps: the backup runs from 0 to 0.4 and the import from 0.4 to 1, so it
    // does not start over in between.
    const Progress whole = progress.progress();
    // The import must not begin without an archive to go back to. An empty result is a cancelled
    // backup and ends here; an error leaves the function through guard(), also before anything is
    // imported.
    if (!CollectionBackup::toFolder(host_.collectionFolder,
                                    BackupSettings::automaticFolder(host_.collectionFolder),
                                    progressStage(whole, 0, 0.4))) {
        progress.close();
        MessageBox::message(cancelled);
        return;
    }
    // Takes the plan and the way of reading paths just as the dialog left them. Saving the
    // catalogue is handed over as a callback, so it happens as part of the import and not as a
    // step after it. No result means cancelled.
    const std::optional<ImportResult> result =
        CollectionImport::apply(dialog.plan(), chosen, dialog.reading(), host_.databasePath,
                                host_.saveCatalogue, progressStage(whole, 0.4, 1));
    progress.close();
    if (!result) {
        MessageBox::message(cancelled);
        return;
    }
    // Read from the root, the paths may have made categories outside the chosen one.
    RefreshCategoryNode(tree_, dialog.reading() == PathReading::FromRoot ? tree_.rootNode(0) : node);
    // Comes after the tree has its new nodes, and before the focused node is shown again.
    if (host_.collectionReplaced)
        host_.collectionReplaced();
    host_.showFocusedNode();
    // The parts after the count appear only when needed: 12 imported and 2 rejected rows give “已导入
    // 12 件藏品；2 行有错误，没有导入”.
    QString done = QStringLiteral("已导入 %1 件藏品").arg(result->imported);
    if (!result->rejected.empty())
        done += QStringLiteral("；%1 行有错误，没有导入").arg(result->rejected.size());
    // Repeated item numbers do not stop a row: these items are already in the count above. The
    // message names at most repeatsShown of them, so a large file cannot make it endless.
    if (!dialog.repeats().empty())
        done += QStringLiteral(
                    "\n\n藏品编号重复（仍已导入）：%1\n在搜索框中输入“藏品编号:重复”可以找出编号重复的藏品。")
                    .arg(ImportRepeats::describe(dialog.repeats(), repeatsShown));
    MessageBox::message(done);
}

} // namespace koravel
