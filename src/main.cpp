/*
 * Entry point: passes the arguments to processMain and returns its status.
 */
#include "lib/process_main.h"

int main(int argc, char** argv) { return quorvane::processMain(argc, argv); }
