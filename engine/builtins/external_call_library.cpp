// external_call_library.cpp -- loading native libraries with dlopen from the
// bundle or program folder only, binding symbols, and calling them through
// function types built for every argument layout that can be defined.
#include "engine/builtins/external_call_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/data/save_paths.h"

namespace {

struct LoadedLibrary {
  std::string name;  // as the script gave it
  std::string path;
  void* handle;
};

struct ExternalFunction {
  void* library;  // handle of the library it came from
  void* symbol;   // null once the library was freed
  int argumentCount;
  unsigned stringMask;  // bit i: argument i is a text
  bool resultIsString;
};

std::vector<LoadedLibrary>& Libraries() {
  static std::vector<LoadedLibrary> list;
  return list;
}
std::vector<ExternalFunction>& Functions() {
  static std::vector<ExternalFunction> list;
  return list;
}

// A library name is a plain file name: no folders, no way upwards.
bool PlainName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (strchr(name, '/') != nullptr || strchr(name, '\\') != nullptr) return false;
  return strstr(name, "..") == nullptr;
}

std::string RealFolder(const std::string& folder) {
  char buffer[PATH_MAX];
  return realpath(folder.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folders a library may come from: the bundle (the game file's folder),
// then the program's folder; a folder that is the save area is skipped, so
// downloaded or script-written files are never run.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  std::string save = RealFolder(GetSavePrePend());
  std::string exe = GetExeName();
  std::string candidates[2] = {GetFilePrePend(), exe.empty() ? std::string() : exe.substr(0, exe.rfind('/') + 1)};
  for (const std::string& c : candidates) {
    if (c.empty()) continue;
    std::string real = RealFolder(c);
    if (real.empty() || (!save.empty() && real == save)) continue;
    folders.push_back(real + "/");
  }
  return folders;
}

void* LoadLibrary(const char* name) {
  for (const std::string& folder : SearchFolders()) {
    std::string path = folder + name;
    for (LoadedLibrary& l : Libraries())
      if (l.path == path) return l.handle;
    if (!IsRegularFile(path)) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      dbg_csol->Output("External library %s cannot be loaded: %s\n", path.c_str(), dlerror());
      return nullptr;
    }
    Libraries().push_back({name, path, handle});
    return handle;
  }
  dbg_csol->Output("External library %s not found in the game's folders\n", name);
  return nullptr;
}

// ---- Calls: one function type per argument layout.

union ExtArg {
  double d;
  const char* s;
};

template <unsigned Mask, size_t I>
using ArgType = std::conditional_t<((Mask >> I) & 1u) != 0, const char*, double>;

template <unsigned Mask, size_t I>
ArgType<Mask, I> Pick(const ExtArg& a) {
  if constexpr (((Mask >> I) & 1u) != 0) {
    return a.s;
  } else {
    return a.d;
  }
}

template <typename R, unsigned Mask, size_t... I>
R CallLayout(void* f, const ExtArg* a, std::index_sequence<I...>) {
  using Fn = R (*)(ArgType<Mask, I>...);
  return reinterpret_cast<Fn>(f)(Pick<Mask, I>(a[I])...);
}

template <typename R, unsigned N, unsigned Mask>
R CallOne(void* f, const ExtArg* a) {
  return CallLayout<R, Mask>(f, a, std::make_index_sequence<N>{});
}

template <typename R, unsigned N, unsigned... M>
R CallMasked(unsigned mask, void* f, const ExtArg* a, std::integer_sequence<unsigned, M...>) {
  using Fn = R (*)(void*, const ExtArg*);
  static constexpr Fn kTable[] = {&CallOne<R, N, M>...};
  return kTable[mask](f, a);
}

template <typename R, unsigned N>
R CallN(unsigned mask, void* f, const ExtArg* a) {
  if constexpr (N <= kExternalMaxMixedArguments) {
    return CallMasked<R, N>(mask, f, a, std::make_integer_sequence<unsigned, (1u << N)>{});
  } else {
    return CallOne<R, N, 0>(f, a);
  }
}

template <typename R, unsigned... N>
R Call(unsigned count, unsigned mask, void* f, const ExtArg* a, std::integer_sequence<unsigned, N...>) {
  using Fn = R (*)(unsigned, void*, const ExtArg*);
  static constexpr Fn kTable[] = {&CallN<R, N>...};
  return kTable[count](mask, f, a);
}

template <typename R>
R Call(unsigned count, unsigned mask, void* f, const ExtArg* a) {
  return Call<R>(count, mask, f, a, std::make_integer_sequence<unsigned, kExternalMaxArguments + 1>{});
}

}  // namespace

int DLL_Define(const char* library, const char* name, int, int argumentCount, const bool* isString,
               bool resultIsString) {
  if (!PlainName(library)) {
    dbg_csol->Output("External library name \"%s\" refused: only a file of the game's folder may be named\n",
                     library ? library : "");
    return -1;
  }
  if (name == nullptr || name[0] == '\0' || argumentCount < 0 || argumentCount > kExternalMaxArguments) return -1;
  unsigned mask = 0;
  for (int i = 0; i < argumentCount; ++i)
    if (isString != nullptr && isString[i]) mask |= 1u << i;
  if (mask != 0 && argumentCount > kExternalMaxMixedArguments) return -1;
  void* handle = LoadLibrary(library);
  if (handle == nullptr) return -1;
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    dbg_csol->Output("External function %s not found in %s\n", name, library);
    return -1;
  }
  Functions().push_back({handle, symbol, argumentCount, mask, resultIsString});
  return static_cast<int>(Functions().size()) - 1;
}

void DLL_Call(int id, int argumentCount, RValue* args, RValue* result) {
  RValue_SetReal(result, 0);
  std::vector<ExternalFunction>& functions = Functions();
  if (id < 0 || id >= static_cast<int>(functions.size())) return;
  const ExternalFunction& f = functions[static_cast<size_t>(id)];
  if (f.symbol == nullptr || argumentCount != f.argumentCount) return;
  ExtArg a[kExternalMaxArguments];
  for (int i = 0; i < argumentCount; ++i) {
    if ((f.stringMask >> i) & 1u) {
      a[i].s = QXGetString(args, i);
    } else {
      a[i].d = QXGetReal(args, i);
    }
  }
  unsigned count = static_cast<unsigned>(argumentCount);
  if (f.resultIsString) {
    const char* text = Call<const char*>(count, f.stringMask, f.symbol, a);
    QXCreateString(result, text ? text : "");
  } else {
    RValue_SetReal(result, Call<double>(count, f.stringMask, f.symbol, a));
  }
}

void DLL_Free(const char* library) {
  if (library == nullptr) return;
  std::vector<LoadedLibrary>& libraries = Libraries();
  for (size_t i = 0; i < libraries.size();) {
    if (libraries[i].name == library) {
      // Every function bound from this handle, under whatever library name.
      for (ExternalFunction& f : Functions())
        if (f.library == libraries[i].handle) f.symbol = nullptr;
      dlclose(libraries[i].handle);
      libraries.erase(libraries.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void DLL_FreeAll() {
  for (LoadedLibrary& l : Libraries()) dlclose(l.handle);
  Libraries().clear();
  Functions().clear();
}
