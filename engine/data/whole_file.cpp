// whole_file.cpp -- whole-file reads and writes of the file layer, by real
// path and by script name, and removal of save-area files. A write replaces
// the file only once the new contents are safely on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/file_whitelist.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/path_containment.h"
#include "engine/data/save_paths.h"

namespace {

constexpr size_t kReadBufferSize = 32768;

void ReadFailed(const char* path, int error) {
  char prefix[kMaxPathBuffer + 16];
  snprintf(prefix, sizeof prefix, "_ReadFile : %s ", path);
  errno = error;
  perror(prefix);
  dbg_csol->Output("filename is %s\n", path);
}

void WriteFailed(int error) {
  errno = error;
  perror("_WriteFile");
}

// Writes every byte or reports why not; a write that moves nothing is a
// failure too.
bool WriteAll(int fd, const unsigned char* bytes, size_t length, int* error) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// A fresh file in the folder of target, made with the usual creation mode
// (the process's umask applies); its name does not grow with the target's,
// so a long file name still leaves room for it. Returns its descriptor, or
// -1.
int CreateSibling(const std::string& target, std::string& name, int* error) {
  static unsigned counter = 0;
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder;
    name += ".~write";
    name += std::to_string(getpid());
    name += '.';
    name += std::to_string(++counter);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  *error = errno;
  return -1;
}

}  // namespace

unsigned char* LoadSave::_ReadFile(const char* path, int* length) {
  if (length) *length = 0;
  if (!path) path = "";
  FILE* file = ::fopen(path, "rb");
  if (!file) {
    ReadFailed(path, errno);
    return nullptr;
  }
  setvbuf(file, nullptr, _IOFBF, kReadBufferSize);

  // The length from the end position. A folder opens but has no contents,
  // and a file longer than a length can say is refused before allocating.
  struct stat st;
  int error = 0;
  long end = -1;
  if (fstat(fileno(file), &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (fseek(file, 0, SEEK_END) != 0 || (end = ftell(file)) < 0 || fseek(file, 0, SEEK_SET) != 0) {
    error = errno;
  } else if (end > INT_MAX) {
    error = EFBIG;
  }
  if (error) {
    fclose(file);
    ReadFailed(path, error);
    return nullptr;
  }
  size_t size = static_cast<size_t>(end);
  auto* block = static_cast<unsigned char*>(MEM_ALLOC_CLEAR(size ? size : 1));
  if (!block) {
    fclose(file);
    ReadFailed(path, ENOMEM);
    return nullptr;
  }
  size_t got = 0;
  while (got < size) {
    size_t want = size - got;
    size_t n = fread(block + got, 1, want, file);
    got += n;
    if (n < want) printf("read underflow detected\n");
    if (n == 0) break;
  }
  // Fewer bytes than the length (a read error, or the file shrank while it
  // was read) is not the file: the caller gets nothing rather than a
  // zero-padded block.
  if (got < size) {
    error = ferror(file) ? (errno ? errno : EIO) : EIO;
    fclose(file);
    MEM_FREE(block);
    ReadFailed(path, error);
    return nullptr;
  }
  fclose(file);
  if (length) *length = static_cast<int>(size);
  return block;
}

bool LoadSave::_WriteFile(const char* path, const void* bytes, int length, bool flush) {
  if (!path || path[0] == '\0') {
    WriteFailed(ENOENT);
    return false;
  }
  if (length < 0 || (length > 0 && !bytes)) {
    WriteFailed(EINVAL);
    return false;
  }
  std::string target = path;
  if (target.back() == '/') {
    WriteFailed(EISDIR);
    return false;
  }
  // A link is written through, as opening it would: the file it names is
  // replaced, not the link.
  struct stat st;
  bool existed = false;
  const bool found = lstat(target.c_str(), &st) == 0;
  const bool absent = !found && errno == ENOENT;
  if (found) {
    if (S_ISLNK(st.st_mode)) {
      char* real = realpath(target.c_str(), nullptr);
      if (real) {
        target = real;
        free(real);
      }
    }
    existed = stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  int error = 0;
  if (absent && !flush) {
    // No old contents to keep and no flush asked for: the file is made in
    // place (a failure removes it), one folder change instead of two.
    const int direct = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (direct >= 0) {
      bool ok = WriteAll(direct, static_cast<const unsigned char*>(bytes), static_cast<size_t>(length), &error);
      if (close(direct) != 0 && ok) ok = false, error = errno;
      if (!ok) {
        unlink(target.c_str());
        WriteFailed(error);
      }
      return ok;
    }
  }

  // The new contents go to a sibling file first; only a complete, flushed
  // file is renamed over the target, so a failure leaves the old one whole.
  std::string temp;
  int fd = CreateSibling(target, temp, &error);
  if (fd < 0) {
    WriteFailed(error);
    return false;
  }
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(bytes), static_cast<size_t>(length), &error);
  if (ok && existed && fchmod(fd, st.st_mode & 07777) != 0) ok = false, error = errno;
  if (ok && flush && fsync(fd) != 0) ok = false, error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    unlink(temp.c_str());
    WriteFailed(error);
  }
  return ok;
}

unsigned char* LoadSave::ReadSaveFile(const char* name, int* length) {
  char path[kMaxPathBuffer];
  _GetSaveFileName(path, sizeof path, name);
  return _ReadFile(path, length);
}

unsigned char* LoadSave::ReadBundleFile(const char* name, int* length) {
  // A name that exists as typed is read as typed, but only where that is
  // inside the bundle or on the load whitelist: the literal form must not
  // open a way around the mapping.
  struct stat st;
  if (name && name[0] != '\0' && stat(name, &st) == 0) {
    std::string real;
    char* resolved = realpath(name, nullptr);
    if (resolved) {
      real = resolved;
      free(resolved);
    }
    std::string full;
    bool listed = false;
    if (name[0] == '/') {
      full = name;
      StandardisePath(full);
      listed = IsFilenameInWhiteList(g_pLoadWhitelist, full.c_str());
    }
    if (!real.empty() && (listed || PathLiesUnder(real, GetFilePrePend()))) return _ReadFile(name, length);
  }
  char path[kMaxPathBuffer];
  _GetBundleFileName(path, sizeof path, name);
  return _ReadFile(path, length);
}

bool LoadSave::WriteFile(const char* name, const void* bytes, int length) {
  char path[kMaxPathBuffer];
  _GetSaveFileName(path, sizeof path, name);
  EnsureDirectoryIsCreated(path);
  return _WriteFile(path, bytes, length);
}

bool LoadSave::RemoveSaveFile(const char* name) {
  char path[kMaxPathBuffer];
  _GetSaveFileName(path, sizeof path, name);
  return path[0] != '\0' && remove(path) == 0;
}

void LoadSave::SetUp(IniFile*) {}
