// host_info.h -- facts about the host: byte order and environment variables.
#pragma once

// False: the engine runs on little-endian machines only.
bool IsBigEndian();
// A copy of the variable's value in a memory-manager block (length + 1
// bytes; the caller frees it), or null when it is not set.
char* EnvironmentGetVariable(const char* name);
