// variables_game.cpp -- the global built-in variables: arguments of the
// running script, constants, identity and folders, input, score/lives/health
// with their events, time and calendar, event and error state.
#include "engine/builtins/variables_game.h"

#include <cstring>
#include <ctime>
#include <string>

#include "engine/builtins/date_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/script.h"
#include "engine/core/timing.h"
#include "engine/core/utf8.h"
#include "engine/data/async_requests.h"
#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/room/run_state.h"
#include "engine/sprite/font_glyph_cache.h"

// Serves script reads and writes of global variables through accessors: a GV_ function fills the
// caller's value, an SV_ function takes the new one from it, and the returned bool tells whether
// the access was carried out. The state sits in engine globals or behind input, timing and folder
// calls, so a read reports the moment it is made. Script arguments are bounded by g_ArgumentCount,
// held texts are reference counted, and a write to lives or health can run events before it
// returns.
int g_EventDataMap = -1;
int g_DisplayAALevels = 0;

namespace {

// Bounds the index in SV_Argument and has to agree with the ARGUMENT_ROW list, which is written
// out by hand; change both together.
constexpr int kArgumentRows = 16;
constexpr const char* kArgumentMissing = "illegal access of argument, argument is not provided to script";

bool SetString(RValue* value, const char* text) {
  QXCreateString(value, text ? text : "");
  return true;
}
bool SetRefString(RValue* value, const RefString* text) {
  if (!text) return SetString(value, "");
  QXCreateString(value, text);
  return true;
}
// A folder string: the text with "/" appended unless it ends in "/" or "\\".
bool SetFolder(RValue* value, const char* folder) {
  std::string text = folder ? folder : "";
  // Null and empty text both come out as "/", "saves" becomes "saves/", and "saves/" stays as it
  // is.
  if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
  return SetString(value, text.c_str());
}
// The text of a string value, or null for every other kind.
const char* TextOf(const RValue* value) {
  // The pointer returned is borrowed from the value's string, so use it only while that value
  // still holds the string.
  return RValue_Kind(value) == VALUE_STRING && value->pRefString ? value->pRefString->m_thing : nullptr;
}
// A held caption or error text takes its own reference to a string value's
// text; other kinds change nothing and report false.
bool HoldText(RefString** held, RValue* value) {
  if (RValue_Kind(value) != VALUE_STRING || !value->pRefString) return false;
  // The new reference is taken before the old one is dropped. When the value carries the very text
  // already held, dropping first could bring its count to zero and leave the held pointer
  // dangling.
  value->pRefString->inc();
  if (*held) (*held)->dec();
  *held = value->pRefString;
  return true;
}

// The argument cell a write addresses, bounded by the arguments the running
// script received: the array holds no more cells than that, so a write past
// them is refused with the script error instead of landing beyond it.
RValue* WritableArgument(int k) {
  // With two arguments received, k may be 0 or 1; k = 2 raises the script error and yields null,
  // which callers must test before writing.
  if (k < 0 || k >= g_ArgumentCount || !Argument) {
    QXError("%s", kArgumentMissing);
    return nullptr;
  }
  return &Argument[k];
}

// Each call asks the clock again, so two calendar variables read one after the other can fall on
// either side of a second or a midnight. g_bLocalTime chooses between local time and UTC.
bool Calendar(RValue* value, int field) {
  std::time_t now = static_cast<std::time_t>(g_TimingClock.calendar());
  std::tm parts{};
  if (g_bLocalTime) localtime_r(&now, &parts);
  else gmtime_r(&now, &parts);
  int v = 0;
  switch (field) {
    // The C library counts years from 1900 and months from 0, so a tm_year of 124 reads as 2024
    // and a tm_mon of 0 as 1. The weekday needs no shift and runs from 0 for Sunday to 6.
    case 0: v = parts.tm_year + 1900; break;
    case 1: v = parts.tm_mon + 1; break;
    case 2: v = parts.tm_mday; break;
    case 3: v = parts.tm_wday; break;
    case 4: v = parts.tm_hour; break;
    case 5: v = parts.tm_min; break;
    default: v = parts.tm_sec; break;
  }
  return Variable_Number(value, v);
}

}  // namespace

// The expression is evaluated anew on each read and turned into a double by Variable_Number, so
// integer and boolean state both reach the script as reals.
#define GLOBAL_GET(Name, expr)                                     \
  BUILTIN_VARIABLE(GV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    return Variable_Number(value, expr);                          \
  }
// The statement is pasted into the function body, so it can name the value parameter and may hold
// several statements separated by semicolons. The setter reports true whatever the statement did.
#define GLOBAL_SET(Name, stmt)                                     \
  BUILTIN_VARIABLE(SV_##Name) {                                    \
    (void)self;                                                    \
    (void)arrayIndex;                                              \
    stmt;                                                          \
    return true;                                                   \
  }
