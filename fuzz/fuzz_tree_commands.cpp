// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/FuzzChecks.h"

#include "gui/application/KoravelApplication.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// The commands run in the main window, which needs the application object for the whole run. It
// is never destroyed: at exit Qt's own globals may be gone before it. One run over a small
// catalogue before the first input makes what Qt makes once and keeps (fonts, styles, caches).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const auto* application = new koravel::KoravelApplication(*argc, *argv);
    Q_UNUSED(application);
    koravel::fuzz::checkTreeCommands(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CollFload Name=\"藏品目录\">"
                       "<CollFload Name=\"瓷器\"><Coll Name=\"青花碗\" ID=\"1\"/></CollFload></CollFload>")
            .toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    koravel::fuzz::checkTreeCommands(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
