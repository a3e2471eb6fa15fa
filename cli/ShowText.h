// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonObject>
#include <QStringList>

namespace koravel::cli {

// An item's whole record, as `show` gives it in JSON (ItemJson), as lines for a reader: the
// fields by their captions, then each kind of entries under its heading, one entry a line with
// the parts it has, in the user's order.
QStringList showText(const QJsonObject& item);

} // namespace koravel::cli
