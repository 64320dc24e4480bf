// full_path.cpp -- absolute, standardised paths of file names, taken inside
// the working directory (or the bundle prefix), and the current directory.
#include "engine/data/full_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/save_paths.h"

char* g_pWorkingDirectory = nullptr;

char* GetCurrentDir() {
  std::string dir(256, '\0');
  while (getcwd(dir.data(), dir.size()) == nullptr) {
    if (errno != ERANGE) return nullptr;
    dir.resize(dir.size() * 2);
  }
  size_t n = strlen(dir.c_str()) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(n));
  if (copy) memcpy(copy, dir.c_str(), n);
  return copy;
}

void StandardisePath(std::string& path) {
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  // Components are copied down over the text in place: the result is never
  // longer than the input.
  const size_t n = path.size();
  size_t out = 0;  // length of the result so far; it always starts with "/"
  size_t i = 0;
  bool directory = false;
  while (i < n) {
    while (i < n && path[i] == '/') ++i;
    size_t start = i;
    while (i < n && path[i] != '/') ++i;
    size_t len = i - start;
    directory = (len == 0) || (len == 1 && path[start] == '.') ||
                (len == 2 && path[start] == '.' && path[start + 1] == '.');
    if (len == 0 || (len == 1 && path[start] == '.')) continue;
    if (len == 2 && path[start] == '.' && path[start + 1] == '.') {
      // Up one: cut back to the previous "/"; at the root it stays.
      while (out > 0 && path[out - 1] != '/') --out;
      if (out > 0) --out;
      continue;
    }
    path[out++] = '/';
    memmove(&path[out], &path[start], len);
    out += len;
  }
  if (out == 0) {
    path = '/';
    return;
  }
  path.resize(out);
  if (directory) path += '/';
}

namespace {

// name joined to the working directory (or the bundle prefix) unless it is
// absolute; a relative base is itself taken in the current directory.
void JoinAndStandardise(const char* name, std::string& out) {
  out.clear();
  if (!name) name = "";
  if (name[0] != '/') {
    const char* base = g_pWorkingDirectory ? g_pWorkingDirectory : GetFilePrePend();
    if (base[0] != '/') {
      char* cwd = GetCurrentDir();
      if (cwd) out = cwd;
      MEM_FREE(cwd);
      out += '/';
    }
    out += base;
    if (out.back() != '/') out += '/';
  }
  out += name;
  StandardisePath(out);
}

}  // namespace

bool FullPathOf(const char* name, std::string& out) {
  JoinAndStandardise(name, out);
  if (out.size() > kMaxPathBuffer - 1) {
    out.clear();
    return false;
  }
  return true;
}

void GetFullPathName(const char* name, char* out, size_t size) {
  if (!out || size == 0) return;
  std::string full;
  JoinAndStandardise(name, full);
  size_t n = full.size() < size - 1 ? full.size() : size - 1;
  memcpy(out, full.data(), n);
  out[n] = '\0';
}

void Variable_SetWorkingDirectory(const char* gameFile) {
  if (g_pWorkingDirectory || !gameFile) return;
  const char* cut = std::strrchr(gameFile, '/');
  if (!cut) cut = std::strrchr(gameFile, '\\');
  if (!cut || cut == gameFile) return;
  size_t length = static_cast<size_t>(cut - gameFile + 1);
  char* folder = static_cast<char*>(MEM_ALLOC(length + 1));
  std::memcpy(folder, gameFile, length);
  folder[length] = '\0';
  g_pWorkingDirectory = folder;
  static const char kRule[] = "#########################################################################";
  static_assert(sizeof kRule - 1 == 73, "73 characters");
  init_csol->Output("%s\n", kRule);
  init_csol->Output("####!!!!$$$$$$ pwd - %s\n", folder);
  init_csol->Output("%s\n", kRule);
}
