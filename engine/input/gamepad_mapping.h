// gamepad_mapping.h -- the database of controller mappings in their text
// form (GUID, name, bindings), filled from the built-in text, the file
// "gamecontrollerdb.txt" and the environment, extended and listed by scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kGamepadBindingCount = 21;

struct SGamepadEntry {
  int32_t kind = 0;    // 0 none, 1 axis, 2 button, 3 hat
  int32_t index = -1;  // -1 when none
  int32_t hatMask = -1;

  // Reads a binding value ("b3", "a1", "h0.4") into the entry; false, with
  // the entry unchanged, for a value of any other form.
  bool FromString(const char* value);
};

struct SGamepadMapping {
  SGamepadMapping* next = nullptr;
  char* guid = nullptr;
  char* name = nullptr;
  int32_t platform = -1;  // -1 none, 0 Windows, 1 Mac OS X, 6 Linux
  SGamepadEntry entries[kGamepadBindingCount];
  char* text = nullptr;  // the mapping line as given, for the platform's reader

  SGamepadMapping() = default;
  ~SGamepadMapping();
  SGamepadMapping(const SGamepadMapping&) = delete;
  SGamepadMapping& operator=(const SGamepadMapping&) = delete;

  // Parses one mapping and links it at the head of the database; null
  // without a first comma and a second one after it.
  static SGamepadMapping* CreateFromString(const char* text);
  // Adds every line of a text (comments "#" skipped); the number added.
  static int CreateFromFileAsString(const char* bytes, size_t length);
  // The named file from the save area when it is there, else the bundle.
  static int CreateFromFile(const char* name);
  // The newest mapping of the running platform with this GUID, or null.
  static SGamepadMapping* FindFromGUID(const uint8_t guid[16]);

  static SGamepadMapping* s_pGPDatabaseEntries;  // newest first
};

// The binding names in entry order ("a", "b", ..., "back").
extern const char* const g_GPName2Id[kGamepadBindingCount];

// The whole database as text, newest first (gamepad_get_hardware_mappings).
std::string Gamepad_DatabaseText();
// The built-in text, "gamecontrollerdb.txt" and "SDL_GAMECONTROLLERCONFIG".
void Gamepad_LoadDatabase();
// Frees every mapping (tests and the end of the run).
void Gamepad_FreeDatabase();
