// external_call_library.cpp -- loading native libraries with dlopen from the
// bundle or program folder only, binding symbols, and calling them through
// function types built for every argument layout that can be defined.
#include "engine/builtins/external_call_library.h"

#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/data/save_paths.h"
#include "engine/platform/dynamic_library.h"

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

// True when path is the folder below or anything inside or below it.
bool InOrBelow(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/';
}

// The folders a library may come from: the bundle (the game file's folder),
// then the program's folder; anything in or below the save area is skipped,
// so downloaded or script-written files are never run.
std::vector<std::string> SearchFolders(const std::string& save) {
  std::vector<std::string> folders;
  std::string exe = GetExeName();
  std::string candidates[2] = {GetFilePrePend(), exe.empty() ? std::string() : exe.substr(0, exe.rfind('/') + 1)};
  for (const std::string& c : candidates) {
    if (c.empty()) continue;
    std::string real = RealFolder(c);
    if (real.empty() || InOrBelow(real, save)) continue;
    folders.push_back(real + "/");
  }
  return folders;
}

// Opens name from the first search folder that has it; null when none has
// it, or (with the system's reason on the release console) when it cannot
// be opened.
// The library is remembered under label, the name the script gave, so that
// freeing by that name finds it whichever file name was opened.
void* OpenFromFolders(const char* label, const char* name) {
  std::string save = RealFolder(GetSavePrePend());
  for (const std::string& folder : SearchFolders(save)) {
    std::string path = folder + name;
    for (LoadedLibrary& l : Libraries()) {
      if (l.path != path) continue;
      void* handle = l.handle;
      bool known = false;
      for (LoadedLibrary& k : Libraries()) known = known || (k.path == path && k.name == label);
      if (!known) Libraries().push_back({label, path, handle});
      return handle;
    }
    if (!IsRegularFile(path)) continue;
    // The file itself may be a link into the save area.
    if (InOrBelow(RealFolder(path), save)) continue;
    std::string error;
    void* handle = DynamicLibraryOpen(path.c_str(), &error);
    if (handle == nullptr) {
      rel_csol->Output("error trying to load %s - %s\n", path.c_str(), error.c_str());
      return nullptr;
    }
    Libraries().push_back({label, path, handle});
    return handle;
  }
  return nullptr;
}

// The library by its name; when that fails and the name has an extension,
// the name without it as "%s.so" and then "lib%s.so".
void* LoadLibrary(const char* name) {
  const char* dot = strrchr(name, '.');
  void* handle = OpenFromFolders(name, name);
  if (handle != nullptr || dot == nullptr) return handle;
  std::string stem(name, static_cast<size_t>(dot - name));
  if (stem.empty()) return nullptr;
  std::string plain = stem + ".so";
  if (plain != name && (handle = OpenFromFolders(name, plain.c_str())) != nullptr) return handle;
  std::string prefixed = "lib" + stem + ".so";
  if (prefixed != name && (handle = OpenFromFolders(name, prefixed.c_str())) != nullptr) return handle;
  return nullptr;
}

// ---- Entry points handed to a library's "RegisterCallbacks" function.

int ExtCreateAsyncEvent(int map, int subtype) { return CreateAsynEventWithDSMap(map, subtype); }

// count triples of (key, number, text or null); the text wins when given.
int ExtCreateDsMap(int count, ...) {
  int map = dsMapCreate();
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) {
    const char* key = va_arg(ap, const char*);
    double number = va_arg(ap, double);
    const char* text = va_arg(ap, const char*);
    if (map < 0 || key == nullptr) continue;
    if (text != nullptr) {
      AddToDsMap(map, key, text);
    } else {
      AddToDsMap(map, key, number);
    }
  }
  va_end(ap);
  return map;
}

bool ExtMapAddReal(int map, const char* key, double value) { return AddToDsMap(map, key, value); }
bool ExtMapAddString(int map, const char* key, const char* value) {
  return AddToDsMap(map, key, value != nullptr ? value : "");
}

