// text_file_builtins.cpp -- text files and binary files by numbered handle
// over the sandboxed file handles, and the older single-file API. Files are
// read from the save area or the bundle and written to the save area only.
#include "engine/data/text_file_builtins.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/file_family.h"
#include "engine/data/file_handle.h"
#include "engine/data/load_save.h"

// Script calls name a file, get back a slot number and pass that number to later calls. An open
// maps the name to a path, opens it and marks a slot in the parallel record and status tables;
// reads and writes then resolve the slot through OpenText, OpenBinary or SingleFor, which report
// an error action and give null when the slot is not in the needed state. Numbered handles work on
// the buffer of a _QXFILE, while the older API uses a stdio FILE. A close clears the status, which
// is what frees the slot for reuse.
TextFileRecord textfiles[kFileHandles];
// In slots from 1 up a status other than 0 goes together with a handle that is not null; StartText
// sets both and F_FileTextClose clears both.
int32_t filestatus[kFileHandles];
BinFileRecord binfiles[kFileHandles];
uint8_t bfilestatus[kFileHandles];

namespace {

constexpr size_t kNameBuffer = 1024;
constexpr int kSingleLine = 1023;  // longest text of the older API's reads

std::string SavePath(const char* name) {
  char path[kNameBuffer];
  // Callers treat an empty result as a name that has no path in the save area, and test for it
  // before opening.
  LoadSave::_GetSaveFileName(path, sizeof path, name);
  return path;
}

std::string BundlePath(const char* name) {
  char path[kNameBuffer];
  LoadSave::_GetBundleFileName(path, sizeof path, name);
  return path;
}

// The file a read opens: the save area's, else the bundle's; "" for none.
std::string ReadPath(const char* name) {
  // The save area is asked first, so a file the script has written hides a bundle file of the same
  // name.
  if (LoadSave::SaveFileExists(name)) return SavePath(name);
  if (LoadSave::BundleFileExists(name)) return BundlePath(name);
  return "";
}

void MakeFolders(const std::string& path) {
  // Only the part before the last separator is created: "save/a/b.txt" makes "save/a". A forward
  // slash counts only when the path has no backslash, and a path with neither needs no folder.
  size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) cut = path.find_last_of('/');
  if (cut == std::string::npos) return;
  std::string folder = path.substr(0, cut);
  ForceDirectories(folder.data());
}

// Copies a file found only in the bundle into the save area, so that what is
// added to it lands beside a whole copy under the script's own name.
void CopyBundleFileToSaveArea(const char* name) {
  // An existing save-area file is left alone, since copying over it would lose what the script had
  // already written there.
  if (LoadSave::SaveFileExists(name) || !LoadSave::BundleFileExists(name)) return;
  int length = 0;
  unsigned char* bytes = LoadSave::ReadBundleFile(name, &length);
  if (!bytes) return;
  LoadSave::WriteFile(name, bytes, length);
  // The bytes from ReadBundleFile belong to the caller and are released here after the copy is
  // written.
  MEM_FREE(bytes);
}

int FreeHandle(bool binary) {
  // The search starts at 1 because text slot 0 belongs to the older API. The slot is only found,
  // not reserved: it stays free until the caller sets its status.
  for (int h = 1; h < kFileHandles; ++h)
    if (binary ? bfilestatus[h] == 0 : filestatus[h] == 0) return h;
  Error_Show_Action("Cannot open another file (maximum exceeded).", false);
  return -1;
}

void SetPath(char** slot, const std::string& path) {
  // The old text is freed before the slot is overwritten, so the slot must hold null or a
  // memory-manager block, never a borrowed pointer.
  MEM_FREE(*slot);
  *slot = QXStrDup(path.c_str());
}

// ---- binary files ----

BinFileRecord* OpenBinary(RValue* args, const char* message) {
  int h = QXGetInt32(args, 0);
  // The range test comes first because h is supplied by the script and indexes the tables in the
  // tests after it.
  if (h < 1 || h >= kFileHandles || bfilestatus[h] != 1 || !binfiles[h].handle) {
    Error_Show_Action(message, false);
    return nullptr;
  }
  return &binfiles[h];
}

