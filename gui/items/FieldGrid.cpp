// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/FieldGrid.h"

#include "core/store/ItemFields.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace koravel {
namespace {

// The grid's columns: a caption and a field on the left, a gap, a caption and a field on the right.
enum GridColumn { LeftCaption, LeftField, Gap, RightCaption, RightField };

// Room for the frame, the text margins and the padding of an edit around its text.
constexpr int editChrome = 12;

} // namespace

void FieldGrid::build(QWidget* panel, const std::vector<QWidget*>& controls, const Look& look) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(look.margins);
    column->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(5);
    grid->setColumnMinimumWidth(Gap, look.columnGap);
    grid->setColumnStretch(LeftField, 2);
    grid->setColumnStretch(RightField, 1);

    int row = -1;
    int amounts = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ItemField& item = itemFields()[i];
        QWidget* control = controls[i];
        // The layout alone decides the widths: a drop-down list would otherwise ask for its
        // longest entry.
        control->setSizePolicy(QSizePolicy::Ignored,
                               item.multiLine ? QSizePolicy::Expanding : QSizePolicy::Fixed);
        if (!item.multiLine)
            control->setFixedHeight(fieldHeight);
        auto* caption = new QLabel(item.caption, panel);
        caption->setFixedSize(look.captionWidth, fieldHeight);
        caption->setAlignment(look.captionAlignment);
        caption->setContentsMargins(0, 0, 2, 0);
        const bool right = item.place.column == FieldPlace::Column::Right;
        if (!right)
            ++row;
        const int captionColumn = right ? RightCaption : LeftCaption;
        grid->addWidget(caption, row, captionColumn, Qt::AlignTop);
        if (item.place.column == FieldPlace::Column::Both)
            grid->addWidget(control, row, LeftField, 1, RightField - LeftField + 1);
        else
            grid->addWidget(control, row, right ? RightField : LeftField);
        if (right)
            amounts = std::max(amounts, amountWidth(control));
        if (item.multiLine)
            grid->setRowStretch(row, 1);
    }
    grid->setColumnMinimumWidth(RightField, amounts);
    column->addLayout(grid, 1);
}

int FieldGrid::panelWidth(int windowWidth, int startWidth) {
    return startingWidth + std::max(0, windowWidth - startWidth) * 2 / 5;
}

int FieldGrid::amountWidth(const QWidget* control) {
    return QFontMetrics(control->font()).horizontalAdvance(QStringLiteral("￥999,999,999.99")) + editChrome;
}

} // namespace koravel
