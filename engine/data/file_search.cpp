// file_search.cpp -- file_find_* matching: a mask mapped into the save area
// and the bundle, expanded with the C library's glob (sorted), and only the
// matches that really lie inside their area kept.
#include "engine/data/file_search.h"

#include <glob.h>

#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/file_whitelist.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/path_containment.h"
#include "engine/data/save_paths.h"

qxFindData g_FindData;

namespace {

bool Listed(const char* name) {
  for (int i = 0; i < g_FindData.count; ++i)
    if (strcmp(g_FindData.names[i], name) == 0) return true;
  return false;
}

void Add(const char* name) {
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || Listed(name)) return;
  auto** grown = static_cast<char**>(MEM_REALLOC(g_FindData.names, sizeof(char*) * size_t(g_FindData.count + 1)));
  if (!grown) return;
  g_FindData.names = grown;
  g_FindData.names[g_FindData.count++] = QXStrDup(name);
}

// Adds the names of the pattern's matches. A wildcard may match a link in
// the area that leads out of it; such matches are dropped unless the path
// they reach is whitelisted. Names are taken as the file system gives them:
// composed UTF-8 already on this platform.
void Expand(const char* mapped, const std::string& root, const QXWhitelistFilename* whitelist) {
  if (!mapped[0]) return;
  // The area's own folder is matched as it is written, whatever characters
  // its name holds; only the script's part of the pattern is a pattern.
  std::string pattern;
  size_t from = 0;
  if (strncmp(mapped, root.c_str(), root.size()) == 0) {
    for (char c : root) {
      if (strchr("*?[]\\", c)) pattern += '\\';
      pattern += c;
    }
    from = root.size();
  }
  pattern += mapped + from;
  glob_t found;
  memset(&found, 0, sizeof found);
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      const char* match = found.gl_pathv[i];
      std::string real;
      bool inside = PathLiesUnder(match, root) ||
                    (CanonicalPath(match, real) && IsFilenameInWhiteList(whitelist, real.c_str()));
      if (!inside) continue;
      const char* slash = strrchr(match, '/');
      Add(slash ? slash + 1 : match);
    }
  }
  globfree(&found);
}

}  // namespace

const char* FileFind_First(const char* mask) {
  FileFind_Close();
  char save[kMaxPathBuffer], bundle[kMaxPathBuffer];
  LoadSave::_GetSaveFileName(save, sizeof save, mask);
  LoadSave::_GetBundleFileName(bundle, sizeof bundle, mask);
  Expand(save, GetSavePrePend(), g_pSaveWhitelist);
  Expand(bundle, GetFilePrePend(), g_pLoadWhitelist);
  if (g_FindData.count == 0) return "";
  g_FindData.active = true;
  g_FindData.index = 0;
  return g_FindData.names[0];
}

const char* FileFind_Next() {
  if (!g_FindData.active) return "";
  if (g_FindData.index < g_FindData.count) ++g_FindData.index;
  return g_FindData.index < g_FindData.count ? g_FindData.names[g_FindData.index] : "";
}

void FileFind_Close() {
  for (int i = 0; i < g_FindData.count; ++i) MEM_FREE(g_FindData.names[i]);
  MEM_FREE(g_FindData.names);
  g_FindData = qxFindData{};
}
