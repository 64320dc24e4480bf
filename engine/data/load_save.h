// load_save.h -- the sandboxed file layer: every file name a script gives is
// mapped into the game's save area or its read-only bundle (or onto a
// whitelisted path) before it reaches the disk; whole-file reads and writes,
// existence tests, removal and folder creation on top of that mapping.
#pragma once

#include <cstddef>

class IniFile;

namespace LoadSave {

// The save-area name of a script path into dest (size bytes). A name that
// would leave the save area (and is not whitelisted), or that does not fit,
// comes out empty, and an empty name fails at the file system.
void _GetSaveFileName(char* dest, size_t size, const char* name);
// The bundle name: the part below the bundle prefix is folded (lower case,
// blanks as "_") because shipped files are stored under folded names.
void _GetBundleFileName(char* dest, size_t size, const char* name);

// True when the mapped name exists as a file or folder.
bool SaveFileExists(const char* name);
bool BundleFileExists(const char* name);

// The whole file as a new memory-manager block (caller frees), its length in
// *length when length is given; null when missing, unreadable or too large.
unsigned char* ReadSaveFile(const char* name, int* length);
// Reads the name as typed when it is inside the bundle (or whitelisted),
// otherwise its bundle name.
unsigned char* ReadBundleFile(const char* name, int* length);
unsigned char* _ReadFile(const char* path, int* length);

// Writes bytes as the whole file under the save-area name, creating its
// folders first. True only when every byte reached the file.
bool WriteFile(const char* name, const void* bytes, int length);
// Replaces the file at a real path with the bytes; the old contents stay
// until the new ones are complete. Without flush the bytes are not forced
// to the disk first: for a caller that writes many files and flushes once.
bool _WriteFile(const char* path, const void* bytes, int length, bool flush = true);

// Deletes the save-area file of a name; true on success.
bool RemoveSaveFile(const char* name);

// Start-up hook receiving the options document; nothing on this platform.
void SetUp(IniFile* options);

}  // namespace LoadSave

// The save area first, then the bundle.
bool FileExists(const char* name);

// Creates the folder part of a real file path (with its parents); nothing
// when the path has no separator.
void EnsureDirectoryIsCreated(const char* path);
// Creates a real folder path with its parents, mode 0775. One trailing
// separator is cut off the caller's text. False for a null or empty path or
// when a folder cannot be made.
bool ForceDirectories(char* path);
