/*
 * Process entry point: runViewer gets the arguments unchanged, and its result becomes the exit
 * status.
 */
#include "viewer/app/startup.h"

int main(int argc, char** argv) {
    return runViewer(argc, argv);
}