// ---- text files ----

TextFileRecord* OpenText(RValue* args, int status, const char* message) {
  int h = QXGetInt32(args, 0);
  // The status must match exactly, so a handle opened for writing is refused by the read calls and
  // the other way round.
  if (h < 1 || h >= kFileHandles || filestatus[h] != status || !textfiles[h].handle) {
    Error_Show_Action(message, false);
    return nullptr;
  }
  return &textfiles[h];
}

TextFileRecord* Reading(RValue* args) { return OpenText(args, 1, "File is not opened for reading."); }
TextFileRecord* Writing(RValue* args) { return OpenText(args, 2, "File not opened for writing."); }

int PeekByte(_QXFILE* f) {
  const IBuffer& b = f->buffer;
  // Gives -1 at the end of the data, which no byte value 0 to 255 can equal, and does not move the
  // cursor. The read loops rely on this to see a line break without consuming it.
  return b.m_Cursor >= 0 && b.m_Cursor < b.m_Size ? b.m_pData[b.m_Cursor] : -1;
}

// The bytes of the text a line read would make, from the cursor on: up to
// the line's break (kept when withBreak), the 0xFF bytes left out.
uint64_t LineTextBytes(_QXFILE* f, bool withBreak) {
  const IBuffer& b = f->buffer;
  uint64_t n = 0;
  // A negative cursor starts at the size, so the count is 0, in step with PeekByte giving -1
  // there. For "ab\r\n" the result is 2 without the break and 4 with it.
  for (int64_t at = b.m_Cursor < 0 ? b.m_Size : b.m_Cursor; at < b.m_Size; ++at) {
    const uint8_t c = b.m_pData[at];
    if (!withBreak && (c == '\r' || c == '\n')) break;
    if (c != 0xFF) ++n;
    if (c == '\n') break;
  }
  return n;
}

// A line too long to be a text: passed over, and the read answers the
// empty text with the refusal reported.
bool LineRefused(_QXFILE* f, bool withBreak, const char* name, RValue& result) {
  // The line is measured before anything is consumed, so when it is allowed the caller's own loop
  // still starts at the line's first byte.
  if (Text_Allow(LineTextBytes(f, withBreak), name)) return false;
  // Skips exactly what the refused read would have taken: without withBreak it stops in front of
  // the break, with it the "\n" is passed too. The next call therefore continues at the same place
  // as after a normal read.
  for (int c = PeekByte(f); c >= 0 && (withBreak || (c != '\r' && c != '\n')); c = PeekByte(f)) {
    LoadSave::fgetc(f);
    if (c == '\n') break;
  }
  QXCreateString(&result, "");
  return true;
}

// Takes a text handle for a new file; the result is the handle, or -1.
int StartText(const std::string& path, _QXFILE* file, int status) {
  if (!file) return -1;
  int h = FreeHandle(false);
  if (h < 0) {
    // The file is owned from the moment it is passed in, so it has to be closed here when no slot
    // can hold it.
    LoadSave::fclose(file);
    return -1;
  }
  SetPath(&textfiles[h].path, path);
  textfiles[h].handle = file;
  filestatus[h] = status;
  return h;
}

// ---- the older single-file API ----

TextFileRecord& Single() { return textfiles[0]; }

void CloseSingle() {
  if (filestatus[0] != 0 && Single().single) {
    // What the disk did not take (it is full) is said when the file closes.
    const bool whole = !ferror(Single().single);
    const bool closed = fclose(Single().single) == 0;
    if (filestatus[0] == 2 && !(whole && closed))
      dbg_csol->Output("Error writing file %s: %s\n", Single().path ? Single().path : "", strerror(errno));
  }
  Single().single = nullptr;
  MEM_FREE(Single().path);
  Single().path = nullptr;
  filestatus[0] = 0;
}

FILE* SingleFor(int status, const char* message) {
  if (filestatus[0] != status || !Single().single) {
    Error_Show_Action(message, false);
    return nullptr;
  }
  return Single().single;
}

