#include "cli/Commands.h"

#include "cli/VerifyCommand.h"

namespace koravel::cli {

std::vector<Command> commands(const QString& keyPath) {
    return {
        verifyCommand(keyPath),
    };
}

} // namespace koravel::cli
