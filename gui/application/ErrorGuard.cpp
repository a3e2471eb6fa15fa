// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/ErrorGuard.h"

#include "core/Error.h"
#include "gui/application/MessageBox.h"

#include <exception>
#include <new>

namespace koravel {

// Turns the exception in flight into text by its type and shows it in the error box, with
// errorBoxText() settling how the message ends.
QString errorBoxText(const QString& message) {
    // "!" sorts before ".", so a message ending in either stays as it is; one ending in a letter
    // gets the stop.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message) {
    MessageBox::error(errorBoxText(message));
}

QString currentExceptionMessage() {
    try {
        // Rethrown only to sort it by type; with no exception in flight this would end the
        // program.
        throw;
    } catch (const Error& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("内存不足");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

void showCurrentException() {
    showErrorBox(currentExceptionMessage());
}

} // namespace koravel