void OpenSingleForWriting(RValue* args, const char* mode, const char* message) {
  const char* name = QXGetString(args, 0);
  // The previous file is closed before the new name is checked, so a failed open still leaves the
  // older API with no file.
  CloseSingle();
  if (!name) {
    Error_Show_Action(message, false);
    return;
  }
  // The name goes through the save-area mapping like every other name.
  std::string path = SavePath(name);
  if (!path.empty()) MakeFolders(path);
  FILE* f = path.empty() ? nullptr : fopen(path.c_str(), mode);
  if (!f) {
    Error_Show_Action(message, false);
    return;
  }
  Single().single = f;
  SetPath(&Single().path, path);
  filestatus[0] = 2;
}

}  // namespace

void FileHandles_Clear() {
  // Handles left from an earlier run are dropped unwritten.
  auto drop = [](_QXFILE* f) {
    if (!f) return;
    // Clearing the flag before the close is what keeps the buffer from being written back.
    f->writable = false;
    LoadSave::fclose(f);
  };
  for (int i = 0; i < kFileHandles; ++i) {
    drop(binfiles[i].handle);
    drop(textfiles[i].handle);
    if (textfiles[i].single) fclose(textfiles[i].single);
    MEM_FREE(binfiles[i].path);
    MEM_FREE(textfiles[i].path);
    binfiles[i] = BinFileRecord{};
    bfilestatus[i] = 0;
    textfiles[i] = TextFileRecord{};
    filestatus[i] = 0;
  }
}

void FileHandles_CloseBinary() {
  for (int i = 0; i < kFileHandles; ++i) {
    // The writable flag is left as it is here, unlike in FileHandles_Clear, so pending changes are
    // written.
    if (binfiles[i].handle) LoadSave::fclose(binfiles[i].handle);
    binfiles[i].handle = nullptr;
    MEM_FREE(binfiles[i].path);
    binfiles[i].path = nullptr;
    bfilestatus[i] = 0;
  }
}

FILE_BUILTIN(F_FileBinOpen) {
  const char* name = QXGetString(args, 0);
  int mode = QXGetInt32(args, 1);
  // The result is set to -1 up front so that the early returns below report failure without
  // setting it again.
  RValue_SetReal(&result, -1);
  int h = FreeHandle(true);
  if (h < 0) return;
  BinFileRecord& r = binfiles[h];
  if (r.handle) LoadSave::fclose(r.handle);
  r.handle = nullptr;
  // A file that is written goes to the save area under the script's name; a
  // read-write file found only in the bundle starts with the bundle's bytes.
  std::string path = mode == 0 ? ReadPath(name) : SavePath(name);
  // Reached in mode 0 when neither place has the file; the save-area path is then recorded and
  // tried.
  if (path.empty()) path = SavePath(name);
  SetPath(&r.path, path);
  _QXFILE* file = nullptr;
  if (!path.empty()) {
    if (mode == 0) {
      file = LoadSave::fopen(path.c_str(), "rb");
    } else {
      MakeFolders(path);
      file = LoadSave::fopen(path.c_str(), mode == 1 ? "wb" : "rw");
      // This test runs after the open, so it depends on the open itself not having created the
      // save-area file. Mode 1 is left out because it starts empty.
      if (file && mode != 1 && !LoadSave::SaveFileExists(name) && LoadSave::BundleFileExists(name)) {
        int length = 0;
        unsigned char* bytes = LoadSave::ReadBundleFile(name, &length);
        if (bytes) LoadSave::fwrite(bytes, 1, length, file);
        MEM_FREE(bytes);
      }
    }
  }
  if (!file) {
    dbg_csol->Output("Error opening binary file %s\n", name ? name : "");
    return;
  }
  // Copying the bundle's bytes in moves the cursor to their end; the script expects to start at
  // byte 0.
  file->buffer.m_Cursor = 0;
  r.handle = file;
  r.mode = mode;
  bfilestatus[h] = 1;
  RValue_SetReal(&result, h);
}

