// archive_unpack.cpp -- unpacking an archive into the save area
// through the file layer, one whole entry at a time.
#include "engine/data/archive_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"

namespace {

constexpr size_t kPathSize = 1024;
// Owner bits and the read/execute bits of group and others: an archive
// cannot make a file writable by others, nor set-id.
constexpr unsigned kPermissionMask = 0755;

void CopyBounded(char* dest, int size, const char* text) {
  if (size <= 0) return;
  std::snprintf(dest, static_cast<size_t>(size), "%s", text);
}

}  // namespace

bool Unzip_EntryNameIsSafe(const char* name) {
  if (!name || !*name) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (std::strlen(name) >= 2 && name[1] == ':') return false;  // a drive name
  // No component may be "..", with either separator.
  const char* part = name;
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') break;
      part = p + 1;
    }
  }
  return true;
}

namespace {

// One entry to be written: its index, the script name and the real file it
// becomes, and the size its directory record states.
struct Planned {
  zip_uint64_t index;
  std::string path;
  std::string real;
  zip_uint64_t size;
};

// Reads entry index whole into bytes (size bytes): false when it is shorter
// or longer than its record says, or fails its check sum.
bool ReadEntry(zip_t* zip, zip_uint64_t index, uint8_t* bytes, zip_uint64_t size) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) return false;
  zip_uint64_t got = 0;
  while (got < size) {
    const zip_int64_t n = zip_fread(file, bytes + got, size - got);
    if (n <= 0) break;
    got += zip_uint64_t(n);
  }
  // Reading on at the end checks the sum and finds data beyond the size.
  uint8_t extra;
  const bool whole = got == size && zip_fread(file, &extra, 1) == 0;
  zip_fclose(file);
  return whole;
}

void RestoreMode(zip_t* zip, zip_uint64_t index, const std::string& real) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX) return;
  const unsigned mode = (attributes >> 16) & 0777;
  if (mode != 0) chmod(real.c_str(), (mode & kPermissionMask) | 0600);
}

// The files are written without a flush each; one flush of the save
// area's file system at the end makes them all safe at once.
void FlushSaveArea() {
  const int fd = open(GetSavePrePend(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  syncfs(fd);
  close(fd);
}

}  // namespace

int Command_Unzip(const char* archive, const char* destination, int nameSlots, int slotSize, char* names) {
  int error = 0;
  zip_t* zip = archive ? zip_open(archive, ZIP_RDONLY, &error) : nullptr;
  if (!zip) {
    dbg_csol->Output("Unable to open %s for decompression\n", archive ? archive : "");
    return 0;
  }
  if (!destination) destination = "";
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count > kUnzipMaxEntries) {
    dbg_csol->Output("UNZIP: %s has %lld entries, more than %lld; nothing is written\n", archive,
                     static_cast<long long>(count), static_cast<long long>(kUnzipMaxEntries));
    zip_close(zip);
    return 0;
  }

  // Every entry's size comes from its own record, by index, and the whole
  // is weighed before any file is written.
  std::vector<Planned> plan;
  std::unordered_map<std::string, size_t> lastOfFile;  // real path -> its last entry in plan
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!name) continue;
    const bool safe = Unzip_EntryNameIsSafe(name);
    char path[kPathSize];
    const int length = std::snprintf(path, sizeof path, "%s/%s", destination, name);
    if (length < 0 || size_t(length) >= sizeof path) continue;  // a cut name would be another file
    if (names && i < nameSlots && slotSize > 0) CopyBounded(names + i * slotSize, slotSize, safe ? path : "");
    if (!safe) {
      dbg_csol->Output("UNZIP: entry \"%s\" leaves its folder and is not written\n", name);
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0) continue;
    if (st.size > uint64_t(kUnzipMaxBytes) - total) {
      dbg_csol->Output("UNZIP: %s unpacks to more than %lld bytes; nothing is written\n", archive,
                       static_cast<long long>(kUnzipMaxBytes));
      zip_close(zip);
      return 0;
    }
    total += st.size;
    char real[kPathSize];
    LoadSave::_GetSaveFileName(real, sizeof real, path);
    if (!real[0]) {
      dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
      continue;
    }
    lastOfFile[real] = plan.size();
    plan.push_back({index, path, real, st.size});
  }

  int written = 0;
  for (size_t p = 0; p < plan.size(); ++p) {
    const Planned& e = plan[p];
    // Two entries naming one file: the later one is the file, whole.
    if (lastOfFile[e.real] != p) continue;
    auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(size_t(e.size)));
    if (!bytes) {
      dbg_csol->Output("UNZIP: no memory for the %llu bytes of \"%s\"; it is not written\n",
                       static_cast<unsigned long long>(e.size), e.path.c_str());
      continue;
    }
    // A short or damaged entry writes nothing rather than a cut file.
    EnsureDirectoryIsCreated(e.real.c_str());
    if (ReadEntry(zip, e.index, bytes, e.size) &&
        LoadSave::_WriteFile(e.real.c_str(), bytes, static_cast<int>(e.size), false)) {
      ++written;
      RestoreMode(zip, e.index, e.real);
    } else {
      dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
    }
    MEM_FREE(bytes);
  }
  zip_close(zip);
  if (written) FlushSaveArea();
  return written;
}
