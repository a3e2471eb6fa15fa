// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

class QTimer;

namespace koravel {

// The search field above the catalogue tree. It asks for a search a short pause after the user
// stops typing, or at once on Enter; Escape gives it up.
class SearchEdit : public QLineEdit {
    Q_OBJECT
public:
    // The pause after the last key before the search runs.
    static constexpr int kPauseMs = 300;

    explicit SearchEdit(QWidget* parent = nullptr);

signals:
    void searchRequested(const QString& text);
    void escaped();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer* pause_;
};

} // namespace koravel
