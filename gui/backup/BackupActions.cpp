// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/BackupActions.h"

#include "core/Error.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/Compaction.h"
#include "core/collection/CollectionOpening.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/backup/BackupSettings.h"
#include "gui/widgets/ProgressWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLocale>

#include <memory>

namespace koravel {
namespace {

// Runs the backup, restore and compact commands, the offer to compact and the backup at closing,
// all on the collection folder that host_ names. Restoring and compacting keep one order:
// finishSaving(), release(), the work under a progress window, then reload() or rewritten(), also
// when the work was cancelled or threw an Error. An empty result means the user cancelled, while
// errors leave as exceptions for guard() to show. collectionOpened() starts the record of changes
// that collectionChanged() adds to and programClosing() hands to the automatic backup.
QAction* command(QWidget* window, const char* name, const QString& caption, std::function<void()> run) {
    auto* action = new QAction(caption, window);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, window, [run = std::move(run)] { guard(run); });
    return action;
}

// A file dialog of the program's own (never the platform's), so that it looks the same
// everywhere and a test can choose in it.
std::optional<QString> choose(QWidget* parent, const char* name, const QString& caption,
                              QFileDialog::FileMode mode, const QString& folder,
                              const QString& filter = QString()) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setObjectName(QLatin1String(name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    // An empty result means that nothing was chosen; the callers then leave before anything is
    // changed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString sizeText(qint64 bytes) {
    // The C locale keeps these sizes apart from the program's default locale. The traditional
    // format divides by 1024, so 1536 bytes come out as 1.5 of the next unit.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString createdText(const QString& created) {
    const QDateTime time = QDateTime::fromString(created, Qt::ISODate);
    // A time that does not parse as an ISO date is shown just as the archive gives it.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : created;
}

} // namespace

// The window owns the actions, while their handlers hold this object, so they must not be
// triggered once it is gone.
BackupActions::BackupActions(QWidget* window, Host host)
    : window_(window), host_(std::move(host)),
      actions_{command(window, "actionBackup", QStringLiteral("备份…"), [this] { backup(); }),
               command(window, "actionRestore", QStringLiteral("从备份恢复…"), [this] { restore(); }),
               command(window, "actionCompact", QStringLiteral("压缩数据库"), [this] { compact(); })} {}

BackupActions::~BackupActions() = default;

void BackupActions::backup() {
    host_.finishSaving();
    const QString remembered = BackupSettings::chosenFolder();
    const std::optional<QString> folder =
        choose(window_, "BackupFolderDialog", QStringLiteral("备份到文件夹"), QFileDialog::Directory,
               remembered.isEmpty() ? BackupSettings::automaticFolder(host_.collectionFolder) : remembered);
    if (!folder)
        return;
    // Remembered before the backup runs, so the choice is kept even when the backup is cancelled
    // or fails.
    BackupSettings::setChosenFolder(*folder);
    std::optional<BackupResult> made;
    {
        // The inner block ends the progress window before a message box opens.
        ProgressWindow progress(QStringLiteral("正在备份收藏…"), window_);
        made = CollectionBackup::toFolder(host_.collectionFolder, *folder, progress.progress());
    }
    if (!made) {
        MessageBox::message(QStringLiteral("备份已取消"));
        return;
    }
    MessageBox::message(QStringLiteral("备份完成，已检查无误：\n%1\n\n藏品 %2 件，图片 %3 张，%4")
                            .arg(shown(made->archive))
                            .arg(made->items)
                            .arg(made->pictures)
                            .arg(sizeText(made->bytes)));
}

void BackupActions::restore() {
    host_.finishSaving();
    const std::optional<QString> archive =
        choose(window_, "RestoreArchiveDialog", QStringLiteral("选择备份文件"), QFileDialog::ExistingFile,
               BackupSettings::automaticFolder(host_.collectionFolder), QStringLiteral("备份文件 (*.zip)"));
    if (!archive)
        return;
    // Read before the question, which shows its time and counts; an archive whose manifest cannot
    // be read throws here, while the views still hold the collection.
    const ArchiveManifest manifest = CheckedArchive::readManifest(*archive);
    const QString safetyFolder = BackupSettings::automaticFolder(host_.collectionFolder);
    const QString question =
        QStringLiteral("从这个备份恢复收藏吗？\n\n%1\n备份时间：%2\n藏品：%3 件\n图片：%4 张\n\n"
                       "恢复前先检查备份，并把现在的收藏备份到\n%5\n然后用备份中的目录和数据库替换现在的。")
            .arg(shown(*archive), createdText(manifest.created))
            .arg(manifest.content.items)
            .arg(manifest.content.pictures)
            .arg(shown(safetyFolder));
    if (MessageBox::ask(MessageBox::Kind::Warning, question, MessageBox::Answer::No) !=
        MessageBox::Answer::Yes)
        return;

    // Released only after the user has agreed, so refusing costs the views nothing. From here on
    // reload() has to follow, or they would stay without their data.
    host_.release();
    std::optional<RestoreResult> restored;
    std::optional<CollectionOpening::Upgrade> upgraded;
    try {
        ProgressWindow progress(QStringLiteral("正在检查备份并恢复…"), window_);
        restored =
            CollectionRestore::restore(*archive, host_.collectionFolder, safetyFolder, progress.progress());
        // An archive of an older program is brought up to date as at the start.
        if (restored)
            upgraded = CollectionOpening::upgrade(host_.collectionFolder, safetyFolder);
    } catch (const Error&) {
        // A restore stopped while replacing is settled to one whole collection before it is read.
        CollectionOpening::settleRestore(host_.collectionFolder);
        // Comes after settleRestore(), so that the views read the settled files, and before the
        // rethrow, which leaves this method. An Error from the upgrade takes this way too.
        host_.reload();
        throw;
    }
    // Also needed after a cancelled restore, because the views let go of the files before it
    // began. It comes before the message boxes, so the windows show the collection again behind
    // them.
    host_.reload();
    if (!restored) {
        MessageBox::message(QStringLiteral("恢复已取消，收藏没有改变"));
        return;
    }
    QString told = QStringLiteral("已从备份恢复收藏。");
    if (!restored->safetyBackup.isEmpty())
        told += QStringLiteral("\n恢复前的收藏已备份到：\n%1").arg(shown(restored->safetyBackup));
    // A problem with the safety backup does not turn the restore into a failure; it is told along
    // with the success.
    if (!restored->safetyProblem.isEmpty())
        told += u'\n' + restored->safetyProblem;
    for (const QString& kept : restored->keptAside)
        told += QStringLiteral("\n原来的文件保留为：%1").arg(shown(kept));
    if (upgraded && !upgraded->problem.isEmpty())
        told += QStringLiteral("\n\n") + upgraded->problem;
    MessageBox::message(told);
}

void BackupActions::compact() {
    host_.finishSaving();
    host_.release();
    std::optional<Compaction::Result> result;
    try {
        ProgressWindow progress(QStringLiteral("正在备份并压缩数据库…"), window_);
        result =
            Compaction::compact(host_.collectionFolder,
                                BackupSettings::automaticFolder(host_.collectionFolder), progress.progress());
    } catch (const Error&) {
        // The views take up the database again before the error goes on to its box.
        host_.rewritten();
        throw;
    }
    host_.rewritten();
    if (!result) {
        MessageBox::message(QStringLiteral("压缩已取消，数据库没有改变"));
        return;
    }
    MessageBox::message(
        QStringLiteral("数据库已压缩：压缩前 %1，压缩后 %2。\n压缩前的备份：\n%3")
            .arg(sizeText(result->before), sizeText(result->after), shown(result->safetyBackup)));
}

void BackupActions::offerCompact() {
    if (compactOffered_)
        return;
    // A fraction from 0 to 1: 0.304 is shown in the question as qRound(30.4), which is 30 percent.
    const double unused =
        Compaction::freePageFraction(QDir(host_.collectionFolder).filePath(QStringLiteral("Database.dat")));
    if (!Compaction::isWorthOffering(unused))
        return;
    // Set before asking, so a No also counts and the question comes once in this object's life.
    // When compacting is not worth offering the flag stays unset, and a later call measures again.
    compactOffered_ = true;
    const QString question =
        QStringLiteral("数据库文件中有 %1% 的空间已不再使用。现在压缩数据库吗？压缩前会先备份。")
            .arg(qRound(unused * 100));
    if (MessageBox::ask(MessageBox::Kind::Confirmation, question) == MessageBox::Answer::Yes)
        compact();
}

void BackupActions::collectionOpened() {
    // Each opening starts a new record, dropping what was noted for the collection before.
    changes_ = std::make_unique<CollectionChanges>(host_.rowsChanged);
}

void BackupActions::collectionChanged() {
    if (changes_)
        changes_->note();
}

void BackupActions::programClosing() {
    // Without an opened collection there is no record of changes, and no backup is tried.
    if (!changes_)
        return;
    // A failing backup is shown in the error box and goes no further, so the caller can carry on
    // closing.
    guard([this] {
        // A large collection takes a while: the user sees why the program has not ended yet. The
        // window comes up with the backup's first progress, so not at all when none is due.
        std::unique_ptr<ProgressWindow> window;
        // Empty until the first progress call makes the window; calling it before then would
        // throw.
        Progress shown;
        const Progress progress = [this, &window, &shown](double fraction) {
            if (!window) {
                window = std::make_unique<ProgressWindow>(QStringLiteral("正在备份收藏…"), window_);
                shown = window->progress();
            }
            // The window's answer is passed back to the backup, as it is when a command hands over
            // progress() directly.
            return shown(fraction);
        };
        AutomaticBackups::onClose(host_.collectionFolder,
                                  BackupSettings::automaticFolder(host_.collectionFolder),
                                  changes_->changed(), progress);
    });
}

} // namespace koravel
