// archive_unpack.h -- the unzip command: an archive's entries
// written as files below a folder of the save area.
#pragma once

#include <cstdint>

// An archive with more entries, or whose file entries state more bytes in
// all, is refused whole before anything is written.
constexpr int64_t kUnzipMaxEntries = 100000;
constexpr int64_t kUnzipMaxBytes = int64_t(256) << 20;

// Unpacks every file entry of the archive below the destination folder and
// answers the number of files written (an entry refused, a folder or a
// failed write is not counted), 0 when the archive cannot be opened or is
// refused by the limits above. Where two entries name one file the later
// one is written whole and the earlier not at all. When
// names is given, slot i of nameSlots slots of slotSize bytes receives
// "destination/name" of entry i. An entry whose name
// is absolute or climbs out of the destination with ".." is not written (its
// slot stays empty); restored permission bits never add write access for
// group or others, nor set-id bits.
int Command_Unzip(const char* archive, const char* destination, int nameSlots, int slotSize, char* names);

// Whether an entry name stays below the folder it is unpacked into.
bool Unzip_EntryNameIsSafe(const char* name);
