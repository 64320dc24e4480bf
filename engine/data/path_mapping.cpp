// path_mapping.cpp -- how a script's file name becomes a real path: inside
// the save area, inside the bundle (under its folded name) or, for names on
// a whitelist, the path itself; anything else becomes the empty name.
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/data/file_whitelist.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/path_containment.h"
#include "engine/data/save_paths.h"

namespace {

// The absolute, standardised path of a script name. A "\" in the name is a
// separator: turned into "/" before "." and ".." are resolved, so that
// "a\..\..\x" cannot survive standardisation and climb out afterwards.
bool ScriptFullPath(const char* name, std::string& full) {
  std::string script = name;
  for (char& c : script)
    if (c == '\\') c = '/';
  return FullPathOf(script.c_str(), full);
}

bool BeginsWith(const std::string& text, const char* prefix) {
  return prefix && strncmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

void Slashes(std::string& path) {
  for (char& c : path)
    if (c == '\\') c = '/';
}

// Shipped files are stored lower-case with blanks as "_".
void Fold(std::string& text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    text[i] = c == ' ' ? '_' : static_cast<char>(tolower(c));
  }
}

// Hands the name out only when it fits whole: a cut name is another file.
void Deliver(char* dest, size_t size, const std::string& name) {
  if (name.size() >= size) return;  // dest stays empty
  memcpy(dest, name.c_str(), name.size() + 1);
}

std::string CurrentDir() {
  std::string dir;
  char* cwd = GetCurrentDir();
  if (cwd) dir = cwd;
  MEM_FREE(cwd);
  return dir;
}

}  // namespace

void LoadSave::_GetSaveFileName(char* dest, size_t size, const char* name) {
  if (!dest || size == 0) return;
  dest[0] = '\0';
  if (!name) return;
  std::string full;
  if (!ScriptFullPath(name, full)) return;

  std::string save = GetSavePrePend();
  std::string mapped;
  bool contained = true;  // must resolve inside the save area
  // When the save area lies under the game's folder (a game in the home
  // folder), a path inside the save area already names its file there: the
  // folder's rule would move such a path (one this function gave out, mapped
  // again by a later write) a second time, into a copy of the save area's
  // own path inside it.
  const bool saveUnderGame = g_pWorkingDirectory && BeginsWith(save, g_pWorkingDirectory);
  if (saveUnderGame && BeginsWith(full, save.c_str())) {
    mapped = full;
  } else if (g_pWorkingDirectory && BeginsWith(full, g_pWorkingDirectory)) {
    mapped = save;
    mapped.append(full, strlen(g_pWorkingDirectory), std::string::npos);
  } else if (BeginsWith(full, save.c_str())) {
    mapped = full;
  } else if (IsFilenameInWhiteList(g_pSaveWhitelist, full.c_str())) {
    mapped = full;
    contained = false;
  } else {
    return;
  }
  Slashes(mapped);
  if (contained) {
    Slashes(save);
    if (!PathLiesUnder(mapped, save)) return;  // a link leads out of the area
  }
  Deliver(dest, size, mapped);
}

void LoadSave::_GetBundleFileName(char* dest, size_t size, const char* name) {
  if (!dest || size == 0) return;
  dest[0] = '\0';
  if (!name) return;
  std::string full;
  if (!ScriptFullPath(name, full)) return;

  std::string cwd = CurrentDir();
  std::string bundle = GetFilePrePend();
  std::string mapped;
  bool contained = true;  // must resolve inside the bundle
  if (!cwd.empty() && cwd != "/" && HasPathPrefix(full, cwd)) {
    if (HasPathPrefix(bundle, cwd)) {
      // The bundle lies inside the current directory: only names inside
      // the bundle itself are bundle names.
      if (BeginsWith(full, bundle.c_str())) {
        mapped = full;
        Fold(mapped, bundle.size());
      }
    } else {
      // Names below the current directory are taken as bundle names.
      mapped = bundle;
      size_t from = cwd.size() < full.size() ? cwd.size() + 1 : full.size();
      mapped.append(full, from, std::string::npos);
      Fold(mapped, bundle.size());
    }
  }
  if (mapped.empty() && g_pWorkingDirectory && BeginsWith(full, g_pWorkingDirectory)) {
    mapped = bundle;
    mapped.append(full, strlen(g_pWorkingDirectory), std::string::npos);
    Fold(mapped, bundle.size());
  }
  if (mapped.empty()) {
    if (!IsFilenameInWhiteList(g_pLoadWhitelist, full.c_str())) return;
    mapped = full;
    contained = false;
  }
  Slashes(mapped);
  if (contained) {
    Slashes(bundle);
    if (!PathLiesUnder(mapped, bundle)) return;
  }
  Deliver(dest, size, mapped);
}

namespace {

bool Exists(const char* path) {
  struct stat st;
  return path[0] != '\0' && stat(path, &st) == 0;
}

}  // namespace

bool LoadSave::SaveFileExists(const char* name) {
  char path[kMaxPathBuffer];
  _GetSaveFileName(path, sizeof path, name);
  return Exists(path);
}

bool LoadSave::BundleFileExists(const char* name) {
  char path[kMaxPathBuffer];
  _GetBundleFileName(path, sizeof path, name);
  return Exists(path);
}

bool FileExists(const char* name) {
  return LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name);
}
