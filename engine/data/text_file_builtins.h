// text_file_builtins.h -- the handle tables of the text-file and binary-file
// built-ins: 31 handles of each kind (1 to 31), every one a sandboxed file
// handle, and slot 0 of the text table for the older single-file API.
#pragma once

#include <cstdint>
#include <cstdio>

struct _QXFILE;

constexpr int kFileHandles = 32;  // slot 0 and handles 1 to 31

struct TextFileRecord {
  char* path;        // the mapped path (owned)
  _QXFILE* handle;   // handles 1 to 31
  FILE* single;      // slot 0: the older API's file
};
struct BinFileRecord {
  char* path;  // owned
  int32_t mode;
  _QXFILE* handle;
};

extern TextFileRecord textfiles[kFileHandles];
extern int32_t filestatus[kFileHandles];  // 0 closed, 1 reading, 2 writing
extern BinFileRecord binfiles[kFileHandles];
extern uint8_t bfilestatus[kFileHandles];  // 0 free, 1 open

// Empties both tables; a file still open is dropped without being written.
void FileHandles_Clear();
// Closes every binary file still open (writable ones are written back) and
// frees the binary records' names. Text files stay as they are.
void FileHandles_CloseBinary();
