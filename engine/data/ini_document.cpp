// ini_document.cpp -- parsing, lookups, changes and writing of INI documents.
#include "engine/data/ini_document.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/string_helpers.h"

namespace {

// Null when the memory cannot be had.
char* CopyRange(const char* text, size_t length) {
  char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
  if (!copy) return nullptr;
  if (length) memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* CopyText(const char* text) { return CopyRange(text, strlen(text)); }

char* ReadPlainFile(const char* name, size_t* length) {
  FILE* f = fopen(name, "rb");
  if (!f) return nullptr;
  char* data = nullptr;
  size_t size = 0;
  if (fseek(f, 0, SEEK_END) == 0) {
    long end = ftell(f);
    if (end >= 0 && fseek(f, 0, SEEK_SET) == 0) {
      size = static_cast<size_t>(end);
      data = static_cast<char*>(MEM_ALLOC(size + 1));
      if (data && fread(data, 1, size, f) != size) {
        MEM_FREE(data);
        data = nullptr;
      } else if (data) {
        data[size] = '\0';
      }
    }
  }
  fclose(f);
  if (data) *length = size;
  return data;
}

bool WritePlainFile(const char* name, const char* text, size_t length) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(name).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  FILE* f = fopen(name, "wb");
  if (!f) return false;
  bool ok = fwrite(text, 1, length, f) == length;
  ok = fclose(f) == 0 && ok;
  return ok;
}

inline bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The lists hold the latest occurrence first (so it answers lookups); turned
// round, they are in the order of the text.
template <typename Item>
Item* Reversed(Item* head) {
  Item* done = nullptr;
  while (head) {
    Item* next = head->next;
    head->next = done;
    done = head;
    head = next;
  }
  return done;
}

void ReverseDocument(IniSection** sections) {
  *sections = Reversed(*sections);
  for (IniSection* s = *sections; s; s = s->next) s->keys = Reversed(s->keys);
}

void FreeKeys(IniKey* key) {
  while (key) {
    IniKey* next = key->next;
    MEM_FREE(key->name);
    MEM_FREE(key->value);
    MEM_FREE(key);
    key = next;
  }
}

}  // namespace

bool PlainFileExists(const char* name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec);
}

IniFileIO g_IniFileIO = {ReadPlainFile, WritePlainFile, PlainFileExists};

IniFile::IniFile() = default;

IniFile::IniFile(const char* name, bool readNow) : IniFile(name, readNow, &g_IniFileIO) {}

IniFile::IniFile(const char* name, bool /*readNow*/, const IniFileIO* io) : m_pIO(io) {
  if (!name) return;
  m_pFilename = CopyText(name);
  if (!m_pFilename) {
    ReadOutOfMemory();
    return;
  }
  size_t length = 0;
  char* text = m_pIO->read ? m_pIO->read(m_pFilename, &length) : nullptr;
  if (!text) {
    if (m_pIO->exists && m_pIO->exists(m_pFilename)) ReadOutOfMemory();
    return;
  }
  m_pText = text;
  m_length = length;
  ReadIniFile();
}

IniFile::~IniFile() {
  IniSection* s = m_pSections;
  while (s) {
    IniSection* next = s->next;
    FreeKeys(s->keys);
    MEM_FREE(s->name);
    MEM_FREE(s);
    s = next;
  }
  MEM_FREE(m_pFilename);
  MEM_FREE(m_pText);
}

void IniFile::SetText(const char* text) {
  if (!text) return;
  MEM_FREE(m_pText);
  m_length = strlen(text);
  m_pText = CopyRange(text, m_length);
  if (!m_pText) {
    m_length = 0;
    ReadOutOfMemory();
    return;
  }
  ReadIniFile();
}

// Skips tabs, line feeds, carriage returns and spaces, and comments from ";"
// or "#" to the end of their line. Answers whether a line feed was crossed.
bool IniFile::SkipBlanks() {
  bool crossedLine = false;
  while (m_pos < m_length) {
    char c = m_pText[m_pos];
    if (IsBlank(c)) {
      if (c == '\n') {
        ++m_line;
        crossedLine = true;
      }
      ++m_pos;
    } else if (c == ';' || c == '#') {
      while (m_pos < m_length && m_pText[m_pos] != '\n') ++m_pos;
    } else {
      break;
    }
  }
  return crossedLine;
}

