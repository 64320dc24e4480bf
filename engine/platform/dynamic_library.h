// dynamic_library.h -- opening native shared libraries and finding their
// symbols. Callers choose and check the path; this only talks to the system.
#pragma once

#include <string>

// Opens the library at path with every symbol bound now; null on failure,
// with the system's reason in *error when error is given.
void* DynamicLibraryOpen(const char* path, std::string* error);
// The address of the symbol name, or null, with the system's reason in
// *error when error is given.
void* DynamicLibrarySymbol(void* library, const char* name, std::string* error = nullptr);
void DynamicLibraryClose(void* library);
