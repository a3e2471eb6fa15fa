// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/ProgressWindow.h"

#include "gui/application/MessageBox.h"

#include <QCoreApplication>

namespace koravel {
namespace {

constexpr int steps = 1000;

} // namespace

ProgressWindow::ProgressWindow(const QString& doing, QWidget* parent)
    : QProgressDialog(doing, QStringLiteral("取消"), 0, steps, parent) {
    setObjectName(QStringLiteral("fprogress"));
    setWindowTitle(MessageBox::title());
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(360);
    // Shown at once: even a short backup tells the user it took place.
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setValue(0);
}

Progress ProgressWindow::progress() {
    return [this](double fraction) {
        setValue(qBound(0, int(fraction * steps), steps));
        QCoreApplication::processEvents();
        return !wasCanceled();
    };
}

} // namespace koravel
