// virtual_key_setup.cpp -- the virtual buttons of the game's "options.ini":
// read when the file is loaded (the first start phase) and put into the
// slots once the slot table exists, again after every IO_Init, which clears
// the slots.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/constants.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/ini_document.h"
#include "engine/input/keyboard_mouse.h"

char* g_VirtualKeyTexture = nullptr;

namespace {

std::vector<SVirtualKeyDef> s_iniButtons;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int ConstantLow8(const char* name) {
  RValue* v = Code_Constant_Find_IgnoreCase(name);
  return v != nullptr ? static_cast<int>(static_cast<int64_t>(v->val)) & 0xFF : 0;
}

}  // namespace

int ValueToKey(const char* value) {
  if (value == nullptr) return 0;
  if (StartsWith(value, "VK_")) return ConstantLow8(value);
  if (StartsWith(value, "MB_")) return 0;
  const unsigned char first = static_cast<unsigned char>(value[0]);
  return first == 0 || std::isspace(first) ? 0 : first;
}

int ValueToButton(const char* value) {
  if (value == nullptr || !StartsWith(value, "MB_")) return 0;
  return ConstantLow8(value);
}

void IO_Setup(IniFile* ini) {
  s_iniButtons.clear();
  if (ini == nullptr) return;
  const char* texture = ini->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr);
  MEM_FREE(g_VirtualKeyTexture);
  g_VirtualKeyTexture = nullptr;
  if (texture != nullptr) {
    g_VirtualKeyTexture = static_cast<char*>(MEM_ALLOC(std::strlen(texture) + 1));
    std::memcpy(g_VirtualKeyTexture, texture, std::strlen(texture) + 1);
  }
  const int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  // No more than the slots can hold, whatever the file says.
  for (int i = 0; i < count && i < kNumVirtualKeys; ++i) {
    const std::string section = "IO_BUTTON_" + std::to_string(i);
    const char* s = section.c_str();
    SVirtualKeyDef k{};
    k.x = ini->ReadInt(s, "X", 0);
    k.y = ini->ReadInt(s, "Y", 0);
    k.w = ini->ReadInt(s, "W", 0);
    k.h = ini->ReadInt(s, "H", 0);
    k.u = ini->ReadInt(s, "U", 0);
    k.v = ini->ReadInt(s, "V", 0);
    k.right = VirtualKeyEdge(k.x, k.w);
    k.bottom = VirtualKeyEdge(k.y, k.h);
    k.key = ValueToKey(ini->ReadString(s, "KEY", nullptr));
    k.button = ValueToButton(ini->ReadString(s, "BUTTON", nullptr));
    k.flags = 1;  // active, not shown
    s_iniButtons.push_back(k);
  }
  IO_ApplyIniButtons();
}

void IO_ApplyIniButtons() {
  for (const SVirtualKeyDef& button : s_iniButtons) {
    SVirtualKeyDef* slot = AllocateVirtualKey();
    if (slot == nullptr) return;  // the table is full (or not made yet)
    const int16_t id = slot->id;
    *slot = button;
    slot->id = id;
  }
}