// Reads one section header and its keys; false when the text has no further
// header (or a "[" without its "]").
bool IniFile::ReadSection() {
  SkipBlanks();
  while (m_pos < m_length && m_pText[m_pos] != '[') {
    if (m_pText[m_pos] == '\n') ++m_line;
    ++m_pos;
  }
  if (m_pos >= m_length) return false;
  size_t start = m_pos + 1;
  const char* close = static_cast<const char*>(memchr(m_pText + start, ']', m_length - start));
  if (!close) return false;
  size_t end = static_cast<size_t>(close - m_pText);

  auto* section = static_cast<IniSection*>(MEM_ALLOC(sizeof(IniSection)));
  char* name = CopyRange(m_pText + start, end - start);
  if (!section || !name) {
    MEM_FREE(section);
    MEM_FREE(name);
    ReadOutOfMemory();
    return false;
  }
  section->name = name;
  section->keys = nullptr;
  section->next = m_pSections;
  m_pSections = section;
  m_pos = end + 1;

  while (ReadKey(section)) {
  }
  return !m_partial && m_pos < m_length;
}

// Reads one key into the section, or passes over a line that holds none;
// false when the text ends or a "[" starts the next header.
bool IniFile::ReadKey(IniSection* section) {
  SkipBlanks();
  if (m_pos >= m_length || m_pText[m_pos] == '[') return false;
  size_t start = m_pos;
  // A key's name ends at its line: a line without "=" is passed over as a
  // comment is, so it cannot swallow the next line's key or header.
  size_t nameEnd = start;
  while (nameEnd < m_length && m_pText[nameEnd] != '=' && m_pText[nameEnd] != '\n' && m_pText[nameEnd] != '\r')
    ++nameEnd;
  if (nameEnd >= m_length || m_pText[nameEnd] != '=') {
    m_pos = nameEnd;
    return true;
  }
  size_t trimmed = nameEnd;
  while (trimmed > start) {
    char c = m_pText[trimmed - 1];
    if (!IsBlank(c) && c != ';' && c != '#') break;
    --trimmed;
  }
  m_pos = nameEnd + 1;

  // An empty value, or only a comment after the "=", drops the key.
  if (SkipBlanks() || m_pos >= m_length) return true;

  size_t valueStart = m_pos;
  size_t valueEnd = m_pos;
  char c = m_pText[m_pos];
  if (c == '"' || c == '\'') {
    valueStart = m_pos + 1;
    size_t lineEnd = valueStart;
    while (lineEnd < m_length && m_pText[lineEnd] != '\r' && m_pText[lineEnd] != '\n') ++lineEnd;
    // The value ends at the line's last quote when only blanks follow it (so
    // a written value holding quotes reads back whole); otherwise at the
    // first quote, the rest of the line being a comment or ignored.
    valueEnd = lineEnd;
    while (valueEnd > valueStart && (m_pText[valueEnd - 1] == ' ' || m_pText[valueEnd - 1] == '\t')) --valueEnd;
    if (valueEnd == valueStart || m_pText[valueEnd - 1] != c) {
      valueEnd = valueStart;
      while (valueEnd < lineEnd && m_pText[valueEnd] != c) ++valueEnd;
    } else {
      --valueEnd;
    }
    m_pos = valueEnd;
    if (m_pos < m_length && m_pText[m_pos] == c) {
      // The rest of the line after the closing quote is ignored.
      while (m_pos < m_length && m_pText[m_pos] != '\n') ++m_pos;
    }
  } else {
    while (valueEnd < m_length) {
      char v = m_pText[valueEnd];
      if (v == ';' || v == '#' || v == '\r' || v == '\n') break;
      ++valueEnd;
    }
    m_pos = valueEnd;
    while (valueEnd > valueStart && (m_pText[valueEnd - 1] == ' ' || m_pText[valueEnd - 1] == '\t')) {
      --valueEnd;
    }
  }

  auto* key = static_cast<IniKey*>(MEM_ALLOC(sizeof(IniKey)));
  char* name = CopyRange(m_pText + start, trimmed - start);
  char* value = CopyRange(m_pText + valueStart, valueEnd - valueStart);
  if (!key || !name || !value) {
    MEM_FREE(key);
    MEM_FREE(name);
    MEM_FREE(value);
    ReadOutOfMemory();
    return false;
  }
  key->name = name;
  key->value = value;
  key->next = section->keys;
  section->keys = key;
  return true;
}

