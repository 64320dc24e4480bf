// command_line.h -- splits the command-line text into tokens, keeps them for
// the parameter built-ins and applies the options to their settings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include "engine/core/launch_options.h"


// Reads the token starting at or after pos into g_CmdBuffer, keeps a copy in
// the token table and returns the position of the byte that ended it.
size_t GetNextCmd(size_t pos, const char* text);

// Resets the option state, then tokenises text and applies every option.
void ProcessCommandLine(const char* text);
// The same for an argument vector: each argument is one token as it is.
void ProcessCommandArguments(const std::vector<std::string>& arguments);

// The launch-time pass: joins the process arguments, the program path first,
// each in double quotes and followed by a blank, and processes them; only the
// first call of a process does anything. It logs "Command Line = " and the
// arguments joined by blanks.
void CommandLine_ProcessLaunchArguments(int argc, char** argv);