#define UNUSED_ACCESS \
  (void)self;         \
  (void)arrayIndex

// ---- arguments and constants

GLOBAL_GET(ArgumentRelative, Argument_Relative ? 1.0 : 0.0)
GLOBAL_GET(ArgumentCount, g_ArgumentCount)

BUILTIN_VARIABLE(GV_Argument) {
  (void)self;
  // A read does not fold a bad index to 0 as the write below does: with two arguments, reading
  // index 20 shows the error and returns false, with value left untouched.
  if (arrayIndex < 0 || arrayIndex >= g_ArgumentCount || !Argument) {
    Error_Show_Action(kArgumentMissing, true);
    return false;
  }
  FREE_RValue(value);
  COPY_RValue(value, &Argument[arrayIndex]);
  return true;
}
BUILTIN_VARIABLE(SV_Argument) {
  (void)self;
  // An index outside the sixteen argument rows writes argument 0.
  RValue* cell = WritableArgument(arrayIndex >= 0 && arrayIndex < kArgumentRows ? arrayIndex : 0);
  if (!cell) return false;
  // Assigning an argument to itself has to stop here, because freeing the cell would destroy the
  // value about to be copied from it.
  if (cell == value) return true;
  FREE_RValue(cell);
  COPY_RValue(cell, value);
  return true;
}

template <int K>
BUILTIN_VARIABLE(GV_ArgumentK) {
  (void)self;
  // An argument that was not passed reads as undefined and counts as success, unlike the indexed
  // form, which reports an error. Scripts can therefore probe for optional arguments this way.
  if (K >= g_ArgumentCount || !Argument) {
    FREE_RValue(value);
    RValue_SetUndefined(value);
    return true;
  }
  // K has already picked the argument, so arrayIndex is handed on to GET_RValue instead of
  // choosing a cell; the setter does the same with SET_RValue.
  return GET_RValue(value, &Argument[K], arrayIndex);
}
template <int K>
BUILTIN_VARIABLE(SV_ArgumentK) {
  (void)self;
  RValue* cell = WritableArgument(K);
  if (!cell) return false;
  SET_RValue(cell, value, arrayIndex);
  return true;
}

// The template bodies exist only in this source file, so other files can link to an accessor only
// if it is instantiated explicitly here, once for each row.
#define ARGUMENT_ROW(K)                                                          \
  template bool GV_ArgumentK<K>(CInstance * self, int arrayIndex, RValue * value); \
  template bool SV_ArgumentK<K>(CInstance * self, int arrayIndex, RValue * value);
ARGUMENT_ROW(0) ARGUMENT_ROW(1) ARGUMENT_ROW(2) ARGUMENT_ROW(3) ARGUMENT_ROW(4) ARGUMENT_ROW(5)
ARGUMENT_ROW(6) ARGUMENT_ROW(7) ARGUMENT_ROW(8) ARGUMENT_ROW(9) ARGUMENT_ROW(10) ARGUMENT_ROW(11)
ARGUMENT_ROW(12) ARGUMENT_ROW(13) ARGUMENT_ROW(14) ARGUMENT_ROW(15)
static_assert(kArgumentRows == 16, "one accessor pair per argument row");

// Reads 1 when the lowest bit of the header's first element is clear: 2 gives 1, 3 gives 0. With
// no header loaded it reads 0.
GLOBAL_GET(DebugMode, g_pQXHeader && (g_pQXHeader[0] & 1) == 0 ? 1.0 : 0.0)

BUILTIN_VARIABLE(GV_PointerInvalid) {
  UNUSED_ACCESS;
  // What the value held must be released before its payload and kind are overwritten, or the
  // reference to it would be lost.
  FREE_RValue(value);
  value->v64 = -1;
  value->flags = 0;
  value->kind = VALUE_PTR;
  return true;
}
BUILTIN_VARIABLE(GV_PointerNull) {
  UNUSED_ACCESS;
  FREE_RValue(value);
  value->v64 = 0;
  value->flags = 0;
  value->kind = VALUE_PTR;
  return true;
}
BUILTIN_VARIABLE(GV_Undefined) {
  UNUSED_ACCESS;
  FREE_RValue(value);
  RValue_SetUndefined(value);
  return true;
}

// ---- score, lives, health: lives or health falling from above 0 to 0 or
// less runs the Other event (6 for lives, 9 for health) on every instance.