void IniFile::ReadOutOfMemory() {
  if (m_partial) return;
  m_partial = true;
  dbg_csol->Output("INI file %s: out of memory while reading it; what was read is kept, the file is not written\n",
                   m_pFilename ? m_pFilename : "(text)");
}

bool IniFile::ReadIniFile() {
  if (!m_pText) return false;
  // A NUL in a file ends its line: read as part of a name or value it would
  // cut the text there, and whatever followed it on that line (a section
  // header, a key) would be lost when the document is written back.
  for (size_t i = 0; i < m_length; ++i) {
    if (m_pText[i] == '\0') m_pText[i] = '\n';
  }
  m_pos = 0;
  m_line = 1;
  if (m_length >= 3 && static_cast<unsigned char>(m_pText[0]) == 0xEF &&
      static_cast<unsigned char>(m_pText[1]) == 0xBB && static_cast<unsigned char>(m_pText[2]) == 0xBF) {
    m_pos = 3;
  }
  while (ReadSection()) {
  }
  MEM_FREE(m_pText);
  m_pText = nullptr;
  m_length = 0;
  m_pos = 0;
  return true;
}

IniSection* IniFile::GetSection(const char* name) const {
  if (!name) return nullptr;
  for (IniSection* s = m_pSections; s; s = s->next) {
    if (strcmp(s->name, name) == 0) return s;
  }
  return nullptr;
}

IniKey* IniFile::GetKey(const char* section, const char* key) const {
  IniSection* s = GetSection(section);
  if (!s || !key) return nullptr;
  for (IniKey* k = s->keys; k; k = k->next) {
    if (strcmp(k->name, key) == 0) return k;
  }
  return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* fallback) const {
  IniKey* k = GetKey(section, key);
  return k ? k->value : fallback;
}

int IniFile::ReadInt(const char* section, const char* key, int fallback) const {
  IniKey* k = GetKey(section, key);
  return k ? Text_ToInt(k->value) : fallback;
}

float IniFile::ReadFloat(const char* section, const char* key, float fallback) const {
  IniKey* k = GetKey(section, key);
  return k ? static_cast<float>(atof(k->value)) : fallback;
}

const char* IniFile::Unwritable(const char* section, const char* key, const char* value) {
  auto has = [](const char* text, const char* bytes) { return text && strpbrk(text, bytes) != nullptr; };
  auto edgeBlank = [](const char* text) {
    size_t n = text ? strlen(text) : 0;
    return n && (IsBlank(text[0]) || IsBlank(text[n - 1]));
  };
  if (has(value, "\r\n")) return "a value cannot hold a line break";
  if (has(section, "\r\n]")) return "a section name cannot hold a line break or \"]\"";
  if (has(key, "\r\n=")) return "a key name cannot hold a line break or \"=\"";
  if (key && (key[0] == '[' || key[0] == ';' || key[0] == '#'))
    return "a key name cannot begin with \"[\", \";\" or \"#\"";
  size_t n = key ? strlen(key) : 0;
  if (edgeBlank(key) || (n && (key[n - 1] == ';' || key[n - 1] == '#')))
    return "a key name cannot begin or end with a blank, nor end with \";\" or \"#\"";
  return nullptr;
}

