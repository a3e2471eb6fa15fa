// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace koravel::test {

// The control of a window by its object name, as the window's contract names it; a test cannot
// go on without it, so a missing one ends the test program with the name.
template <typename Control> Control* control(const QObject* window, const char* name) {
    auto* found = window->findChild<Control*>(QLatin1String(name));
    if (found == nullptr) {
        std::fprintf(stderr, "%s has no %s named %s\n", window->objectName().toUtf8().constData(),
                     Control::staticMetaObject.className(), name);
        std::abort();
    }
    return found;
}

// One entry of a window's contract: a control's class (or a class it inherits), its name, and the
// property that holds its value where the class alone does not tell it.
struct NamedControl {
    const char* className;
    const char* objectName;
    const char* property = nullptr;
};

// The entries the window lacks: no object of that name, more than one, one of another class, or
// one without the property.
template <typename List> QString missingControls(const QObject* window, const List& contract) {
    QString missing;
    for (const NamedControl& entry : contract) {
        const QList<QObject*> found = window->findChildren<QObject*>(QLatin1String(entry.objectName));
        if (found.size() != 1 || !found.first()->inherits(entry.className) ||
            (entry.property != nullptr && found.first()->metaObject()->indexOfProperty(entry.property) < 0))
            missing += QStringLiteral("%1 %2 (found %3)\n")
                           .arg(QLatin1String(entry.className), QLatin1String(entry.objectName))
                           .arg(found.size());
    }
    return missing;
}

} // namespace koravel::test
