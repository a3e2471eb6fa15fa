#include "app/Application.h"

#include "platform/KoravelApplication.h"

namespace koravel {

int runApplication(int argc, char** argv) {
    KoravelApplication app(argc, argv);
    return app.exec();
}

} // namespace koravel