bool IniFile::SetKey(const char* section, const char* key, const char* value) {
  if (section && strcmp(section, "SYSTEM_COMMAND") == 0) {
    m_bChanged = true;
    if (key && value && strcmp(key, "INI_FILE_FLUSH") == 0 && strcmp(value, "NOW") == 0) {
      MEM_FREE(WriteIniFile());
    }
    return true;
  }
  if (Unwritable(section, key, value)) return false;
  m_bChanged = true;
  if (!section || !key) return false;
  auto outOfMemory = [&](void* a, void* b, void* c) {
    MEM_FREE(a);
    MEM_FREE(b);
    MEM_FREE(c);
    dbg_csol->Output("INI file %s: out of memory; \"%s\" in [%s] is not written\n", m_pFilename ? m_pFilename : "(text)",
                     key, section);
    return false;
  };
  char* copy = CopyText(value ? value : "");
  if (!copy) return outOfMemory(nullptr, nullptr, nullptr);
  IniKey* k = GetKey(section, key);
  if (k) {
    MEM_FREE(k->value);
    k->value = copy;
    return true;
  }
  IniSection* s = GetSection(section);
  if (!s) {
    s = static_cast<IniSection*>(MEM_ALLOC(sizeof(IniSection)));
    char* name = CopyText(section);
    if (!s || !name) return outOfMemory(copy, s, name);
    s->name = name;
    s->keys = nullptr;
    s->next = m_pSections;
    m_pSections = s;
  }
  k = static_cast<IniKey*>(MEM_ALLOC(sizeof(IniKey)));
  char* name = CopyText(key);
  if (!k || !name) return outOfMemory(copy, k, name);
  k->name = name;
  k->value = copy;
  k->next = s->keys;
  s->keys = k;
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  IniSection* s = GetSection(section);
  if (!s || !key) return false;
  for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
    if (strcmp((*link)->name, key) == 0) {
      IniKey* k = *link;
      *link = k->next;
      k->next = nullptr;
      FreeKeys(k);
      m_bChanged = true;
      return true;
    }
  }
  return false;
}

bool IniFile::DeleteSection(const char* name) {
  if (!name) return false;
  for (IniSection** link = &m_pSections; *link; link = &(*link)->next) {
    if (strcmp((*link)->name, name) == 0) {
      IniSection* s = *link;
      *link = s->next;
      FreeKeys(s->keys);
      MEM_FREE(s->name);
      MEM_FREE(s);
      m_bChanged = true;
      return true;
    }
  }
  return false;
}

size_t IniFile::CalcFileSize() const {
  size_t size = 0;
  for (IniSection* s = m_pSections; s; s = s->next) {
    size += strlen(s->name) + 4;
    for (IniKey* k = s->keys; k; k = k->next) size += strlen(k->name) + strlen(k->value) + 5;
  }
  return size;
}

char* IniFile::WriteIniFile() {
  size_t size = CalcFileSize();
  char* text = static_cast<char*>(MEM_ALLOC(size + 1));
  if (!text) {
    dbg_csol->Output("INI file %s: out of memory for its text of %zu bytes; it is not written\n",
                     m_pFilename ? m_pFilename : "(text)", size);
    return nullptr;
  }
  char* p = text;
  auto put = [&p](const char* s, size_t n) {
    memcpy(p, s, n);
    p += n;
  };
  // Written in the order read (and added), so the occurrence that answers a
  // lookup is still the later one when the text is read again.
  ReverseDocument(&m_pSections);
  for (IniSection* s = m_pSections; s; s = s->next) {
    put("[", 1);
    put(s->name, strlen(s->name));
    put("]\r\n", 3);
    for (IniKey* k = s->keys; k; k = k->next) {
      put(k->name, strlen(k->name));
      put("=\"", 2);
      put(k->value, strlen(k->value));
      put("\"\r\n", 3);
    }
  }
  ReverseDocument(&m_pSections);
  *p = '\0';
  if (m_bChanged && m_pFilename && !m_partial) {
    if (m_pIO->write) m_pIO->write(m_pFilename, text, size);
    m_bChanged = false;
  }
  return text;
}
