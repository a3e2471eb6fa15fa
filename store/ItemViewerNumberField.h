#pragma once

#include <QLineEdit>

namespace koravel {

// A read-only number of the item viewer, shown in its display format (",0 件;(,0)" and the
// like): the part before ";" for zero and positive values, the part after it for negative ones,
// shown without their sign; "," groups thousands, the zeros after "." give the decimals, any
// other character is shown as it is.
class ItemViewerNumberField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
public:
    ItemViewerNumberField(QString displayFormat, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);

    static QString format(double value, const QString& displayFormat);

private:
    QString displayFormat_;
    double value_ = 0;
};

} // namespace koravel
