// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPushButton>

namespace koravel {

// A button with an image beside its caption, a framed face that lights up under the mouse, and a
// modal result: a click on a button whose modal result is not 0 closes its dialog with that result.
class BitButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int modalResult READ modalResult WRITE setModalResult)
public:
    explicit BitButton(const QString& caption, QWidget* parent = nullptr);
    // A button of a fixed size with its object name and image; its parent's layout places it.
    BitButton(const char* name, const QString& caption, const QIcon& image, const QSize& size,
              QWidget* parent);

    int modalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }

    // The toolbar look: a frame of RGB(0, 60, 116) on a face of RGB(244, 244, 240).
    void setFramed(const QColor& frame, const QColor& face);

private:
    void closeDialog();

    int modalResult_ = 0;
};

} // namespace koravel
