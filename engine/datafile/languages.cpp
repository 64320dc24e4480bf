// languages.cpp -- reading the "LANG" string tables and choosing the active
// language by name and region.
#include "engine/datafile/languages.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"

// Keeps one set of string tables and the index of the active language. Language_Load builds a new
// set aside, swaps it in through Clear once it has been read in full, and makes entry 0 active, so
// SetActiveLanguage has to be called after it. The arrays are owned here, but the names and
// strings in them point into the data image.
CLangMan g_LangMan;

namespace {

// Null and the empty string count as equal, so a missing region matches an empty one.
bool Same(const char* a, const char* b) { return strcmp(a ? a : "", b ? b : "") == 0; }
bool Empty(const char* text) { return !text || !text[0]; }

}  // namespace

CLangMan::~CLangMan() { Clear(); }

void CLangMan::Clear() {
  // The string arrays hang off the table, so they go before it.
  for (int i = 0; i < m_languageCount; ++i) MEM_FREE(m_languages[i].strings);
  MEM_FREE(m_languages);
  MEM_FREE(m_ids);
  m_languages = nullptr;
  m_ids = nullptr;
  m_languageCount = 0;
  m_stringCount = 0;
  m_active = -1;
}

bool CLangMan::Language_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  c.U32();  // not used
  uint32_t languages = c.U32();
  uint32_t strings = c.U32();
  if (!c.Ok()) return false;
  if (languages == 0 || strings == 0) {
    Clear();
    return true;
  }
  // The ids and every language block must lie in the chunk before anything
  // is sized by the counts.
  uint64_t need = uint64_t{strings} * 4 + uint64_t{languages} * (8 + uint64_t{strings} * 4);
  // For example, 2 languages and 3 strings need 12 + 2 * (8 + 12) = 52 bytes.
  if (need > c.Remaining()) {
    c.Fail("language tables past the end of the chunk", c.Position());
    return false;
  }
  const char** ids = static_cast<const char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * strings));
  auto* table = static_cast<Language*>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(Language) * languages));
  for (uint32_t i = 0; i < strings; ++i) ids[i] = c.ReadString();
  for (uint32_t l = 0; l < languages; ++l) {
    Language& lang = table[l];
    lang.name = c.ReadString();
    lang.region = c.ReadString();
    lang.strings = static_cast<const char**>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(char*) * strings));
    for (uint32_t i = 0; i < strings; ++i) lang.strings[i] = c.ReadString();
  }
  if (!c.Ok()) {
    // The loop above does not stop at a failed read, so each entry has its array by now.
    for (uint32_t l = 0; l < languages; ++l) MEM_FREE(table[l].strings);
    MEM_FREE(table);
    MEM_FREE(ids);
    return false;
  }
  Clear();
  m_languageCount = static_cast<int>(languages);
  m_stringCount = static_cast<int>(strings);
  m_ids = ids;
  m_languages = table;
  m_active = 0;
  return true;
}

void CLangMan::SetActiveLanguage(const char* language, const char* region) {
  if (!language || !region || m_languageCount == 0) return;
  int emptyRegion = -1;
  int first = -1;
  for (int i = 0; i < m_languageCount; ++i) {
    const Language& l = m_languages[i];
    if (!Same(l.name, language)) continue;
    if (Same(l.region, region)) {
      m_active = i;
      return;
    }
    // The first match is kept while the empty-region match is overwritten. Asked for "fr" and "BE"
    // with the regions "CA" and "" listed for "fr", the entry with the empty region wins.
    if (first < 0) first = i;
    if (Empty(l.region)) emptyRegion = i;
  }
  m_active = emptyRegion >= 0 ? emptyRegion : (first >= 0 ? first : 0);
}

void CLangMan::GetActiveLanguage(char** language, char** region) const {
  if (m_active < 0 || m_active >= m_languageCount) {
    *language = nullptr;
    *region = nullptr;
    return;
  }
  const Language& l = m_languages[m_active];
  *language = QXStrDup(l.name ? l.name : "");
  *region = QXStrDup(l.region ? l.region : "");
}
