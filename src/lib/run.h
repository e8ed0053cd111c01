#pragma once

namespace quorvane {

// Assembles the shell and hands the process over to it; returns only if the
// shell's loop ever returns.
void run();

}  // namespace quorvane
