// file_system_builtins.cpp -- built-ins that look at files and folders
// without opening them (tests, delete, rename, copy, folders, search), file
// names, archives, CSV grids, programs, the command line and the
// environment. Every script name goes through the save-area or bundle
// mapping; only the save area is ever changed.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/host_info.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/data/archive_unpack.h"
#include "engine/data/csv_loader.h"
#include "engine/data/file_family.h"
#include "engine/data/file_names.h"
#include "engine/data/file_search.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/path_containment.h"
#include "engine/data/save_paths.h"

namespace {

// Built-ins map names into 1024-byte buffers.
constexpr size_t kNameBuffer = 1024;

struct Mapped {
  char path[kNameBuffer];
};

Mapped SavePath(const char* name) {
  Mapped m;
  LoadSave::_GetSaveFileName(m.path, sizeof m.path, name);
  return m;
}

Mapped BundlePath(const char* name) {
  Mapped m;
  LoadSave::_GetBundleFileName(m.path, sizeof m.path, name);
  return m;
}

bool IsFolder(const char* path) {
  struct stat st;
  return path[0] && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folders of a real file path.
void MakeFolders(const char* path) {
  std::string folder = path;
  size_t cut = folder.find_last_of('\\');
  if (cut == std::string::npos) cut = folder.find_last_of('/');
  if (cut == std::string::npos) return;
  folder.resize(cut);
  ForceDirectories(folder.data());
}

void TextResult(RValue& result, char* text) {
  QXCreateString(&result, text ? text : "");
  MEM_FREE(text);
}

// The folder of a script name: its own folder part, else the folder of the
// file it names in the save area or the bundle; "" when there is none.
std::string FolderOf(const char* name) {
  char* own = ExtractFilePath(name);
  std::string folder = own;
  MEM_FREE(own);
  if (folder.empty()) {
    Mapped m;
    if (LoadSave::SaveFileExists(name))
      m = SavePath(name);
    else if (LoadSave::BundleFileExists(name))
      m = BundlePath(name);
    else
      return "";
    char* mapped = ExtractFilePath(m.path);
    folder = mapped;
    MEM_FREE(mapped);
  }
  return folder;
}

}  // namespace

FILE_BUILTIN(F_FileExists) { RValue_SetReal(&result, FileExists(QXGetString(args, 0)) ? 1 : 0); }

FILE_BUILTIN(F_FileDelete) {
  const char* name = QXGetString(args, 0);
  RValue_SetReal(&result, 0);
  if (LoadSave::SaveFileExists(name)) RValue_SetReal(&result, LoadSave::RemoveSaveFile(name) ? 1 : 0);
}

FILE_BUILTIN(F_FileRename) {
  const char* from = QXGetString(args, 0);
  const char* to = QXGetString(args, 1);
  RValue_SetReal(&result, 0);
  if (!LoadSave::SaveFileExists(from)) return;
  Mapped a = SavePath(from), b = SavePath(to);
  RValue_SetReal(&result, a.path[0] && b.path[0] && rename(a.path, b.path) == 0 ? 1 : 0);
}

FILE_BUILTIN(F_FileCopy) {
  const char* source = QXGetString(args, 0);
  const char* destination = QXGetString(args, 1);
  RValue_SetReal(&result, -1);
  Mapped from;
  from.path[0] = '\0';
  if (LoadSave::SaveFileExists(source))
    from = SavePath(source);
  else if (LoadSave::BundleFileExists(source))
    from = BundlePath(source);
  Mapped to = SavePath(destination);
  if (to.path[0]) MakeFolders(to.path);

  int length = 0;
  unsigned char* bytes = nullptr;
  struct stat st;
  if (from.path[0] && stat(from.path, &st) == 0 && S_ISREG(st.st_mode)) bytes = LoadSave::_ReadFile(from.path, &length);
  if (!bytes) bytes = LoadSave::ReadBundleFile(source, &length);
  if (!bytes) {
    dbg_csol->Output("Unable to open source file %s\n", source ? source : "");
    return;
  }
  // The copy replaces the destination only once it is whole.
  if (!to.path[0] || !LoadSave::_WriteFile(to.path, bytes, length)) {
    dbg_csol->Output("Unable to open destination file %s\n", destination ? destination : "");
  } else {
    RValue_SetReal(&result, 0);
  }
  MEM_FREE(bytes);
}

FILE_BUILTIN(F_DirectoryExists) {
  const char* name = QXGetString(args, 0);
  RValue_SetReal(&result, IsFolder(SavePath(name).path) || IsFolder(BundlePath(name).path) ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryCreate) {
  Mapped m = SavePath(QXGetString(args, 0));
  RValue_SetReal(&result, m.path[0] && ForceDirectories(m.path) ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryDestroy) {
  const char* name = QXGetString(args, 0);
  if (!name) return;
  Mapped m = SavePath(name);
  if (!m.path[0]) return;
  // "", ".", "keep/.." and the like name the save area itself: one empty
  // folder name would take every save with it. The save area, the bundle
  // and any folder holding either are never removed.
  for (const char* root : {GetSavePrePend(), GetFilePrePend()}) {
    if (root && root[0] && (HasPathPrefix(root, m.path) || PathLiesUnder(root, m.path))) {
      dbg_csol->Output("directory_destroy: \"%s\" is the save area or the bundle, or holds it; nothing is removed\n",
                       name);
      return;
    }
  }
  iDeleteDirectory(m.path);
}

FILE_BUILTIN(F_FileFindFirst) { QXCreateString(&result, FileFind_First(QXGetString(args, 0))); }

FILE_BUILTIN(F_FileFindNext) { QXCreateString(&result, FileFind_Next()); }

FILE_BUILTIN(F_FileFindClose) { FileFind_Close(); }

FILE_BUILTIN(F_FileAttributes) { RValue_SetReal(&result, 0); }

FILE_BUILTIN(F_FilenameName) { TextResult(result, ExtractFileName(QXGetString(args, 0))); }

// The folder of a name for filename_path (with a final "/") and
// filename_dir (without one).
static void FolderResult(RValue& result, const char* name, bool slash, const char* nullMessage) {
  if (!name) {
    QXError("%s", nullMessage);
    return;
  }
  std::string folder = FolderOf(name);
  if (slash && !folder.empty()) folder += '/';
  if (!slash && !folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  QXCreateString(&result, folder.c_str());
}

FILE_BUILTIN(F_FilenamePath) {
  FolderResult(result, QXGetString(args, 0), true, "null string passed to filename_path");
}

FILE_BUILTIN(F_FilenameDir) { FolderResult(result, QXGetString(args, 0), false, "null string passed to filename_dir"); }

FILE_BUILTIN(F_FilenameDrive) { TextResult(result, ExtractFileDrive(QXGetString(args, 0))); }

FILE_BUILTIN(F_FilenameExt) { TextResult(result, ExtractFileExt(QXGetString(args, 0))); }

FILE_BUILTIN(F_FilenameChangeExt) { TextResult(result, ChangeFileExt(QXGetString(args, 0), QXGetString(args, 1))); }

FILE_BUILTIN(F_ZipUnzip) {
  const char* archive = QXGetString(args, 0);
  Mapped from = LoadSave::SaveFileExists(archive)     ? SavePath(archive)
                : LoadSave::BundleFileExists(archive) ? BundlePath(archive)
                                                      : SavePath(archive);
  Mapped to = SavePath(QXGetString(args, 1));
  // A folder outside the save area has no name here: nothing is unpacked.
  int written = to.path[0] ? Command_Unzip(from.path, to.path, 0, 0, nullptr) : 0;
  RValue_SetReal(&result, written);
}

FILE_BUILTIN(F_LoadCSV) {
  RValue_SetReal(&result, -1);
  if (RValue_Kind(&args[0]) != VALUE_STRING) {
    Error_Show_Action("load_csv - parameter should be a filename", false);
    return;
  }
  RValue_SetReal(&result, LoadCSV(QXGetString(args, 0)));
}

// Programs cannot be started on this platform.
FILE_BUILTIN(F_ExecuteProgram) {
  const char* program = QXGetString(args, 0);
  RValue_SetReal(&result, -1);
  dbg_csol->Output("Cannot execute %s\n", program ? program : "");
}

FILE_BUILTIN(F_ExecuteShell) {
  const char* program = QXGetString(args, 0);
  RValue_SetReal(&result, 0);
  if (!program) return;
  RValue_SetReal(&result, -1);
  dbg_csol->Output("Cannot execute %s\n", program);
}

FILE_BUILTIN(F_ParameterCount) { RValue_SetReal(&result, g_nArgC); }

FILE_BUILTIN(F_ParameterString) {
  int n = QXGetInt32(args, 0);
  QXCreateString(&result, n >= 0 && n < g_nArgC && g_pArgV[n] ? g_pArgV[n] : "");
}

FILE_BUILTIN(F_EnvironmentGetVariable) {
  const char* name = QXGetString(args, 0);
  char* value = name ? EnvironmentGetVariable(name) : nullptr;
  TextResult(result, value);
}
