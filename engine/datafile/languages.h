// languages.h -- the string tables of the data file's "LANG" chunk: string
// ids, one table of strings per language and region, and the active one.
#pragma once

#include <cstdint>

struct DataChunk;

struct CLangMan {
  struct Language {
    const char* name;     // in the data image; null when none
    const char* region;   // in the data image; null when none
    const char** strings; // one per id, in the order of the ids
  };

  CLangMan() = default;
  ~CLangMan();
  CLangMan(const CLangMan&) = delete;
  CLangMan& operator=(const CLangMan&) = delete;

  // Reads "LANG"; a table with no languages or no strings leaves none
  // active. A table that does not fit the image changes nothing and fails
  // the chunk.
  bool Language_Load(DataChunk& chunk);
  // An exact language and region match wins; else the last match of the
  // language with an empty region, else its first match; 0 when no language
  // has the name. Null arguments or an empty table change nothing.
  void SetActiveLanguage(const char* language, const char* region);
  // Memory-manager copies of the active language and region names (the
  // caller frees them), or nulls when none is active.
  void GetActiveLanguage(char** language, char** region) const;
  // Forgets the tables.
  void Clear();

  int m_languageCount = 0;
  int m_stringCount = 0;
  const char** m_ids = nullptr;
  Language* m_languages = nullptr;
  int m_active = -1;
};

extern CLangMan g_LangMan;
