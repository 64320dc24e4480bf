// file_handle.h -- stdio-like handles over sandboxed files: a handle holds the
// whole file in a grow buffer, reads and writes work on that buffer, and a
// writable file goes back to the save area when it is closed.
#pragma once

#include "engine/data/buffer.h"

struct _QXFILE {
  Buffer_Standard buffer{0, buffer_grow, 1};  // the file's bytes; cursor = file position
  bool text = false;                          // opened with "t"
  char* writeBackName = nullptr;              // the path given to fopen; null for read-only files
  bool writable = false;
};

namespace LoadSave {

// Opens a file of the sandbox. "r" and "a" read the whole file (bundle
// first, then save area); "w", "a" and "+" make the handle writable ("w"
// always starts empty, "a" starts at the end); "t" skips a leading UTF-8
// byte order mark. Null when nothing was read and the mode grants no writing.
_QXFILE* fopen(const char* path, const char* mode);
// Writes a writable file's bytes (0 to the used size) to the save area and
// frees the handle. 0 on success, -1 when the write-back failed (the handle
// is freed all the same). A null handle gives -1.
int fclose(_QXFILE* file);
int ftell(_QXFILE* file);
// origin 0 start, 1 current, 2 end; returns the new position. Any other
// origin moves nothing and returns the position.
int fseek(_QXFILE* file, int offset, int origin);
// True at or past the end of the data.
bool qxfeof(_QXFILE* file);
// True at the end, or when the next byte is CR or LF; nothing is consumed.
bool qxfeoln(_QXFILE* file);
// The next byte sign-extended (0xFF comes back as -1, as the text reader
// expects); -1 at the end, where each call moves the position on by one.
int fgetc(_QXFILE* file);
// Skips white space and reads a number as strtod does into *value (0 when
// none); returns the characters consumed, 0 when no number was found.
int freadreal(_QXFILE* file, double* value);
// Raw transfers of size * count bytes at the position; the bytes moved.
int fread(void* data, int size, int count, _QXFILE* file);
int fwrite(const void* data, int size, int count, _QXFILE* file);
// Writes text with every LF not already after a CR turned into CR LF;
// returns the bytes written, or -1 (nothing written) when the file's
// buffer has no memory for them.
int fputs(_QXFILE* file, const char* text);

}  // namespace LoadSave
