// save_paths.cpp -- the path prefixes of the bundle and the save folder.
#include "engine/data/save_paths.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/console.h"

char* g_pGameName = nullptr;
bool g_InitFilePathBuffer = false;

namespace {

// The path prefixes grow to fit: a cut path would name another folder.
std::string g_FilePathBuffer;
std::string g_SaveGamePathBuffer;

// The data folder of the user: $XDG_DATA_HOME when it names an absolute
// path, else ~/.local/share.
std::filesystem::path UserDataFolder() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share";
  std::error_code ec;
  return std::filesystem::current_path(ec) / ".local" / "share";
}

void ComputePathPrefixes() {
  const char* sep = nullptr;
  if (g_pGameName) {
    sep = strrchr(g_pGameName, '/');
    if (!sep) sep = strrchr(g_pGameName, '\\');
  }
  // The folder is the text before the separator; the separator itself is
  // written as "/". A name without a folder (or no name) lies in the current
  // directory: taking "/" there would make the whole file system the
  // game's read-only bundle.
  if (sep) {
    size_t folder = static_cast<size_t>(sep - g_pGameName);
    g_FilePathBuffer.assign(g_pGameName, folder);
  } else {
    std::error_code ec;
    g_FilePathBuffer = std::filesystem::current_path(ec).string();
    if (g_FilePathBuffer == "/") g_FilePathBuffer.clear();
  }
  g_FilePathBuffer += '/';
  g_SaveGamePathBuffer = pathForDataFile();
  g_SaveGamePathBuffer += '/';
  g_InitFilePathBuffer = true;
}

}  // namespace

const char* sysGetFilePrePend() {
  if (!g_InitFilePathBuffer) ComputePathPrefixes();
  return g_FilePathBuffer.c_str();
}

const char* GetFilePrePend() { return sysGetFilePrePend(); }

const char* sysGetSavePrePend() {
  if (!g_InitFilePathBuffer) ComputePathPrefixes();
  return g_SaveGamePathBuffer.c_str();
}

const char* GetSavePrePend() { return sysGetSavePrePend(); }

std::string pathForDataFile() {
  std::filesystem::path folder = UserDataFolder() / kGameIdentifier;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) rel_csol->Output("Cannot create the save folder %s: %s\n", folder.c_str(), ec.message().c_str());
  }
  return folder.string();
}

const char* GetExeName() {
  static std::string name;
  if (name.empty()) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) name = exe.string();
  }
  return name.c_str();
}
