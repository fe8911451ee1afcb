#pragma once

namespace velmora {

// Takes the process from its entry to the running GTK main loop and returns
// the exit status when the window has closed (101 when start-up fails).
int run(int argc, char** argv);

}  // namespace velmora
