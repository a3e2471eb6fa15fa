// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

class XmlNode;

// Notes, for the recycle bin, the names of the items under `element` (the item itself, or every
// item of a category), whose nodes are about to be deleted (DeletedItemNames). A database that
// cannot be written (a read-only folder) keeps the records all the same, and the recycle bin
// lists them as "未命名": the deletion goes on, as it always did.
void noteDeletedItems(const QString& databasePath, const XmlNode& element);

} // namespace koravel
