// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"

#include <QProgressDialog>

namespace koravel {

// The window a long export or import shows while it runs: what it does, how far it is, and
// "取消". Modal, so that nothing changes the collection meanwhile; the task runs on the window's
// thread and lets events in each time it reports.
class ProgressWindow : public QProgressDialog {
    Q_OBJECT
public:
    ProgressWindow(const QString& doing, QWidget* parent);

    // The task's Progress: moves the bar and answers false once "取消" was clicked.
    Progress progress();
};

} // namespace koravel
