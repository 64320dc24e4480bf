// file_names.cpp -- splitting file names into folder, name and extension,
// UTF-8 aware, and the temporary-folder helpers.
#include "engine/data/file_names.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/core/utf8.h"

namespace {

// The temporary string ends right after the n bytes, so the duplicate holds just that part of a
// longer text.
char* CopyRange(const char* text, size_t n) { return QXStrDup(std::string(text, n).c_str()); }

}  // namespace

char* ExtractFilePath(const char* path) {
  if (!path) return CopyRange("", 0);
  const char* cut = utf8_strrchr(path, '/', '\\');
  // "saves/a.txt" has its cut at offset 5 and gives "saves"; "/a.txt" has it at offset 0, so the
  // length is 0 and the result is empty.
  return CopyRange(path, cut && cut > path ? static_cast<size_t>(cut - path) : 0);
}

char* ExtractFileName(const char* path) {
  if (!path) return CopyRange("", 0);
  const char* cut = utf8_strrchr(path, '/', '\\');
  return QXStrDup(cut ? cut + 1 : path);
}

char* ExtractFileExt(const char* path) {
  if (!path) return CopyRange("", 0);
  const char* dot = strrchr(path, '.');
  return QXStrDup(dot ? dot : "");
}

char* ExtractFileDrive(const char* path) { return QXStrDup(path ? path : ""); }

char* ChangeFileExt(const char* path, const char* ext) {
  if (!path) path = "";
  if (!ext) ext = "";
  const char* dot = strrchr(path, '.');
  size_t keep = dot ? static_cast<size_t>(dot - path) : strlen(path);
  bool addDot = !dot && ext[0] != '\0' && ext[0] != '.';
  size_t n = strlen(ext);
  // For "save" and "txt" this is 4 + 1 + 3 + 1 = 9 bytes; the last copy takes n + 1 bytes and so
  // brings the terminator along.
  char* out = static_cast<char*>(MEM_ALLOC(keep + (addDot ? 1 : 0) + n + 1));
  memcpy(out, path, keep);
  char* p = out + keep;
  if (addDot) *p++ = '.';
  memcpy(p, ext, n + 1);
  return out;
}

char* File_TempDir() { return nullptr; }
bool CreateTempDir() { return true; }
void MakeTempDir() {}
void DestroyTempDir() {}
void DestroyDir(const char* path) { iDeleteDirectory(path); }

bool iDeleteDirectory(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::error_code ec;
  // With ec a file system error is reported, not thrown, and the count is then the largest
  // uintmax_t, so ec has to be tested too. A path that does not exist is no error but counts 0,
  // which gives false.
  const std::uintmax_t removed = std::filesystem::remove_all(path, ec);
  return !ec && removed > 0;
}
