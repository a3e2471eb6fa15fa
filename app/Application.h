#pragma once

namespace koravel {

// Builds the application object, runs the program and returns its exit code.
int runApplication(int argc, char** argv);

} // namespace koravel
