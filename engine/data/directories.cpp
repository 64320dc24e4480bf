// directories.cpp -- creation of real folder paths with their parents, for
// files about to be written.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/data/load_save.h"

namespace {

// Cuts the file name off a path and makes the folder that remains, going to the parent first, so
// that folders appear from the outermost inward.
bool IsDirectory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void EnsureDirectoryIsCreated(const char* path) {
  if (!path) return;
  const char* cut = strrchr(path, '\\');
  if (!cut) cut = strrchr(path, '/');
  if (!cut) return;
  std::string folder(path, static_cast<size_t>(cut - path));
  ForceDirectories(folder.data());
}

bool ForceDirectories(char* path) {
  if (!path || path[0] == '\0') return false;
  size_t n = strlen(path);
  // Shortens the caller's buffer in place, so the path must be writable.
  if (path[n - 1] == '/' || path[n - 1] == '\\') path[--n] = '\0';
  if (n < 3 || IsDirectory(path)) return true;
  const char* slash = strrchr(path, '/');
  const char* back = strrchr(path, '\\');
  if (back > slash) slash = back;
  std::string parent = slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
  // For "save/a/b" this handles "save/a" first, which handles "save"; the result is dropped
  // because mkdir below fails without a parent.
  if (parent != path) ForceDirectories(parent.data());
  if (IsDirectory(path)) return true;
  return mkdir(path, 0775) == 0;
}
