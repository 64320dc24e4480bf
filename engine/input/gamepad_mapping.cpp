// gamepad_mapping.cpp -- parsing, storing, finding and listing controller
// mappings. Each line is handed to the platform's controller layer as well.
#include "engine/input/gamepad_mapping.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/input/gamepad_source.h"

// Turns controller mapping lines into a linked list of parsed entries and back into text. Text
// from the built-in rows, a file, the environment or a caller ends up in CreateFromString, which
// links the new mapping at the head and passes its line to the controller layer. Lookup and
// listing both start at the head, so a mapping added later is met first. The list owns its
// mappings, and each mapping owns its three strings, until Gamepad_FreeDatabase.
SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;

// A name's position is its index in SGamepadMapping::entries, for parsing and for listing alike,
// so the order and the count must stay in step with kGamepadBindingCount.
const char* const g_GPName2Id[kGamepadBindingCount] = {
    "a",        "b",         "x",      "y",     "leftshoulder", "rightshoulder", "lefttrigger",
    "righttrigger", "guide", "start",  "leftstick", "rightstick", "dpup",       "dpdown",
    "dpleft",   "dpright",   "leftx",  "lefty", "rightx",       "righty",        "back"};

namespace {

// The platform code FindFromGUID matches: the engine reports the desktop
// platform of its mapping rows.
constexpr int32_t kRunningPlatform = 1;

// The built-in mapping text, one mapping per line.
const char kBuiltInDatabase[] =
#include "engine/input/gamepad_mapping_rows.inc"
    ;

// The length leaves out the terminator, which is added here, so a piece from the middle of a line
// can be copied. The caller frees the copy with MEM_FREE.
char* CopyText(const char* text, size_t length) {
  char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Case is ignored, and a name not listed here counts as 0, the Windows code. The -1 default
// therefore remains only in a mapping with no platform item.
int32_t PlatformOf(const char* value) {
  if (strcasecmp(value, "windows") == 0) return 0;
  if (strcasecmp(value, "mac os x") == 0) return 1;
  if (strcasecmp(value, "linux") == 0) return 6;
  return 0;
}

int BindingOf(const char* key) {
  for (int i = 0; i < kGamepadBindingCount; ++i) {
    if (strcasecmp(key, g_GPName2Id[i]) == 0) return i;
  }
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits at p: its value, p moved past it; false for none.
bool ReadNumber(const char*& p, int32_t* value) {
  if (!IsDigit(*p)) return false;
  int64_t n = 0;
  while (IsDigit(*p)) {
    // Once the value has reached the 32-bit limit, further digits are skipped but not added, so
    // the 64-bit sum cannot overflow. "99999999999" stops growing at 9999999999 and comes out as
    // 2147483647.
    if (n < 0x7FFFFFFF) n = n * 10 + (*p - '0');
    ++p;
  }
  *value = static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
  return true;
}

// The whole file of a name, through the file layer's name mapping: the save
// area first, then the bundle. A name that leaves both maps to nothing.
char* ReadMappingFile(const char* name, size_t* length) {
  int size = 0;
  unsigned char* bytes = nullptr;
  if (LoadSave::SaveFileExists(name)) bytes = LoadSave::ReadSaveFile(name, &size);
  else if (LoadSave::BundleFileExists(name)) bytes = LoadSave::ReadBundleFile(name, &size);
  if (!bytes) return nullptr;
  *length = size > 0 ? static_cast<size_t>(size) : 0;
  return reinterpret_cast<char*>(bytes);
}

}  // namespace

bool SGamepadEntry::FromString(const char* value) {
  const char* p = value + 1;
  int32_t index = 0;
  switch (value[0]) {
    case 'h': {
      // Hat: its number, a full stop, the mask, all within the value.
      int32_t mask = 0;
      // The numbers go into locals first, so a failure halfway leaves the entry as it was. "h0.4"
      // gives kind 3, index 0 and mask 4.
      if (!ReadNumber(p, &index) || *p != '.') return false;
      ++p;
      if (!ReadNumber(p, &mask)) return false;
      kind = 3;
      this->index = index;
      hatMask = mask;
      return true;
    }
    case 'b':
    case 'a':
      // Only the number after the letter counts: "a3~" is axis 3.
      index = static_cast<int32_t>(strtol(p, nullptr, 10));
      kind = value[0] == 'a' ? 1 : 2;
      this->index = index;
      hatMask = -1;
      return true;
    default:
      return false;
  }
}

// Frees the strings only. It neither unlinks the mapping nor touches next, so whoever deletes one
// must mend the list.
SGamepadMapping::~SGamepadMapping() {
  MEM_FREE(guid);
  MEM_FREE(name);
  MEM_FREE(text);
}

// For "id,Pad,a:b0,platform:linux," the guid is "id", the name "Pad", entry 0 becomes button 0 and
// the platform 6. The trailing comma leaves an empty item, which ends the walk.
SGamepadMapping* SGamepadMapping::CreateFromString(const char* source) {
  if (!source) return nullptr;
  const char* first = strchr(source, ',');
  if (!first) return nullptr;
  const char* second = strchr(first + 1, ',');
  if (!second) return nullptr;

  auto* mapping = new SGamepadMapping;
  mapping->guid = CopyText(source, static_cast<size_t>(first - source));
  mapping->name = CopyText(first + 1, static_cast<size_t>(second - first - 1));
  mapping->text = CopyText(source, strlen(source));
  // Linked before the bindings are read: a binding value that fails to parse is reported, but the
  // mapping stays in the database with that entry unset.
  mapping->next = s_pGPDatabaseEntries;
  s_pGPDatabaseEntries = mapping;

  // Walk the bindings in a copy: each item is cut at its comma.
  char* rest = CopyText(second + 1, strlen(second + 1));
  char* item = rest;
  while (item && *item) {
    char* comma = strchr(item, ',');
    if (comma) *comma = '\0';
    char* colon = strchr(item, ':');
    // An item without a colon ends the walk. Bindings read before it are kept and the ones after
    // it are not looked at.
    if (!colon) break;
    *colon = '\0';
    const char* key = item;
    const char* value = colon + 1;
    if (strcasecmp(key, "platform") == 0) {
      mapping->platform = PlatformOf(value);
    } else if (*value != '\0') {
      // Keys that are not binding names give -1 and are passed over without a message.
      const int binding = BindingOf(key);
      if (binding >= 0 && !mapping->entries[binding].FromString(value)) {
        rel_csol->Output("Unable to parse gamepad mapping value - %s", value);
      }
    }
    item = comma ? comma + 1 : nullptr;
  }
  MEM_FREE(rest);
  GamepadMappingAddedM(mapping->text);
  return mapping;
}

// The bytes need no terminator: reading stops at the length or at the first zero byte. Any run of
// line ends counts as one break, so blank lines and CR LF pairs add nothing.
int SGamepadMapping::CreateFromFileAsString(const char* bytes, size_t length) {
  int added = 0;
  size_t at = 0;
  while (at < length) {
    while (at < length && (bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    const size_t start = at;
    while (at < length && bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != '\0') ++at;
    if (at == start) {
      if (at < length && bytes[at] == '\0') break;
      continue;
    }
    if (bytes[start] == '#') continue;
    char* line = CopyText(bytes + start, at - start);
    if (CreateFromString(line)) {
      ++added;
    } else {
      rel_csol->Output("Unable to parse mapping string - %s\n", line);
    }
    MEM_FREE(line);
    if (at < length && bytes[at] == '\0') break;
  }
  return added;
}

int SGamepadMapping::CreateFromFile(const char* name) {
  if (!name) return 0;
  size_t length = 0;
  char* bytes = ReadMappingFile(name, &length);
  if (!bytes) return 0;
  const int added = CreateFromFileAsString(bytes, length);
  MEM_FREE(bytes);
  return added;
}

SGamepadMapping* SGamepadMapping::FindFromGUID(const uint8_t guid[16]) {
  char hex[33];
  // Each call writes two digits and a terminator that the next call overwrites. The last
  // terminator lands in hex[32], which is why the buffer has 33 bytes.
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", guid[i]);
  for (SGamepadMapping* m = s_pGPDatabaseEntries; m; m = m->next) {
    if (m->platform == kRunningPlatform && strcasecmp(m->guid, hex) == 0) return m;
  }
  return nullptr;
}

// Built from the parsed entries and not from the stored line, so unknown keys are absent and
// bindings come in table order. An axis given as "a3~" is listed as "a3".
std::string Gamepad_DatabaseText() {
  std::string text;
  char number[32];
  for (const SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m; m = m->next) {
    text += m->guid;
    text += ',';
    text += m->name;
    text += ",platform:";
    text += m->platform == 1 ? "Mac OS X" : m->platform == 6 ? "linux" : "Windows";
    text += ',';
    for (int i = 0; i < kGamepadBindingCount; ++i) {
      const SGamepadEntry& e = m->entries[i];
      if (e.kind == 0) continue;
      text += g_GPName2Id[i];
      text += ':';
      if (e.kind == 3) {
        snprintf(number, sizeof number, "h%d.%d", e.index, e.hatMask);
      } else {
        snprintf(number, sizeof number, "%c%d", e.kind == 1 ? 'a' : 'b', e.index);
      }
      text += number;
      text += ',';
    }
    text += '\n';
  }
  return text;
}

void Gamepad_LoadDatabase() {
  // The order sets the precedence: for the same GUID and platform, FindFromGUID meets the
  // environment's mapping first, then the file's, then the built-in one. The size less one leaves
  // out the literal's terminator.
  SGamepadMapping::CreateFromFileAsString(kBuiltInDatabase, sizeof kBuiltInDatabase - 1);
  SGamepadMapping::CreateFromFile("gamecontrollerdb.txt");
  if (const char* config = getenv("SDL_GAMECONTROLLERCONFIG")) SGamepadMapping::CreateFromString(config);
}

void Gamepad_FreeDatabase() {
  SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries;
  while (m) {
    // The link is read before the delete, since the mapping's memory is gone afterwards.
    SGamepadMapping* next = m->next;
    delete m;
    m = next;
  }
  SGamepadMapping::s_pGPDatabaseEntries = nullptr;
}
