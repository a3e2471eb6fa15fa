// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The working directory the program was started in. The collection files (tree.xml,
// Database.dat) live there and stay bound to it for the whole run, even after a file dialog
// has changed the current directory.
class StartupFolder {
public:
    // Takes the current directory as the start-up folder. Called first thing at start-up; a
    // later call keeps the folder taken first.
    static void capture();

    // The absolute path of the start-up folder (taken now, if capture() was never called).
    static QString path();

    // The absolute path of the file of that name in the start-up folder.
    static QString file(const QString& name);
};

} // namespace koravel