GLOBAL_GET(Score, Score)
GLOBAL_SET(Score, Score = Variable_RoundInt(Variable_Real(value)))
GLOBAL_GET(Lives, Lives)
BUILTIN_VARIABLE(SV_Lives) {
  UNUSED_ACCESS;
  // The old count is saved first because the event depends on the crossing: 3 to 0 runs it, 0 to
  // -1 does not. The new count is stored before the event, so event code sees it. Rounding counts
  // too: writing 0.5 stores 0, as ties go to the even number.
  int before = Lives;
  Lives = Variable_RoundInt(Variable_Real(value));
  if (before > 0 && Lives <= 0) Perform_Event_All(7, 6);
  return true;
}
GLOBAL_GET(Health, Health)
BUILTIN_VARIABLE(SV_Health) {
  UNUSED_ACCESS;
  double before = Health;
  Health = Variable_Real(value);
  // Health is kept unrounded, so 0.4 is still above 0 and runs nothing. The negated test also
  // catches NaN, which a plain "<= 0" would let through.
  if (before > 0 && !(Health > 0)) Perform_Event_All(7, 9);
  return true;
}
// The flags are rounded before the test, so 0.5 switches a caption off and 0.6 switches it on.
// Writing the score flag also raises Score_ShowCaptionSet, even when the flag written is false.
GLOBAL_GET(ShowScore, Score_ShowCaption ? 1.0 : 0.0)
GLOBAL_SET(ShowScore, Score_ShowCaption = Variable_Flag(value); Score_ShowCaptionSet = true)
GLOBAL_GET(ShowLives, Lives_ShowCaption ? 1.0 : 0.0)
GLOBAL_SET(ShowLives, Lives_ShowCaption = Variable_Flag(value))
GLOBAL_GET(ShowHealth, Health_ShowCaption ? 1.0 : 0.0)
GLOBAL_SET(ShowHealth, Health_ShowCaption = Variable_Flag(value))

BUILTIN_VARIABLE(GV_CaptionScore) { UNUSED_ACCESS; return SetRefString(value, Score_Caption); }
BUILTIN_VARIABLE(SV_CaptionScore) { UNUSED_ACCESS; return HoldText(&Score_Caption, value); }
BUILTIN_VARIABLE(GV_CaptionLives) { UNUSED_ACCESS; return SetRefString(value, Lives_Caption); }
BUILTIN_VARIABLE(SV_CaptionLives) { UNUSED_ACCESS; return HoldText(&Lives_Caption, value); }
BUILTIN_VARIABLE(GV_CaptionHealth) { UNUSED_ACCESS; return SetRefString(value, Health_Caption); }
BUILTIN_VARIABLE(SV_CaptionHealth) { UNUSED_ACCESS; return HoldText(&Health_Caption, value); }

// ---- identity and folders

GLOBAL_GET(GameId, Game_Id)
BUILTIN_VARIABLE(GV_GameGuid) { UNUSED_ACCESS; return SetString(value, ""); }
BUILTIN_VARIABLE(GV_GameDisplayName) { UNUSED_ACCESS; return SetString(value, g_pGameDisplayName); }
BUILTIN_VARIABLE(GV_GameProjectName) { UNUSED_ACCESS; return SetString(value, g_pGameProjectName); }
BUILTIN_VARIABLE(GV_SaveDirectory) { UNUSED_ACCESS; return SetFolder(value, GetSavePrePend()); }
BUILTIN_VARIABLE(GV_WorkingDirectory) { UNUSED_ACCESS; return SetFolder(value, g_pWorkingDirectory); }
// This platform sets no temporary directory: the variable reads "".
BUILTIN_VARIABLE(GV_TempDirectory) { UNUSED_ACCESS; return SetString(value, ""); }
BUILTIN_VARIABLE(GV_ProgramDirectory) {
  UNUSED_ACCESS;
  const char* exe = GetExeName();
  const char* cut = exe ? std::strrchr(exe, '/') : nullptr;
  // The slash is kept in the cut, so "/opt/game/run" gives "/opt/game/" and SetFolder adds
  // nothing. A path with no slash, or no path, gives an empty text, which SetFolder turns into
  // "/".
  std::string folder = cut ? std::string(exe, static_cast<size_t>(cut - exe + 1)) : std::string();
  return SetFolder(value, folder.c_str());
}

// ---- input

GLOBAL_GET(MouseX, GR_Window_Views_Mouse_Get_X(0))
GLOBAL_GET(MouseY, GR_Window_Views_Mouse_Get_Y(0))
GLOBAL_GET(MouseButton, IO_Button_Current_Get(0))
GLOBAL_SET(MouseButton, IO_Button_Current_Set(Variable_RoundInt(Variable_Real(value)), 0))
GLOBAL_GET(MouseLastButton, IO_Button_Last_Get(0))
GLOBAL_SET(MouseLastButton, IO_Button_Last_Set(Variable_RoundInt(Variable_Real(value)), 0))
GLOBAL_GET(KeyboardKey, IO_Key_Current_Get())
GLOBAL_SET(KeyboardKey, IO_Key_Current_Set(Variable_RoundInt(Variable_Real(value))))
GLOBAL_GET(KeyboardLastKey, IO_Key_Last_Get())
GLOBAL_SET(KeyboardLastKey, IO_Key_Last_Set(Variable_RoundInt(Variable_Real(value))))