FILE_BUILTIN(F_FileBinRewrite) {
  BinFileRecord* r = OpenBinary(args, "Trying to rewrite unopened file.");
  if (!r) return;
  LoadSave::fclose(r->handle);
  r->handle = LoadSave::fopen(r->path, "wb+");
  // The mode becomes 1 whatever it was at opening, so F_FileBinReadByte refuses the handle from
  // here on.
  r->mode = 1;
}

FILE_BUILTIN(F_FileBinClose) {
  BinFileRecord* r = OpenBinary(args, "Trying to close unopened file.");
  if (!r) return;
  LoadSave::fclose(r->handle);
  r->handle = nullptr;
  MEM_FREE(r->path);
  r->path = nullptr;
  // The handle number is recovered from the record's place in the table, as OpenBinary returns
  // only the pointer.
  bfilestatus[r - binfiles] = 0;
}

FILE_BUILTIN(F_FileBinPosition) {
  if (BinFileRecord* r = OpenBinary(args, "File is not opened.")) RValue_SetReal(&result, LoadSave::ftell(r->handle));
}

FILE_BUILTIN(F_FileBinSize) {
  if (BinFileRecord* r = OpenBinary(args, "File is not opened.")) RValue_SetReal(&result, r->handle->buffer.m_UsedSize);
}

FILE_BUILTIN(F_FileBinSeek) {
  BinFileRecord* r = OpenBinary(args, "File is not opened.");
  if (!r) return;
  int position = QXGetInt32(args, 1);
  LoadSave::fseek(r->handle, position, 0);
}

FILE_BUILTIN(F_FileBinReadByte) {
  BinFileRecord* r = OpenBinary(args, "File is not opened.");
  if (!r) return;
  RValue_SetReal(&result, 0);
  const IBuffer& b = r->handle->buffer;
  // Mode 1 is write-only. The cursor is checked against the used size, not the buffer's allocated
  // size, so bytes never written are not returned; after the error the result stays 0.
  if ((r->mode != 0 && r->mode != 2) || b.m_Cursor < 0 || b.m_Cursor >= b.m_UsedSize) {
    Error_Show_Action("Error reading byte.", false);
    return;
  }
  uint8_t byte = 0;
  LoadSave::fread(&byte, 1, 1, r->handle);
  RValue_SetReal(&result, byte);
}

FILE_BUILTIN(F_FileBinWriteByte) {
  BinFileRecord* r = OpenBinary(args, "File is not opened.");
  if (!r) return;
  // Only the low eight bits are kept: 256 is written as 0 and -1 as 255. In mode 0 the call then
  // does nothing and reports nothing.
  uint8_t byte = static_cast<uint8_t>(QXGetInt32(args, 1) & 0xFF);
  if ((r->mode == 1 || r->mode == 2) && LoadSave::fwrite(&byte, 1, 1, r->handle) != 1)
    dbg_csol->Output("file_bin_write_byte: no memory to grow \"%s\" past %d bytes; the byte is not written\n",
                     r->path ? r->path : "", r->handle->buffer.m_Size);
}

FILE_BUILTIN(F_FileTextOpenFromString) {
  RValue_SetReal(&result, -1);
  if (RValue_Kind(&args[0]) != VALUE_STRING) {
    dbg_csol->Output("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const char* text = QXGetString(args, 0);
  auto* file = new _QXFILE;
  size_t n = text ? strlen(text) : 0;
  if (n) LoadSave::fwrite(text, 1, static_cast<int>(n), file);
  // Trims the buffer to the bytes written. The text reads stop at m_Size, so spare room left after
  // the text would otherwise be read as part of it.
  file->buffer.Resize(file->buffer.m_UsedSize);
  file->buffer.m_Cursor = 0;
  RValue_SetReal(&result, StartText("FileFromString", file, 1));
}

FILE_BUILTIN(F_FileTextOpenRead) {
  const char* name = QXGetString(args, 0);
  RValue_SetReal(&result, -1);
  std::string path = ReadPath(name);
  if (path.empty()) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return;
  }
  _QXFILE* file = LoadSave::fopen(path.c_str(), "rt");
  if (!file) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return;
  }
  RValue_SetReal(&result, StartText(path, file, 1));
}

