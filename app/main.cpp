/*
 * Passes the command line on and exits with runApplication's result.
 */
#include "app/Application.h"

int main(int argc, char** argv) {
    return koravel::runApplication(argc, argv);
}
