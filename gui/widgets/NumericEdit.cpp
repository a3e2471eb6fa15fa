// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/NumericEdit.h"

#include "core/text/DisplayFormat.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace koravel {
namespace {

// Also matches unfinished text such as "-", so that typing can go on; parse() decides later
// whether it is a number.
QRegularExpression typingPattern(bool integersOnly) {
    return QRegularExpression(integersOnly ? QStringLiteral("[-+]?[0-9,]*")
                                           : QStringLiteral("[-+]?[0-9,]*\\.?[0-9]*"));
}

} // namespace

NumericEdit::NumericEdit(QWidget* parent)
    : QLineEdit(parent), validator_(new QRegularExpressionValidator(typingPattern(false), this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(validator_);
    showValue();
}

// Commas are dropped wherever they stand: "1,234.5" gives 1234.5 and "1,2" gives 12.
std::optional<double> NumericEdit::parse(const QString& text, bool integersOnly) {
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    if (plain.isEmpty())
        return 0.0;
    bool ok = false;
    if (integersOnly) {
        // Read as 64 bits so that 3000000000 is seen to be out of range and refused.
        const qint64 whole = plain.toLongLong(&ok);
        if (!ok || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<double>(whole);
    }
    // The C locale keeps "." the decimal point whatever the user's locale. It also reads "inf" and
    // "nan", hence the finite check.
    const double number = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

double NumericEdit::value() const {
    if (hasFocus())
        return parse(text(), integersOnly_).value_or(value_);
    return value_;
}

void NumericEdit::setValue(double value) {
    if (!std::isfinite(value))
        value = 0;
    if (integersOnly_)
        value = std::clamp(std::round(value), double(std::numeric_limits<int>::min()),
                           double(std::numeric_limits<int>::max()));
    // Compared after rounding and clamping: in a whole-number edit holding 3, setting 2.6 emits
    // nothing. The text is rewritten before the signal because value() reads it while the edit has
    // the focus.
    const bool changed = value != value_;
    value_ = value;
    showValue();
    if (changed)
        emit valueChanged(value_);
}

void NumericEdit::setIntegersOnly(bool integersOnly) {
    integersOnly_ = integersOnly;
    validator_->setRegularExpression(typingPattern(integersOnly));
    // Brings the current value under the new rule: 2.6 becomes 3, and valueChanged is emitted.
    setValue(value_);
}

void NumericEdit::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    showValue();
}

void NumericEdit::focusInEvent(QFocusEvent* event) {
    // The focus is already here, so this swaps the mask or formatted text for the plain number
    // before selectAll().
    showValue();
    QLineEdit::focusInEvent(event);
    selectAll();
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
    commit();
    QLineEdit::focusOutEvent(event);
}

void NumericEdit::commit() {
    // Parses the text directly, since value() ignores it once the focus is gone. When parsing
    // fails, value_ stays and showValue() puts it back.
    if (const std::optional<double> number = parse(text(), integersOnly_))
        setValue(*number);
    showValue();
}

void NumericEdit::setMask(const QString& mask) {
    mask_ = mask;
    showValue();
}

void NumericEdit::showValue() {
    if (!mask_.isEmpty() && !hasFocus()) {
        if (text() != mask_)
            setText(mask_);
        setToolTip(QString());
        return;
    }
    const QString shown =
        hasFocus() || displayFormat_.isEmpty() ? plainText() : formatNumber(value_, displayFormat_);
    // setText() moves the cursor and drops the selection, so unchanged text is left alone.
    if (text() != shown)
        setText(shown);
    // The formatted amount may be wider than the field.
    setToolTip(displayFormat_.isEmpty() ? QString() : formatNumber(value_, displayFormat_));
}

QString NumericEdit::plainText() const {
    if (integersOnly_)
        return QString::number(static_cast<qint64>(value_));
    // The fewest digits that read back as the same double, without an exponent, which the typing
    // pattern would refuse.
    return QString::number(value_, 'f', QLocale::FloatingPointShortest);
}

} // namespace koravel