// A text file for writing, in the save area under the script's name; "a+"
// keeps what is there (a file found only in the bundle is copied over first).
static int OpenTextForWriting(const char* name, const char* mode) {
  std::string path = SavePath(name);
  if (path.empty()) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return -1;
  }
  // Must come before the open below, because opening for append would otherwise start without the
  // bundle's content.
  if (mode[0] == 'a') CopyBundleFileToSaveArea(name);
  MakeFolders(path);
  return StartText(path, LoadSave::fopen(path.c_str(), mode), 2);
}

FILE_BUILTIN(F_FileTextOpenWrite) { RValue_SetReal(&result, OpenTextForWriting(QXGetString(args, 0), "w")); }

FILE_BUILTIN(F_FileTextOpenAppend) { RValue_SetReal(&result, OpenTextForWriting(QXGetString(args, 0), "a+")); }

FILE_BUILTIN(F_FileTextClose) {
  int h = QXGetInt32(args, 0);
  if (h < 1 || h >= kFileHandles) {
    Error_Show_Action("Trying to close text file that has not been opened.", false);
    return;
  }
  if (filestatus[h] == 1 || filestatus[h] == 2) {
    MEM_FREE(textfiles[h].path);
    textfiles[h].path = nullptr;
    LoadSave::fclose(textfiles[h].handle);
    textfiles[h].handle = nullptr;
  }
  // Runs for a handle that was not open as well, so closing the same handle twice has no effect
  // and gives no message.
  filestatus[h] = 0;
}

FILE_BUILTIN(F_FileTextReadString) {
  TextFileRecord* r = Reading(args);
  if (!r || LineRefused(r->handle, false, "file_text_read_string", result)) return;
  std::string text;
  text.reserve(1024);
  // Stops in front of the break and leaves it unread. Another call at that point gives an empty
  // text until F_FileTextReadln moves past the break.
  for (int c = PeekByte(r->handle); c >= 0 && c != '\r' && c != '\n'; c = PeekByte(r->handle)) {
    LoadSave::fgetc(r->handle);
    if (c != 0xFF) text += static_cast<char>(c);
  }
  QXCreateString(&result, text.c_str());
}

FILE_BUILTIN(F_FileTextReadReal) {
  TextFileRecord* r = Reading(args);
  if (!r) return;
  double value = 0;
  LoadSave::freadreal(r->handle, &value);
  RValue_SetReal(&result, value);
}

FILE_BUILTIN(F_FileTextReadln) {
  TextFileRecord* r = Reading(args);
  if (!r || LineRefused(r->handle, true, "file_text_readln", result)) return;
  std::string text;
  // The text keeps its break, and only "\n" ends it: a "\r" is an ordinary byte here, though it
  // stops F_FileTextReadString.
  for (int c = PeekByte(r->handle); c >= 0; c = PeekByte(r->handle)) {
    LoadSave::fgetc(r->handle);
    if (c != 0xFF) text += static_cast<char>(c);
    if (c == '\n') break;
  }
  QXCreateString(&result, text.c_str());
}

FILE_BUILTIN(F_FileTextEof) {
  if (TextFileRecord* r = Reading(args)) RValue_SetReal(&result, LoadSave::qxfeof(r->handle) ? 1 : 0);
}

FILE_BUILTIN(F_FileTextEoln) {
  if (TextFileRecord* r = Reading(args)) RValue_SetReal(&result, LoadSave::qxfeoln(r->handle) ? 1 : 0);
}

// Writes text into an open text file; a text its buffer has no memory for
// is said and left out, and the file takes what follows.
static void WriteText(const char* builtin, TextFileRecord* r, const char* text) {
  if (text && LoadSave::fputs(r->handle, text) < 0)
    dbg_csol->Output("%s: no memory for the %zu bytes of the text in \"%s\"; it is not written\n", builtin,
                     strlen(text), r->path ? r->path : "");
}

