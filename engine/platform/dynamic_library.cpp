// dynamic_library.cpp -- the dlopen family behind the engine's library calls.
#include "engine/platform/dynamic_library.h"

#include <dlfcn.h>

// Passes opening, lookup and closing on to dlopen, dlsym and dlclose, and copies dlerror's text at
// once, since a later dl call may overwrite it.
void* DynamicLibraryOpen(const char* path, std::string* error) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "unknown error";
  }
  return handle;
}

void* DynamicLibrarySymbol(void* library, const char* name, std::string* error) {
  // With glibc a null handle means the default search scope, so without this test the lookup could
  // find a symbol in some unrelated library.
  if (library == nullptr || name == nullptr) {
    if (error != nullptr) *error = "no library";
    return nullptr;
  }
  dlerror();  // the state of an earlier call goes
  // A symbol's value can itself be null; dlerror then has nothing to report and the fixed text is
  // used.
  void* symbol = dlsym(library, name);
  if (symbol == nullptr && error != nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "symbol is null";
  }
  return symbol;
}

void DynamicLibraryClose(void* library) {
  if (library != nullptr) dlclose(library);
}