void HandCallbacks(void* symbol) {
  using Register = void (*)(void*, void*, void*, void*);
  reinterpret_cast<Register>(symbol)(reinterpret_cast<void*>(&ExtCreateAsyncEvent),
                                     reinterpret_cast<void*>(&ExtCreateDsMap),
                                     reinterpret_cast<void*>(&ExtMapAddReal),
                                     reinterpret_cast<void*>(&ExtMapAddString));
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
  } else if constexpr (static_cast<int>(N) >= kExternalWideArguments) {
    // Eight or more numbers go out as all sixteen slots, those beyond the
    // count 0.
    return CallOne<R, kExternalMaxArguments, 0>(f, a);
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
  if (name == nullptr || name[0] == '\0' || argumentCount < 0 || argumentCount > kExternalMaxArguments) return -1;
  unsigned mask = 0;
  for (int i = 0; i < argumentCount; ++i)
    if (isString != nullptr && isString[i]) mask |= 1u << i;
  if (mask != 0 && argumentCount > kExternalMaxMixedArguments) return -1;
  // A name with a folder in it is never opened: it fails as an open does.
  if (!PlainName(library)) {
    rel_csol->Output("error trying to load %s - %s\n", library ? library : "",
                     "only a file of the game's folder may be loaded");
    return -1;
  }
  void* handle = LoadLibrary(library);
  if (handle == nullptr) return -1;
  void* symbol = DynamicLibrarySymbol(handle, name);
  if (symbol == nullptr) return -1;
  Functions().push_back({handle, symbol, argumentCount, mask, resultIsString});
  int id = static_cast<int>(Functions().size()) - 1;
  if (strstr(name, "RegisterCallbacks") != nullptr) HandCallbacks(symbol);
  return id;
}

void DLL_Call(int id, int argumentCount, RValue* args, RValue* result) {
  RValue_SetReal(result, 0);
  std::vector<ExternalFunction>& functions = Functions();
  if (id < 0 || id >= static_cast<int>(functions.size())) return;
  const ExternalFunction& f = functions[static_cast<size_t>(id)];
  if (f.symbol == nullptr || argumentCount != f.argumentCount || ExtDisabled) return;
  ExtArg a[kExternalMaxArguments];
  for (ExtArg& slot : a) slot.d = 0.0;
  for (int i = 0; i < argumentCount; ++i) {
    if ((f.stringMask >> i) & 1u) {
      // A string passes its text and a pointer the address it holds;
      // anything else passes "".
      const uint32_t kind = RValue_Kind(&args[i]);
      if (kind == VALUE_STRING)
        a[i].s = QXGetString(args, i);
      else if (kind == VALUE_PTR)
        a[i].s = static_cast<const char*>(args[i].ptr);
      else
        a[i].s = "";
    } else {
      // A kind without a number (undefined, null, an array, a pointer ...)
      // passes 0: a call never stops the game.
      const uint32_t kind = RValue_Kind(&args[i]);
      const bool numeric = kind == VALUE_REAL || kind == VALUE_STRING || kind == VALUE_OBJECT ||
                           kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
      a[i].d = numeric ? QXGetReal(args, i) : 0.0;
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

// Closes a handle once and forgets every name it was loaded under; the
// functions bound from it stay defined but answer 0.
static void CloseHandle(void* handle) {
  for (ExternalFunction& f : Functions())
    if (f.library == handle) f.symbol = nullptr;
  DynamicLibraryClose(handle);
  std::vector<LoadedLibrary>& libraries = Libraries();
  for (size_t i = 0; i < libraries.size();) {
    if (libraries[i].handle == handle) {
      libraries.erase(libraries.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void DLL_Free(const char* library) {
  if (library == nullptr) return;
  for (;;) {
    void* handle = nullptr;
    for (LoadedLibrary& l : Libraries())
      if (l.name == library) handle = l.handle;
    if (handle == nullptr) return;
    CloseHandle(handle);
  }
}

void DLL_FreeAll() {
  while (!Libraries().empty()) CloseHandle(Libraries().front().handle);
  Functions().clear();
}
