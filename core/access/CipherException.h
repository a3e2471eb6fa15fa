// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Error.h"

namespace koravel {

// Raised when data to be deciphered is not an enciphered stream.
class ECipherException : public Error {
public:
    ECipherException() : Error(QStringLiteral("Invalid file format")) {}
};

} // namespace koravel
