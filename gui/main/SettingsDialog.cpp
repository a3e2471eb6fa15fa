// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/SettingsDialog.h"

#include "core/backup/AutomaticBackups.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/backup/BackupSettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace koravel {

// Lets the user see and change the folder of a collection's automatic backups. The edit starts
// with the folder BackupSettings gives for the collection, and browsing or going back to the
// default changes the edit's text alone. Nothing is stored until the OK button runs
// keepBackupFolder, which checks the text, writes it to BackupSettings and closes the dialog. The
// edit shows native separators, while typedFolder gives the same path with Qt's forward slashes
// for the checks and for storing.
SettingsDialog::SettingsDialog(const QString& collectionFolder, QWidget* parent)
    : QDialog(parent), collectionFolder_(collectionFolder) {
    setObjectName(QStringLiteral("fsettings"));
    setWindowTitle(QStringLiteral("设置"));
    setMinimumWidth(600);

    auto* backups = new QGroupBox(QStringLiteral("自动备份"), this);
    auto* note = new QLabel(
        QStringLiteral("关闭程序时的每日备份，以及恢复、彻底删除和压缩数据库之前的备份，"
                       "都存放在这个文件夹中。\n这个文件夹只给本收藏用；默认是收藏文件夹中的“备份”。"),
        backups);
    note->setObjectName(QStringLiteral("BackupFolderNote"));
    note->setWordWrap(true);
    BackupFolder =
        new QLineEdit(QDir::toNativeSeparators(BackupSettings::automaticFolder(collectionFolder_)), backups);
    BackupFolder->setObjectName(QStringLiteral("BackupFolder"));
    auto* browse = new QPushButton(QStringLiteral("浏览…"), backups);
    browse->setObjectName(QStringLiteral("BackupFolderBrowse"));
    // Buttons in a dialog are auto-default unless told otherwise and would take Enter while they
    // have the focus; with this off, Enter stays with OkButton.
    browse->setAutoDefault(false);
    auto* standard = new QPushButton(QStringLiteral("恢复默认"), backups);
    standard->setObjectName(QStringLiteral("BackupFolderDefault"));
    standard->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("文件夹："), backups));
    row->addWidget(BackupFolder, 1);
    row->addWidget(browse);
    row->addWidget(standard);
    auto* inside = new QVBoxLayout(backups);
    inside->addWidget(note);
    inside->addLayout(row);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(backups);
    column->addStretch(1);
    column->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, [this] { guard([this] { chooseBackupFolder(); }); });
    connect(standard, &QPushButton::clicked, this, [this] { guard([this] { useDefaultBackupFolder(); }); });
    // OK goes to keepBackupFolder and not straight to accept(), so that a refused folder leaves
    // the dialog open with the text as typed.
    connect(ok, &QPushButton::clicked, this, [this] { guard([this] { keepBackupFolder(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Spaces around the path are dropped, so a blank edit counts as empty. On Windows " D:\备份 "
// becomes "D:/备份"; elsewhere a backslash is part of a name and stays.
QString SettingsDialog::typedFolder() const {
    return QDir::fromNativeSeparators(BackupFolder->text().trimmed());
}

// The chooser opens at the typed folder if that is an absolute path to an existing folder,
// otherwise at the collection's folder. Cancelling leaves the edit as it was.
void SettingsDialog::chooseBackupFolder() {
    const QFileInfo typed(typedFolder());
    QFileDialog chooser(this, QStringLiteral("选择自动备份的文件夹"),
                        typed.isAbsolute() && typed.isDir() ? typed.filePath() : collectionFolder_);
    chooser.setObjectName(QStringLiteral("BackupFolderChooser"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::Directory);
    // Takes effect only in the Directory file mode set above.
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        BackupFolder->setText(QDir::toNativeSeparators(chooser.selectedFiles().first()));
}

void SettingsDialog::useDefaultBackupFolder() {
    BackupFolder->setText(QDir::toNativeSeparators(AutomaticBackups::defaultFolder(collectionFolder_)));
}

void SettingsDialog::keepBackupFolder() {
    const QString typed = typedFolder();
    // The default is kept as no setting at all.
    if (typed.isEmpty() ||
        QDir::cleanPath(typed) == QDir::cleanPath(AutomaticBackups::defaultFolder(collectionFolder_))) {
        // An empty string clears the setting. cleanPath makes different spellings of the default
        // equal, so "/c/备份/" and "/c/./备份" both end here when the default is "/c/备份".
        BackupSettings::setAutomaticFolder(collectionFolder_, QString());
        accept();
        return;
    }
    // A relative path would be taken from whatever folder the program runs in.
    if (!QDir::isAbsolutePath(typed)) {
        MessageBox::message(QStringLiteral("请填写备份文件夹的完整路径，例如 %1")
                                .arg(QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/备份"))));
        return;
    }
    const QFileInfo folder(typed);
    // A path at which nothing exists yet is accepted; what is refused is one taken by something
    // other than a folder.
    if (folder.exists() && !folder.isDir()) {
        MessageBox::message(
            QStringLiteral("“%1”不是文件夹，请另选一个").arg(QDir::toNativeSeparators(typed)));
        return;
    }
    // Stored in its clean form, without a trailing slash or "." and ".." parts.
    BackupSettings::setAutomaticFolder(collectionFolder_, QDir::cleanPath(typed));
    accept();
}

} // namespace koravel
