// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

namespace koravel::test {

// A password whose stored codes are known beforehand, so that a test of the dialogs or of the
// encoding never takes its expected code from the encoding itself. The codes under the shipped
// key (config/koravel.key, 510b7b9b829e4183c06b62d50659cb08) were worked out by a separate
// implementation of the transform, checked first against the codes under the counting key.
struct CheckCode {
    QString password;
    QString underCountingKey;
    QString underShippedKey;
};

inline const CheckCode latinCheck{QStringLiteral("abc"), QStringLiteral("Hx7XaSNv4ok="),
                                  QStringLiteral("h2fdOKcoeQ8=")};
// A whole block, so the code has a second one holding only the count.
inline const CheckCode digitsCheck{QStringLiteral("12345678"), QStringLiteral("T06HXRZZ1bJ+fLRpI2/iig=="),
                                   QStringLiteral("1zeNDJIeTjTmBb44pyh5DA==")};
// Encoded from its GBK bytes.
inline const CheckCode chineseCheck{QStringLiteral("藏品"), QStringLiteral("zKRy3iNv4o4="),
                                    QStringLiteral("VN14j6coeQg=")};

inline std::array<CheckCode, 3> checkCodes() {
    return {latinCheck, digitsCheck, chineseCheck};
}

} // namespace koravel::test
