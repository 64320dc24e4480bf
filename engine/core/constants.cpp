// constants.cpp -- the named-constant table: addition, the name rule, the
// value of a constant given as text, and lookup by name (resources first,
// then the newest constant of the name).
#include "engine/core/constants.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/string_helpers.h"

char** const_names = nullptr;
RValue* const_values = nullptr;
int const_numb = 0;
int (*g_ConstantResourceFind[CONSTANT_RESOURCE_COUNT])(const char* name) = {};
ConstantHooks g_ConstantHooks;

namespace {

int g_capacity = 0;

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// Name to the newest entry of that name; the second map keys the name in
// ASCII lower case.
NameMap& NewestOfName() {
  static NameMap map;
  return map;
}
NameMap& NewestOfFoldedName() {
  static NameMap map;
  return map;
}

std::string Folded(const char* name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsDecimalNumber(const char* t) {
  if (*t == '+' || *t == '-') ++t;
  bool digits = false;
  while (isdigit(static_cast<unsigned char>(*t))) ++t, digits = true;
  if (*t == '.') {
    ++t;
    while (isdigit(static_cast<unsigned char>(*t))) ++t, digits = true;
  }
  if (!digits) return false;
  if (*t == 'e' || *t == 'E') {
    ++t;
    if (*t == '+' || *t == '-') ++t;
    if (!isdigit(static_cast<unsigned char>(*t))) return false;
    while (isdigit(static_cast<unsigned char>(*t))) ++t;
  }
  return *t == '\0';
}

bool IsHexDigits(const char* t) {
  if (!*t) return false;
  for (; *t; ++t)
    if (!isxdigit(static_cast<unsigned char>(*t))) return false;
  return true;
}

// The value a constant's text stands for (see Code_Constant_Add).
void ValueFromText(const char* text, RValue* value) {
  RValue_SetReal(value, 0.0);
  if (!text) return;
  char* t = nullptr;
  Trim(&t, text);
  size_t n = strlen(t);
  if (IsDecimalNumber(t)) {
    RValue_SetReal(value, strtod(t, nullptr));
  } else if (t[0] == '$' && IsHexDigits(t + 1)) {
    RValue_SetReal(value, static_cast<double>(strtoull(t + 1, nullptr, 16)));
  } else if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && IsHexDigits(t + 2)) {
    RValue_SetReal(value, static_cast<double>(strtoull(t + 2, nullptr, 16)));
  } else if (n >= 2 && (t[0] == '"' || t[0] == '\'') && t[n - 1] == t[0]) {
    t[n - 1] = '\0';
    RValue_SetUndefined(value);
    QXCreateString(value, t + 1);
  } else if (n > 0 && CheckConstName(t)) {
    RValue found;
    if (Code_Constant_Find(t, &found))
      *value = found;  // the copy's reference moves into value
    else
      RValue_SetReal(value, 0.0);
  }
  MEM_FREE(t);
}

}  // namespace

void AddConstant(const char* name, const RValue* value) {
  if (!name) name = "";
  if (const_numb == g_capacity) {
    g_capacity = g_capacity ? g_capacity * 2 : 512;
    MemoryManager::SetLengthOrStop(&const_names, sizeof(char*) * static_cast<size_t>(g_capacity), __FILE__, __LINE__);
    MemoryManager::SetLengthOrStop(&const_values, sizeof(RValue) * static_cast<size_t>(g_capacity), __FILE__, __LINE__);
  }
  const_names[const_numb] = QXStrDup(name);
  COPY_RValue(&const_values[const_numb], value);
  NewestOfName().insert_or_assign(std::string(name), const_numb);
  NewestOfFoldedName().insert_or_assign(Folded(name), const_numb);
  ++const_numb;
}

void AddRealConstant(const char* name, double value) {
  RValue v;
  RValue_SetReal(&v, value);
  AddConstant(name, &v);
}

void AddStringConstant(const char* name, const char* text) {
  RValue v;
  RValue_SetUndefined(&v);
  QXCreateString(&v, text);
  AddConstant(name, &v);
  FREE_RValue(&v);
}

bool CheckConstName(const char* name) {
  if (!name) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (const char* p = name + 1; *p; ++p)
    if (!letter(*p) && !(*p >= '0' && *p <= '9')) return false;
  return true;
}

bool Code_Constant_Add(const char* name, const char* valueText) {
  char* trimmed = nullptr;
  Trim(&trimmed, name ? name : "");
  bool valid = CheckConstName(trimmed);
  if (valid) {
    RValue value;
    ValueFromText(valueText, &value);
    AddConstant(trimmed, &value);
    FREE_RValue(&value);
  } else {
    std::string message = "Constant name " + std::string(trimmed) + "  is not valid.";
    ShowMessage(message.c_str());
  }
  MEM_FREE(trimmed);
  return valid;
}

bool Code_Constant_Prepare(int count, const char* const* names, const char* const* values) {
  for (int i = 0; i < count; ++i)
    if (!Code_Constant_Add(names[i], values ? values[i] : nullptr)) return false;
  return true;
}

bool Code_Constant_Find(const char* name, RValue* value) {
  RValue_SetReal(value, -1.0);
  if (!name) return false;
  for (auto* find : g_ConstantResourceFind) {
    if (!find) continue;
    int index = find(name);
    if (index >= 0) {
      RValue_SetReal(value, index);
      return true;
    }
  }
  auto& map = NewestOfName();
  auto it = map.find(std::string_view(name));
  if (it == map.end()) return false;
  COPY_RValue(value, &const_values[it->second]);
  return true;
}

RValue* Code_Constant_Find_IgnoreCase(const char* name) {
  if (!name) return nullptr;
  auto& map = NewestOfFoldedName();
  auto it = map.find(Folded(name));
  return it == map.end() ? nullptr : &const_values[it->second];
}

// Built once at start, before the data file is read: the generation flag is
// still clear then, and the workshop flag is set only by "-steam".
void INITIALIZE_Code_Constant() { Code_Constant_RegisterBuiltIns(g_isVireo, g_SteamWorkshop); }

void FINALIZE_Code_Constant() {
  for (int i = 0; i < const_numb; ++i) {
    QXStrFree(const_names[i]);
    FREE_RValue(&const_values[i]);
  }
  MEM_FREE(const_names);
  MEM_FREE(const_values);
  const_names = nullptr;
  const_values = nullptr;
  const_numb = 0;
  g_capacity = 0;
  NewestOfName().clear();
  NewestOfFoldedName().clear();
}
