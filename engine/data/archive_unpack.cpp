// archive_unpack.cpp -- unpacking an archive into the save area
// through the file layer, one whole entry at a time.
#include "engine/data/archive_unpack.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"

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

int Command_Unzip(const char* archive, const char* destination, int nameSlots, int slotSize, char* names) {
  int error = 0;
  zip_t* zip = archive ? zip_open(archive, ZIP_RDONLY, &error) : nullptr;
  if (!zip) {
    dbg_csol->Output("Unable to open %s for decompression\n", archive ? archive : "");
    return 0;
  }
  if (!destination) destination = "";
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  int written = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    const bool safe = Unzip_EntryNameIsSafe(name);
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s/%s", destination, name);
    if (names && i < nameSlots && slotSize > 0) CopyBounded(names + i * slotSize, slotSize, safe ? path : "");
    if (!safe) {
      dbg_csol->Output("UNZIP: entry \"%s\" leaves its folder and is not written\n", name);
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name, ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0) continue;
    if (st.size > 0x7FFFFFFFu) {
      dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
      continue;
    }
    const int size = static_cast<int>(st.size);
    uint8_t* bytes = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size)));
    int got = 0;
    if (zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0)) {
      while (got < size) {
        zip_int64_t n = zip_fread(file, bytes + got, static_cast<zip_uint64_t>(size - got));
        if (n <= 0) break;
        if (n < size - got) std::printf("read underflow detected\n");
        got += static_cast<int>(n);
      }
      zip_fclose(file);
    }
    // A short read writes nothing rather than a cut file.
    if (got == size && LoadSave::WriteFile(path, bytes, size)) {
      ++written;
      zip_uint8_t system = 0;
      zip_uint32_t attributes = 0;
      if (zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(i), 0, &system, &attributes) == 0 &&
          system == ZIP_OPSYS_UNIX) {
        unsigned mode = (attributes >> 16) & 0777;
        if (mode != 0) {
          char real[kPathSize];
          LoadSave::_GetSaveFileName(real, sizeof real, path);
          if (real[0]) chmod(real, (mode & kPermissionMask) | 0600);
        }
      }
    } else {
      dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
    }
    MEM_FREE(bytes);
  }
  zip_close(zip);
  return written;
}
