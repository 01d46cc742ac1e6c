/*
 * Passes the command line to runInstaller, whose result becomes the exit status.
 */
#include "install/installer.h"

int main(int argc, char** argv) {
    return runInstaller(argc, argv);
}