BUILTIN_VARIABLE(GV_KeyboardLastChar) {
  UNUSED_ACCESS;
  // Eight bytes hold the longest UTF-8 sequence, four bytes, and its terminator. The terminator
  // goes at the cursor, which utf8_add_char moves past what it wrote.
  char text[8] = {};
  char* cursor = text;
  utf8_add_char(&cursor, IO_Char_Last_Get());
  *cursor = '\0';
  return SetString(value, text);
}
BUILTIN_VARIABLE(SV_KeyboardLastChar) {
  UNUSED_ACCESS;
  const char* text = TextOf(value);
  // Other kinds and empty text are refused, leaving the last character as it was.
  if (!text || !text[0]) return false;
  IO_Char_Last_Set(static_cast<uint8_t>(text[0]));
  return true;
}
BUILTIN_VARIABLE(GV_KeyboardString) { UNUSED_ACCESS; return SetString(value, IO_String_Get()); }
BUILTIN_VARIABLE(SV_KeyboardString) {
  UNUSED_ACCESS;
  const char* text = TextOf(value);
  // A value that is not a string empties the typed text and still reports success, whereas the
  // caption setters refuse such a value.
  if (text) IO_String_Set(text);
  else IO_String_Clear();
  return true;
}
GLOBAL_GET(CursorSprite, Cursor_Sprite)
GLOBAL_SET(CursorSprite, Cursor_Sprite = Variable_RoundInt(Variable_Real(value)))

// ---- time

GLOBAL_GET(Fps, Fps)
GLOBAL_GET(FpsReal, g_curRoomFPS)
GLOBAL_GET(CurrentTime, static_cast<double>(Timing_Time() / 1000))
BUILTIN_VARIABLE(GV_CurrentYear) { UNUSED_ACCESS; return Calendar(value, 0); }
BUILTIN_VARIABLE(GV_CurrentMonth) { UNUSED_ACCESS; return Calendar(value, 1); }
BUILTIN_VARIABLE(GV_CurrentDay) { UNUSED_ACCESS; return Calendar(value, 2); }
BUILTIN_VARIABLE(GV_CurrentWeekday) { UNUSED_ACCESS; return Calendar(value, 3); }
BUILTIN_VARIABLE(GV_CurrentHour) { UNUSED_ACCESS; return Calendar(value, 4); }
BUILTIN_VARIABLE(GV_CurrentMinute) { UNUSED_ACCESS; return Calendar(value, 5); }
BUILTIN_VARIABLE(GV_CurrentSecond) { UNUSED_ACCESS; return Calendar(value, 6); }
GLOBAL_GET(DeltaTime, static_cast<double>(g_OSL_DeltaTime))

// ---- events, errors and the rest

GLOBAL_GET(EventType, Current_Event_Type)
GLOBAL_GET(EventNumber, Current_Event_Number)
GLOBAL_GET(EventObject, Current_Object)
// The action index of the running event: compiled events run as one action.
GLOBAL_GET(EventAction, 0)
GLOBAL_GET(SecureMode, 0)
GLOBAL_GET(ErrorOccurred, Display_Error_Occurred ? 1.0 : 0.0)
BUILTIN_VARIABLE(SV_ErrorOccurred) {
  UNUSED_ACCESS;
  // Taken from a value of kind number only, without conversion.
  if (RValue_Kind(value) != VALUE_REAL) return false;
  // The threshold is applied without rounding, so 0.5 sets the flag here, while Variable_Flag
  // would take 0.5 as false.
  Display_Error_Occurred = value->val >= 0.5;
  return true;
}
BUILTIN_VARIABLE(GV_ErrorLast) { UNUSED_ACCESS; return SetRefString(value, Display_Error_Message); }
BUILTIN_VARIABLE(SV_ErrorLast) { UNUSED_ACCESS; return HoldText(&Display_Error_Message, value); }
// In this closing group only the font texture page size has a setter, and it converts through
// QXGetInt32 instead of Variable_RoundInt. The event data map reads -1 until something assigns
// g_EventDataMap.
GLOBAL_GET(ApplicationSurface, g_ApplicationSurface)
GLOBAL_GET(FontTexturePageSize, g_nFontTextureSize)
GLOBAL_SET(FontTexturePageSize, g_nFontTextureSize = QXGetInt32(value, 0))
GLOBAL_GET(AsyncLoad, g_HTTP_AsyncLoad)
GLOBAL_GET(EventData, g_EventDataMap)
GLOBAL_GET(DisplayAA, g_DisplayAALevels)
GLOBAL_GET(WebGLEnabled, 1)
