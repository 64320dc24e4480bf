// Tests of the SDL key-position table: engine key codes per key and the
// generic and side codes of the modifiers.
#include "engine/platform/keyboard_map.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

namespace {

// Checks two lookups keyed by SDL scancode. KeyboardMap_FromScancode gives a key's engine code, or
// 0 where it has none, and KeyboardMap_Modifier fills a generic and a side code and returns false
// for an ordinary key. Left shift appears in both tests: the first lookup gives 0, the second 16
// and 160.
struct KeyCase {
  SDL_Scancode scancode;
  int32_t code;
};

TEST(KeyboardMap, KeysReadAsTheEngineKeyCodes) {
  // F10 is 121 but F11 is 128, so counting on from F1 would give 122 and fail. Return and keypad
  // Enter share 13.
  const KeyCase cases[] = {
      {SDL_SCANCODE_A, 65},        {SDL_SCANCODE_Z, 90},          {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_9, 57},        {SDL_SCANCODE_0, 48},          {SDL_SCANCODE_BACKSPACE, 8},
      {SDL_SCANCODE_TAB, 9},       {SDL_SCANCODE_RETURN, 13},     {SDL_SCANCODE_KP_ENTER, 13},
      {SDL_SCANCODE_ESCAPE, 27},   {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_UP, 38},       {SDL_SCANCODE_RIGHT, 39},      {SDL_SCANCODE_DOWN, 40},
      {SDL_SCANCODE_DELETE, 46},   {SDL_SCANCODE_INSERT, 45},     {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_9, 105},    {SDL_SCANCODE_F1, 112},        {SDL_SCANCODE_F10, 121},
      {SDL_SCANCODE_F11, 128},     {SDL_SCANCODE_F12, 129},       {SDL_SCANCODE_EQUALS, 187},
      {SDL_SCANCODE_GRAVE, 192},   {SDL_SCANCODE_MINUS, 109},     {SDL_SCANCODE_APOSTROPHE, 222},
      {SDL_SCANCODE_F13, 0},       {SDL_SCANCODE_CAPSLOCK, 0},    {SDL_SCANCODE_LSHIFT, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyboardMap_FromScancode(c.scancode), c.code) << "scancode " << c.scancode;
  }
  // The nearest values outside the scancode range on either side.
  EXPECT_EQ(KeyboardMap_FromScancode(-1), 0);
  EXPECT_EQ(KeyboardMap_FromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(KeyboardMap, ModifiersHaveAGenericAndASideCode) {
  struct ModifierCase {
    SDL_Scancode scancode;
    int32_t generic, side;
  };
  // The GUI keys have no generic code, and their left side has the higher number, unlike the other
  // pairs.
  const ModifierCase cases[] = {
      {SDL_SCANCODE_LSHIFT, 16, 160}, {SDL_SCANCODE_RSHIFT, 16, 161}, {SDL_SCANCODE_LCTRL, 17, 162},
      {SDL_SCANCODE_RCTRL, 17, 163},  {SDL_SCANCODE_LALT, 18, 164},   {SDL_SCANCODE_RALT, 18, 165},
      {SDL_SCANCODE_LGUI, 0, 92},     {SDL_SCANCODE_RGUI, 0, 91},
  };
  for (const ModifierCase& c : cases) {
    // No row expects -1, so an output left unwritten fails.
    int32_t generic = -1, side = -1;
    ASSERT_TRUE(KeyboardMap_Modifier(c.scancode, &generic, &side));
    EXPECT_EQ(generic, c.generic);
    EXPECT_EQ(side, c.side);
  }
  int32_t generic = 0, side = 0;
  EXPECT_FALSE(KeyboardMap_Modifier(SDL_SCANCODE_A, &generic, &side));
}

}  // namespace
