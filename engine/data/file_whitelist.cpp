// file_whitelist.cpp -- upkeep and tests of the save and load whitelists.
#include "engine/data/file_whitelist.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/core/utf8.h"

QXWhitelistFilename* g_pSaveWhitelist = nullptr;
QXWhitelistFilename* g_pLoadWhitelist = nullptr;

namespace {

// A folder entry covers the folder itself and what lies below it; it must
// end where a component of the path ends, so "/ugc/12" does not cover
// "/ugc/123". Compared byte by byte, which for UTF-8 text is the same as
// comparing its characters.
bool InsideFolder(const char* entry, const char* path) {
  size_t n = strlen(entry);
  if (n == 0 || strncmp(path, entry, n) != 0) return false;
  if (entry[n - 1] == '/' || entry[n - 1] == '\\') return true;
  return path[n] == '\0' || path[n] == '/' || path[n] == '\\';
}

}  // namespace

void AddToWhiteList(QXWhitelistFilename** list, const char* path, bool isDirectory) {
  if (!list || !path) return;
  auto* node = static_cast<QXWhitelistFilename*>(MEM_ALLOC(sizeof(QXWhitelistFilename)));
  if (!node) return;
  node->m_pFilename = QXStrDup(path);
  node->m_isDirectory = isDirectory;
  node->m_pNext = *list;
  *list = node;
}

bool IsFilenameInWhiteList(const QXWhitelistFilename* list, const char* path) {
  if (!path) return false;
  for (const QXWhitelistFilename* node = list; node; node = node->m_pNext) {
    if (!node->m_pFilename) continue;
    if (node->m_isDirectory ? InsideFolder(node->m_pFilename, path)
                            : utf8_stricmp(path, node->m_pFilename) == 0)
      return true;
  }
  return false;
}

bool IsDirectoryInWhitelist(const QXWhitelistFilename* list, const char* path) {
  if (!path) return false;
  for (const QXWhitelistFilename* node = list; node; node = node->m_pNext)
    if (node->m_isDirectory && node->m_pFilename && InsideFolder(node->m_pFilename, path)) return true;
  return false;
}
