// file_handle.cpp -- the sandboxed file handles: whole-file open into a grow
// buffer, reads and writes on that buffer, write-back on close, and the
// character helpers of the text-file built-ins.
#include "engine/data/file_handle.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"

namespace {

bool Has(const char* mode, char letter) { return mode && strchr(mode, letter) != nullptr; }

// Takes over a whole-file block: the buffer is exactly the file's length.
// False when the buffer cannot hold it.
bool Fill(_QXFILE* file, unsigned char* block, int length) {
  bool ok = file->buffer.Resize(length);
  if (ok && length > 0) memcpy(file->buffer.m_pData, block, static_cast<size_t>(length));
  file->buffer.m_UsedSize = ok ? length : 0;
  file->buffer.m_Cursor = 0;
  MEM_FREE(block);
  return ok;
}

// The bytes a number may be written with (digits, sign, point, exponent,
// hexadecimal digits and the letters of inf and nan).
bool NumberByte(unsigned char c) { return isalnum(c) || c == '+' || c == '-' || c == '.'; }

}  // namespace

_QXFILE* LoadSave::fopen(const char* path, const char* mode) {
  _QXFILE* file = nullptr;
  bool text = Has(mode, 't');
  if (Has(mode, 'r') || Has(mode, 'a')) {
    int length = 0;
    unsigned char* block = ReadBundleFile(path, &length);
    if (!block) block = ReadSaveFile(path, &length);
    if (block) {
      file = new _QXFILE;
      if (!Fill(file, block, length)) {
        delete file;
        return nullptr;  // a file too large to hold is not opened at all
      }
      const uint8_t* d = file->buffer.m_pData;
      if (text && length > 2 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) file->buffer.m_Cursor = 3;
    } else if (SaveFileExists(path)) {
      // There but not read (the read said why): an empty handle would
      // replace the file with only what is written to it at close.
      return nullptr;
    }
  }
  if (Has(mode, 'w') || Has(mode, 'a') || Has(mode, '+')) {
    if (!file) {
      file = new _QXFILE;
      file->buffer.m_UsedSize = 0;
    } else if (Has(mode, 'a')) {
      file->buffer.m_Cursor = file->buffer.m_Size;
    }
    file->writeBackName = QXStrDup(path ? path : "");
    file->writable = true;
  }
  if (file) file->text = text;
  return file;
}

int LoadSave::fclose(_QXFILE* file) {
  if (!file) return -1;
  bool ok = true;
  if (file->writable && file->writeBackName) ok = file->buffer.Save(file->writeBackName, 0, file->buffer.m_UsedSize);
  MEM_FREE(file->writeBackName);
  delete file;
  return ok ? 0 : -1;
}

int LoadSave::ftell(_QXFILE* file) { return file->buffer.m_Cursor; }

int LoadSave::fseek(_QXFILE* file, int offset, int origin) {
  if (origin < 0 || origin > 2) return file->buffer.m_Cursor;
  // The end origin counts back from the end, as the buffer's own seek does.
  return file->buffer.Seek(static_cast<eBuffer_Seek>(origin), offset);
}

bool LoadSave::qxfeof(_QXFILE* file) { return file->buffer.m_Cursor >= file->buffer.m_Size; }

bool LoadSave::qxfeoln(_QXFILE* file) {
  const IBuffer& b = file->buffer;
  if (b.m_Cursor < 0 || b.m_Cursor >= b.m_Size) return true;
  uint8_t c = b.m_pData[b.m_Cursor];
  return c == 13 || c == 10;
}

int LoadSave::fgetc(_QXFILE* file) {
  IBuffer& b = file->buffer;
  if (b.m_Cursor < 0 || b.m_Cursor >= b.m_Size) {
    b.Seek(buffer_seek_relative, 1);
    return -1;
  }
  return static_cast<int8_t>(b.m_pData[b.m_Cursor++]);
}

int LoadSave::freadreal(_QXFILE* file, double* value) {
  IBuffer& b = file->buffer;
  *value = 0;
  if (b.m_Cursor < 0) return 0;
  while (b.m_Cursor < b.m_Size && isspace(b.m_pData[b.m_Cursor])) ++b.m_Cursor;
  // strtod reads a terminated text: parse a copy of the bytes that may
  // belong to the number, so the end of the data is never read past.
  int32_t end = b.m_Cursor;
  while (end < b.m_Size && NumberByte(b.m_pData[end])) ++end;
  std::string number(reinterpret_cast<const char*>(b.m_pData) + (b.m_Cursor < b.m_Size ? b.m_Cursor : b.m_Size),
                     static_cast<size_t>(end > b.m_Cursor ? end - b.m_Cursor : 0));
  char* stop = nullptr;
  double d = strtod(number.c_str(), &stop);
  int consumed = static_cast<int>(stop - number.c_str());
  if (consumed <= 0) return 0;
  *value = d;
  b.m_Cursor += consumed;
  return consumed;
}

int LoadSave::fread(void* data, int size, int count, _QXFILE* file) { return file->buffer.Read(data, size, count); }

int LoadSave::fwrite(const void* data, int size, int count, _QXFILE* file) {
  return file->buffer.Write(data, size, count);
}

int LoadSave::fputs(_QXFILE* file, const char* text) {
  if (!text || text[0] == '\0') return 0;
  const size_t n = strlen(text);
  size_t lone = 0;  // line feeds that do not follow a carriage return
  for (size_t i = 0; i < n; ++i) lone += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
  const size_t total = n + lone;
  if (total > static_cast<size_t>(kMaxBufferSize)) return -1;
  if (lone == 0) return file->buffer.Write(text, 1, static_cast<int>(n)) == static_cast<int>(n) ? static_cast<int>(n) : -1;
  auto* out = static_cast<char*>(MEM_ALLOC(total));
  if (!out) return -1;
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out[at++] = '\r';
    out[at++] = text[i];
  }
  const int written = file->buffer.Write(out, 1, static_cast<int>(total));
  MEM_FREE(out);
  return written == static_cast<int>(total) ? written : -1;
}
