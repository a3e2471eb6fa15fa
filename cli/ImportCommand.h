// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// import FOLDER --csv FILE --category PATH [--map HEADER=字段]… [--json]: the good records of a
// CSV file become items of the category (and of categories under it that the file's 路径 column
// names, made when missing; its first name stands for the category), after a backup into the
// collection's backup folder; the bad ones are listed with their lines and reasons, the columns
// not imported are named on standard error, and the 藏品编号 that repeat are listed. A file
// without a column for 名称 is refused before anything is changed. Holds the collection lock;
// asks for the password when one is kept (`keyPath`).
Command importCommand(const QString& keyPath);

} // namespace koravel::cli
