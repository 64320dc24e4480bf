// ini_document.h -- the engine's INI document: sections of keys and values
// parsed from a text, typed reads with defaults, changes, and the text
// written back. Files go through a small file-layer seam, never the disk
// directly.
#pragma once

#include <cstddef>

struct IniKey {
  IniKey* next;
  char* name;
  char* value;
};

struct IniSection {
  IniSection* next;
  IniKey* keys;
  char* name;
};

// How documents reach files: the whole named file (the save area first, then
// the bundle) as a block of the memory manager, null when there is none; and
// the write of a text, making the file's folder first. The defaults use the
// names as plain paths; the file layer points these at itself.
struct IniFileIO {
  char* (*read)(const char* name, size_t* length);
  bool (*write)(const char* name, const char* text, size_t length);
  // Whether the named file is there (a read that answers null for one that
  // is means its bytes could not be had); null: the read's answer decides.
  bool (*exists)(const char* name) = nullptr;
};
extern IniFileIO g_IniFileIO;

class IniFile {
 public:
  IniFile();
  // Parses the named file; readNow makes no difference. A missing file gives
  // an empty document.
  IniFile(const char* name, bool readNow);
  // The same through io instead of g_IniFileIO, for reading and writing back.
  IniFile(const char* name, bool readNow, const IniFileIO* io);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Parses a copy of the text into the document.
  void SetText(const char* text);

  // Lookups take the first match in list order: a later occurrence in a text
  // hides an earlier one. Names compare byte by byte.
  IniSection* GetSection(const char* name) const;
  IniKey* GetKey(const char* section, const char* key) const;
  const char* ReadString(const char* section, const char* key, const char* fallback) const;
  int ReadInt(const char* section, const char* key, int fallback) const;
  float ReadFloat(const char* section, const char* key, float fallback) const;

  // Why the key cannot be written so that it reads back as given (a line
  // break in a value or a name, a name the reader would cut or skip); null
  // when it can.
  static const char* Unwritable(const char* section, const char* key, const char* value);
  // Section "SYSTEM_COMMAND" with key "INI_FILE_FLUSH" and value "NOW"
  // writes the document at once; other keys of it are not stored. A key that
  // is Unwritable is refused (false) and changes nothing.
  bool SetKey(const char* section, const char* key, const char* value);
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* name);

  // The whole text (a block of the memory manager the caller frees with
  // MEM_FREE); a changed document with a file name is written to it first.
  char* WriteIniFile();
  // The size in bytes of the text WriteIniFile answers, without terminator.
  size_t CalcFileSize() const;

  const char* FileName() const { return m_pFilename; }
  bool Changed() const { return m_bChanged; }
  // The file's text could not be read whole for want of memory: the
  // document holds what was read, and is never written back over the file.
  bool Partial() const { return m_partial; }
  IniSection* Sections() const { return m_pSections; }

 private:
  bool ReadIniFile();
  bool SkipBlanks();
  bool ReadSection();
  bool ReadKey(IniSection* section);
  // Tells that the text could not be read whole and keeps the file as it is.
  void ReadOutOfMemory();

  const IniFileIO* m_pIO = &g_IniFileIO;
  char* m_pFilename = nullptr;
  char* m_pText = nullptr;
  size_t m_length = 0;
  size_t m_pos = 0;
  int m_line = 1;
  IniSection* m_pSections = nullptr;
  bool m_bChanged = false;
  bool m_partial = false;
};
