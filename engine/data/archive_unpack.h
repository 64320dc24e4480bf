// archive_unpack.h -- the unzip command: an archive's entries
// written as files below a folder of the save area.
#pragma once

// Unpacks every file entry of the archive below the destination folder and
// answers the number of files written (an entry refused, a folder or a
// failed write is not counted), 0 when the archive cannot be opened. When
// names is given, slot i of nameSlots slots of slotSize bytes receives
// "destination/name" of entry i. An entry whose name
// is absolute or climbs out of the destination with ".." is not written (its
// slot stays empty); restored permission bits never add write access for
// group or others, nor set-id bits.
int Command_Unzip(const char* archive, const char* destination, int nameSlots, int slotSize, char* names);

// Whether an entry name stays below the folder it is unpacked into.
bool Unzip_EntryNameIsSafe(const char* name);
