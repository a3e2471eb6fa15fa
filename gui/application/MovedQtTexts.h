// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTranslator>

namespace koravel {

// Qt 6 took the file list's type texts ("Folder", "Shortcut", "Unknown", "Drive") from the context
// QFileDialog to QAbstractFileIconProvider, and its Chinese catalogue still holds them under the
// old context only, so the file dialog called every folder "Folder". This translator looks such a
// text up under the old context in Qt's own catalogue; it knows no other text.
class MovedQtTexts : public QTranslator {
    Q_OBJECT
public:
    // `qtTexts` is Qt's catalogue, loaded (lent).
    explicit MovedQtTexts(const QTranslator& qtTexts, QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    const QTranslator& qtTexts_;
};

} // namespace koravel
