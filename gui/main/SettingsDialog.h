// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace koravel {

// The program's settings, "fsettings" (工具 › 设置…): the folder of the automatic backups in the
// edit "BackupFolder", chosen with "BackupFolderBrowse" or typed, and "BackupFolderDefault", which
// goes back to FOLDER/备份 of the collection. "OkButton" keeps what the dialog shows once it names
// a folder; "CancelButton" leaves the settings as they were.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const QString& collectionFolder, QWidget* parent = nullptr);

private:
    void chooseBackupFolder();
    void useDefaultBackupFolder();
    void keepBackupFolder();
    QString typedFolder() const;

    QString collectionFolder_;
    QLineEdit* BackupFolder;
};

} // namespace koravel
