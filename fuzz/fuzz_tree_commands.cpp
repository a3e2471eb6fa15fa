#include "FuzzChecks.h"

#include "platform/KoravelApplication.h"

#include <cstddef>
#include <cstdint>

// The commands run in the main window, which needs the application object for the whole run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static koravel::KoravelApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    koravel::fuzz::checkTreeCommands(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
