// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/MovedQtTexts.h"

#include <cstring>

namespace koravel {

MovedQtTexts::MovedQtTexts(const QTranslator& qtTexts, QObject* parent)
    : QTranslator(parent), qtTexts_(qtTexts) {}

QString MovedQtTexts::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int n) const {
    if (context == nullptr || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return {};
    // The old context gave some of them another comment, or none.
    const QString text = qtTexts_.translate("QFileDialog", sourceText, disambiguation, n);
    return text.isEmpty() ? qtTexts_.translate("QFileDialog", sourceText, nullptr, n) : text;
}

} // namespace koravel
