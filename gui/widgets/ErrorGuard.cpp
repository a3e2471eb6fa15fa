/*
 * Shows the exception being handled as an error box. showCurrentException() rethrows it to learn
 * its type, so call it only while a catch is active: otherwise the bare throw terminates the
 * program. std::bad_alloc must stay ahead of its base std::exception.
 */
#include "gui/widgets/ErrorGuard.h"

#include "core/Error.h"
#include "gui/widgets/MessageBox.h"

#include <exception>
#include <new>

namespace koravel {

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message) {
    MessageBox::error(errorBoxText(message));
}

void showCurrentException() {
    try {
        throw;
    } catch (const Error& error) {
        showErrorBox(error.message());
    } catch (const std::bad_alloc&) {
        showErrorBox(QStringLiteral("内存不足"));
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("未知错误"));
    }
}

} // namespace koravel
