// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/PasswordKey.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace koravel {
namespace {

// A key file holds 32 digits and a little white space; anything much larger is not a key file,
// and reading it whole would only waste memory.
constexpr qint64 maxKeyFileSize = 4096;

// Takes both letter cases. The empty result marks a character that is no digit, since 0 is a valid
// value.
std::optional<std::uint8_t> hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return static_cast<std::uint8_t>(digit - '0');
    if (digit >= 'a' && digit <= 'f')
        return static_cast<std::uint8_t>(digit - 'a' + 10);
    if (digit >= 'A' && digit <= 'F')
        return static_cast<std::uint8_t>(digit - 'A' + 10);
    return std::nullopt;
}

// Only the ends are trimmed, so a blank or line break between digits makes the text invalid.
std::optional<PasswordKey::Bytes> parseKeyText(const QByteArray& content) {
    const QByteArray digits = content.trimmed();
    // The exact length is checked first because the loop indexes two digits for each key byte
    // without further tests.
    if (digits.size() != qsizetype(2 * PasswordKey::size))
        return std::nullopt;
    PasswordKey::Bytes bytes{};
    for (std::size_t i = 0; i < PasswordKey::size; ++i) {
        const auto high = hexDigitValue(digits[qsizetype(2 * i)]);
        const auto low = hexDigitValue(digits[qsizetype(2 * i + 1)]);
        if (!high || !low)
            return std::nullopt;
        // The first digit of a pair is the high half: "3f" gives 3 << 4 | 15, which is 63.
        bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return bytes;
}

} // namespace

PasswordKey PasswordKey::fromFile(const QString& path) {
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("找不到密码密钥文件“%1”，无法核对或设置访问密码").arg(shownPath));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取密码密钥文件“%1”：%2").arg(shownPath, file.errorString()));
    // Asks for one byte beyond the limit, so that an oversized file shows itself by its length
    // without being read whole.
    const QByteArray content = file.read(maxKeyFileSize + 1);
    // A failed read also returns an empty or short array; without this test it would be reported
    // as a damaged key.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("无法读取密码密钥文件“%1”：%2").arg(shownPath, file.errorString()));
    const auto bytes = content.size() > maxKeyFileSize ? std::nullopt : parseKeyText(content);
    if (!bytes)
        throw Error(QStringLiteral("密码密钥文件“%1”已损坏：其中应为 32 位十六进制数字").arg(shownPath));
    return PasswordKey(*bytes);
}

PasswordKey PasswordKey::besideProgram() {
    return fromFile(besideProgramPath());
}

// Built from the program's own folder, so the working directory has no influence; Qt needs the
// application object to exist before it can tell that folder.
QString PasswordKey::besideProgramPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("koravel.key"));
}

} // namespace koravel
