// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// Formats a number by a display format of the numeric edits, such as ",0 件;(,0)",
// ",0.00 kg;(,0)" or ",￥0.00;(,0.00)".
//
// The part before ";" formats positive values and zero, the part after it negative values, which
// are shown without their sign (the part writes whatever marks them, the parentheses here); a
// format without ";" shows a negative value with a leading "-". Within a part, "," anywhere
// switches on thousands separators, the zeros before "." give the least number of whole digits,
// the zeros after "." the number of decimals, to which the value is rounded half away from zero
// ("#" after "." adds a decimal shown only when it is not a trailing zero). Every other
// character is shown as written: those before the first digit placeholder before the number,
// all others after it. A value that rounds to zero is zero, shown by the first part.
QString formatNumber(double value, const QString& format);

} // namespace koravel
