// full_path.h -- absolute, standardised paths of file names: the working
// directory they are taken relative to and the process's current directory.
#pragma once

#include <cstddef>
#include <string>

// The directory of the game's data file with a trailing "/"; set while the
// game loads, null before. Relative file names are taken inside it.
extern char* g_pWorkingDirectory;
// Sets the working directory, once, to the folder of the game file.
void Variable_SetWorkingDirectory(const char* gameFile);

// Path buffers of the file layer hold this many bytes with the terminator.
constexpr size_t kMaxPathBuffer = 2048;

// A new memory-manager copy of the process's current directory; the caller
// frees it. Null when it cannot be read.
char* GetCurrentDir();

// The absolute, standardised path of name into out: a name that does not
// begin with "/" is joined to the working directory (or, without one, to
// the bundle prefix); "." and ".." components and repeated "/" are removed.
// Writes at most size - 1 bytes and always terminates.
void GetFullPathName(const char* name, char* out, size_t size);

// The same path uncut. False, with out emptied, when it would need more than
// kMaxPathBuffer - 1 bytes: a cut path names some other file.
bool FullPathOf(const char* name, std::string& out);

// Standardises an absolute path in place as GetFullPathName does. A path
// whose last component is empty, "." or ".." names a directory and keeps a
// trailing "/".
void StandardisePath(std::string& path);
