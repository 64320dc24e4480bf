// keyboard_map.cpp -- SDL scancode to engine key code. The codes are those of
// the engine's key constants: letters and digits by their upper-case
// characters, F11 and F12 at 128 and 129, forward delete as vk_delete (46).
#include "engine/platform/keyboard_map.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace {

struct Pair {
  SDL_Scancode scancode;
  uint8_t code;
};

constexpr Pair kPairs[] = {
    {SDL_SCANCODE_BACKSPACE, 8},   {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},   {SDL_SCANCODE_PAUSE, 19},       {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_PAGEUP, 33},      {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},        {SDL_SCANCODE_HOME, 36},        {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},         {SDL_SCANCODE_RIGHT, 39},       {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},     {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_KP_0, 96},       {SDL_SCANCODE_KP_1, 97},        {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},       {SDL_SCANCODE_KP_4, 100},       {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},      {SDL_SCANCODE_KP_7, 103},       {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},      {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},  {SDL_SCANCODE_KP_PERIOD, 110},  {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, 112},        {SDL_SCANCODE_F2, 113},         {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},        {SDL_SCANCODE_F5, 116},         {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},        {SDL_SCANCODE_F8, 119},         {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},       {SDL_SCANCODE_F11, 128},        {SDL_SCANCODE_F12, 129},
    // Punctuation: the main-row minus reads as the engine's minus (109),
    // like the keypad one; equals and grave have codes of their own.
    {SDL_SCANCODE_MINUS, 109},     {SDL_SCANCODE_SEMICOLON, 186},  {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},     {SDL_SCANCODE_PERIOD, 190},     {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},     {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
};

std::array<uint8_t, SDL_NUM_SCANCODES> BuildTable() {
  std::array<uint8_t, SDL_NUM_SCANCODES> table{};
  for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
  // SDL orders the digit row 1..9, 0.
  for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = static_cast<uint8_t>('1' + i);
  table[SDL_SCANCODE_0] = '0';
  for (const Pair& p : kPairs) table[p.scancode] = p.code;
  return table;
}

const std::array<uint8_t, SDL_NUM_SCANCODES> kTable = BuildTable();

}  // namespace

int32_t KeyboardMap_FromScancode(int scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return kTable[static_cast<size_t>(scancode)];
}

bool KeyboardMap_Modifier(int scancode, int32_t* generic, int32_t* side) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: *generic = 16; *side = 160; return true;
    case SDL_SCANCODE_RSHIFT: *generic = 16; *side = 161; return true;
    case SDL_SCANCODE_LCTRL: *generic = 17; *side = 162; return true;
    case SDL_SCANCODE_RCTRL: *generic = 17; *side = 163; return true;
    case SDL_SCANCODE_LALT: *generic = 18; *side = 164; return true;
    case SDL_SCANCODE_RALT: *generic = 18; *side = 165; return true;
    // The system key has no generic code; left reads as 92, right as 91.
    case SDL_SCANCODE_LGUI: *generic = 0; *side = 92; return true;
    case SDL_SCANCODE_RGUI: *generic = 0; *side = 91; return true;
    default: return false;
  }
}
