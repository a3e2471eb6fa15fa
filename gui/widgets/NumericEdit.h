// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>

#include <optional>

class QRegularExpressionValidator;

namespace koravel {

// A single-line edit for a number, right-aligned. While it does not have the focus it shows its
// value by its display format (see DisplayFormat.h); while it has the focus it shows the plain
// number for editing. Empty text means 0.
//
// Typing accepts only what can become a number (digits, one sign, thousands separators and, for
// decimals, one decimal point). Text that still is not a number when the edit is left (a lone
// "-", text set from code) is dropped: the edit goes back to its last value. A whole-number edit
// takes only whole numbers within 32 bits.
class NumericEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit NumericEdit(QWidget* parent = nullptr);

    // The number the text holds while it is being edited and is a number, else the last value.
    double value() const;
    void setValue(double value);

    bool integersOnly() const { return integersOnly_; }
    void setIntegersOnly(bool integersOnly);

    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);

    // While not empty, shown in place of the value whenever the edit does not have the focus,
    // and the value goes from the tooltip too: an amount hidden from guests.
    void setMask(const QString& mask);

    // The number a text stands for, thousands separators allowed; nothing when it is none.
    static std::optional<double> parse(const QString& text, bool integersOnly);

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();
    void showValue();
    QString plainText() const;

    QRegularExpressionValidator* validator_;
    double value_ = 0;
    bool integersOnly_ = false;
    QString displayFormat_;
    QString mask_;
};

} // namespace koravel
