#pragma once

namespace quillo {

// The program: makes the application object, installs the core's Qt services, starts the engine
// once, opens the documents named on the command line (or an untitled one) and runs the event
// loop. Returns the process's exit status.
int quilloMain(int argc, char** argv);

} // namespace quillo
