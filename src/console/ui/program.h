#pragma once
// The main block: checks the required files, creates the main window, and runs the event loop.
#include <string>

namespace vorn {

// Runs the program in the working directory `dir`; returns the process exit code.
int runProgram(int argc, char** argv, const std::string& dir = ".");

}  // namespace vorn
