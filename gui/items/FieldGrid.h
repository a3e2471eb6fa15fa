// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>

#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

namespace koravel {

// The details panel of both item windows: the twelve fields with their captions in a grid of two
// columns (the places of itemFields()), the notes taking the height that is left.
//
// At the windows' starting size the panel is 401 pixels wide; a wider window gives it two fifths
// of the extra width, and the picture beside it the rest. The right-hand column is never narrower
// than the widest amount a field holds ("￥999,999,999.99"), so that amounts show whole.
class FieldGrid {
public:
    static constexpr int startingWidth = 401;
    static constexpr int fieldHeight = 21;

    struct Look {
        // Around the grid: the first line's top, the captions' left, the notes' bottom.
        QMargins margins;
        // Between a field of the left-hand column and the caption right of it.
        int columnGap;
        int captionWidth;
        Qt::Alignment captionAlignment;
    };

    // Places `controls` (in the order of itemFields()) and their captions in `panel`, which gets
    // the layout.
    static void build(QWidget* panel, const std::vector<QWidget*>& controls, const Look& look);
    // The panel's width in a window `windowWidth` wide that starts `startWidth` wide.
    static int panelWidth(int windowWidth, int startWidth);
    // The least width of a control that shows every amount whole, in `control`'s font.
    static int amountWidth(const QWidget* control);
};

} // namespace koravel
