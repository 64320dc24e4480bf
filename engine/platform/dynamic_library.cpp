// dynamic_library.cpp -- the dlopen family behind the engine's library calls.
#include "engine/platform/dynamic_library.h"

#include <dlfcn.h>

void* DynamicLibraryOpen(const char* path, std::string* error) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "unknown error";
  }
  return handle;
}

void* DynamicLibrarySymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

void DynamicLibraryClose(void* library) {
  if (library != nullptr) dlclose(library);
}
