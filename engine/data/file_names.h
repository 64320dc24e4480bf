// file_names.h -- file-name helpers that return new memory-manager texts the
// caller frees, and the temporary-folder helpers this platform does not use.
#pragma once

// The text before the last "/" or "\" (without it); empty when there is
// none or it comes first.
char* ExtractFilePath(const char* path);
// The text after the last "/" or "\", or the whole text.
char* ExtractFileName(const char* path);
// From the last "." (included) to the end, or empty.
char* ExtractFileExt(const char* path);
// A copy: there are no drive letters here.
char* ExtractFileDrive(const char* path);
// path with its extension replaced by ext (or ext added).
char* ChangeFileExt(const char* path, const char* ext);

// No temporary folder is set on this platform: null. The others do nothing
// (CreateTempDir answers true).
char* File_TempDir();
bool CreateTempDir();
void MakeTempDir();
void DestroyTempDir();
// Deletes a real folder with everything in it.
void DestroyDir(const char* path);

// Removes the file or the folder with everything in it at the path (the
// file layer maps script names first); false when nothing was removed.
bool iDeleteDirectory(const char* path);
