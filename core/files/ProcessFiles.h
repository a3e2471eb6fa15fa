// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The program's temporary files and folders (a backup's copy of the database and its archive
// before it is checked, the folder it is checked in, a save's new tree.xml) are named after the
// run that makes them: ".Koravel-", what they are for, the machine and the process ID, six random
// letters and a suffix. A run that is killed leaves them behind; a later run tells them from those
// of a process still at work (koravel-cli making a backup beside the program, say) and removes
// them.
class ProcessFiles {
public:
    // A template for QTemporaryFile in `folder`: ".Koravel-RUN-XXXXXX" + suffix.
    static QString fileTemplate(const QString& folder, const QString& suffix);
    // A template for QTemporaryDir in `folder`: ".Koravel-PURPOSE-RUN-XXXXXX".
    static QString folderTemplate(const QString& folder, const QString& purpose);

    // A name as fileTemplate() gives, its six letters drawn at random, for a file made by hand.
    static QString fileName(const QString& suffix);

    // Removes from `folder` the temporary files and folders of runs on this machine whose process
    // has ended, and those of earlier versions of the program, whose names tell no run, once they
    // have not changed for a day. What cannot be removed stays.
    static void removeOfEndedRuns(const QString& folder);

    // Whether a process of that ID runs on this machine, of any user.
    static bool isRunning(qint64 pid);
};

} // namespace koravel
