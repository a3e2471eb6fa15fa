// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// export FOLDER --csv FILE [--encoding utf-8|gb18030] | --pdf FILE [--cards|--insurance] |
// --html DIR, [--category PATH]: writes the items of a category's subtree (the root's without
// --category) as a CSV file, a printed catalogue or insurance list, or an HTML catalogue. The
// records are read only with the collection's password, when it keeps one (`keyPath`).
Command exportCommand(const QString& keyPath);

// True for a command line (without the program's name) that asks for a PDF export, which lays
// its text out with the system's fonts and so needs a QGuiApplication.
bool exportDrawsPages(const QStringList& commandLine);

} // namespace koravel::cli
