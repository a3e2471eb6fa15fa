// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

namespace koravel {

// The program's message boxes, all titled with the application title "Koravel".
class MessageBox {
public:
    enum class Kind { Confirmation, Information, Warning };
    // How a question ended: Closed means the box was shut by its close button, neither Yes nor No.
    enum class Answer { Yes, No, Closed };

    // A plain message with an OK button.
    static void message(const QString& text);
    // A question with Yes and No buttons; Enter answers the default, Escape answers No. A question
    // whose Yes destroys something defaults to No.
    static Answer ask(Kind kind, const QString& text, Answer defaultAnswer = Answer::Yes);
    // The error box: critical icon, OK button.
    static void error(const QString& text);

    static QString title();
};

} // namespace koravel
