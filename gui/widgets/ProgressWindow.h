// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"

#include <QProgressDialog>

namespace koravel {

// The modal window a long task of the collection shows while it runs (a backup, a restore, an
// export or import, a compacting): what it does, how far it is, and "取消". The task runs on the
// window's thread and asks progress() between its steps, which keeps the window painted and
// answers false once the user cancelled.
class ProgressWindow : public QProgressDialog {
    Q_OBJECT
public:
    ProgressWindow(const QString& doing, QWidget* parent);

    Progress progress();
};

} // namespace koravel
