#pragma once

namespace quorvane {

// The program's main function: names the main thread, runs appMain with every
// failure caught; 101 when one escaped, else appMain's status.
int processMain(int argc, char** argv);
int appMain();

}  // namespace quorvane
