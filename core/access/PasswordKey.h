// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace koravel {

// The 16-byte key of the password encoding. It is a setting of the installation, kept in
// koravel.key beside the program as 32 hexadecimal digits; every stored password code was made
// under it, so there is deliberately no built-in fallback: without a valid file no password
// can be encoded and nobody is admitted.
class PasswordKey {
public:
    static constexpr std::size_t size = 16;
    using Bytes = std::array<std::uint8_t, size>;

    explicit PasswordKey(const Bytes& bytes) : bytes_(bytes) {}

    // Reads a key file: 32 hexadecimal digits, with blanks and line breaks allowed around them.
    // Throws koravel::Error when the file is missing, unreadable or holds anything else.
    static PasswordKey fromFile(const QString& path);
    // The installation's key, read from besideProgramPath().
    static PasswordKey besideProgram();
    static QString besideProgramPath();

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

} // namespace koravel