FILE_BUILTIN(F_FileTextWriteString) {
  TextFileRecord* r = Writing(args);
  if (!r) return;
  WriteText("file_text_write_string", r, QXGetString(args, 1));
}

FILE_BUILTIN(F_FileTextWriteReal) {
  TextFileRecord* r = Writing(args);
  if (!r) return;
  char text[400];
  // The trailing blank separates reals written one after another. %g keeps six significant digits,
  // so 1234567 is written as "1.23457e+06 ".
  snprintf(text, sizeof text, "%g ", QXGetReal(args, 1));
  WriteText("file_text_write_real", r, text);
}

FILE_BUILTIN(F_FileTextWriteln) {
  if (TextFileRecord* r = Writing(args)) WriteText("file_text_writeln", r, "\n");
}

FILE_BUILTIN(F_FileOpenRead) {
  const char* name = QXGetString(args, 0);
  CloseSingle();
  std::string path = ReadPath(name);
  if (path.empty()) return;
  FILE* f = fopen(path.c_str(), "rt");
  if (!f) return;
  Single().single = f;
  filestatus[0] = 1;
}

FILE_BUILTIN(F_FileOpenWrite) { OpenSingleForWriting(args, "w+", "Error opening file for writing."); }

FILE_BUILTIN(F_FileOpenAppend) { OpenSingleForWriting(args, "a+", "Error opening file for appending."); }

FILE_BUILTIN(F_FileClose) { CloseSingle(); }

FILE_BUILTIN(F_FileReadString) {
  FILE* f = SingleFor(1, "File not opened for reading.");
  if (!f) return;
  std::string text;
  // The break is consumed here, unlike in F_FileTextReadString. Bytes past 1023 are read and
  // dropped, so a 1500-byte line gives its first 1023 and the next read starts on the following
  // line.
  for (int c = fgetc(f); c != EOF; c = fgetc(f)) {
    if (c == '\r' || c == '\n') break;
    if (static_cast<int>(text.size()) < kSingleLine) text += static_cast<char>(c);
  }
  QXCreateString(&result, text.c_str());
}

FILE_BUILTIN(F_FileReadReal) {
  FILE* f = SingleFor(1, "File not opened for reading.");
  if (!f) return;
  double value = 0;
  // %lf skips leading white space, line breaks included. Input that is not a number gives 0, as
  // does the end of the file.
  if (fscanf(f, "%lf", &value) != 1) value = 0;
  RValue_SetReal(&result, value);
}

FILE_BUILTIN(F_FileReadln) {
  FILE* f = SingleFor(1, "File not opened for reading.");
  if (!f) return;
  char line[kSingleLine + 1];
  // At the end of the file fgets leaves the buffer unset, so it is made empty here. A line longer
  // than 1023 bytes is not dropped but split: the rest comes with the next read.
  if (!fgets(line, sizeof line, f)) line[0] = '\0';
  QXCreateString(&result, line);
}

FILE_BUILTIN(F_FileEof) {
  // feof becomes true only after a read has run into the end, not when the last byte has merely
  // been taken.
  if (FILE* f = SingleFor(1, "File is not opened for reading.")) RValue_SetReal(&result, feof(f) ? 1 : 0);
}

FILE_BUILTIN(F_FileWriteString) {
  if (FILE* f = SingleFor(2, "File not opened for writing.")) {
    const char* text = QXGetString(args, 0);
    if (text) fputs(text, f);
  }
}

FILE_BUILTIN(F_FileWriteReal) {
  // Pads to ten characters with four decimals, so 3.14159 becomes "3.1416" behind four blanks; a
  // longer number is written whole.
  if (FILE* f = SingleFor(2, "File not opened for writing.")) fprintf(f, "%10.4f", QXGetReal(args, 0));
}

FILE_BUILTIN(F_FileWriteln) {
  if (FILE* f = SingleFor(2, "File not opened for writing.")) fputs("\n", f);
}
