// keyboard_mouse.cpp -- the input step and the engine's input tables: the
// view's state copied once a step, queries and setters for the built-ins,
// the key map, record and playback files and the virtual keys.
#include "engine/input/keyboard_mouse.h"

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/utf8.h"
#include "engine/input/gamepad_mapping.h"
#include "engine/input/gamepad_source.h"
#include "engine/platform/input_view.h"

// Holds the input state that queries see during a step, copied from the view's live globals.
// IO_Start_Step clears the one-step edges, fills the tables from a recorded frame or from the
// view, pads and virtual keys, and records the result last. IO_UpdateM overwrites most tables from
// the view, so a setter whose value must last writes the view's global too. VisitFrame gives
// recording and playback one shared layout. The virtual key slots exist from IO_Init, or from a
// deserialise, until IO_Quit.
static_assert(std::endian::native == std::endian::little,
              "recorded input frames are the tables' little-endian bytes");
// The two strings are copied whole in both directions, by IO_UpdateM and IO_String_Set, so their
// sizes must match.
static_assert(kInputStringSize == kIOStringSize);

uint8_t _IO_KeyDown[kKeyCount];
uint8_t _IO_KeyPressed[kKeyCount];
uint8_t _IO_KeyReleased[kKeyCount];
int32_t _IO_KeyMap[kKeyCount];
// Starts as the identity. ProcessVirtualKeys takes x from elements 0, 4 and 12 and y from 1, 5 and
// 13, so the offsets sit in the last group of four.
float g_ScreenToGUITransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
int32_t _IO_CurrentKey = 0;
int32_t _IO_LastKey = 0;
uint16_t _IO_LastChar = 0;
uint16_t _IO_InputString[kInputStringSize];
int32_t _IO_CurrentButton[kMouseDevices];
int32_t _IO_LastButton[kMouseDevices];
uint8_t _IO_ButtonDown[kMouseDevices * kMouseButtons];
uint8_t _IO_ButtonPressed[kMouseDevices * kMouseButtons];
uint8_t _IO_ButtonReleased[kMouseDevices * kMouseButtons];
uint8_t _IO_WheelUp[kMouseDevices];
uint8_t _IO_WheelDown[kMouseDevices];
int32_t g_MousePosX[kMouseDevices];
float g_AccelX = 0, g_AccelY = 0, g_AccelZ = 0;
bool g_fKeypadOpen = false;
int32_t g_MousePosY[kMouseDevices];
int32_t g_IOFrameCount = 0;

SVirtualKeyDef* g_pVirtualKeys = nullptr;
int g_NumSoftwareKeys = 0;
bool g_ProfileFrameRequested = false;

namespace {

// The key map starts as the identity: all 256 codes before the first step.
struct KeyMapInit {
  KeyMapInit() { IO_Keymap_Clear(); }
} s_keyMapInit;

FILE* s_recordFile = nullptr;
bool s_playbackEnded = false;

// Slots touched in the previous step, one bit per slot.
uint64_t g_LastVirtualKeys[kNumVirtualKeys / 64];

inline bool ValidKey(int key) { return key >= 0 && key < kKeyCount; }
inline bool ValidDevice(int device) { return device >= 0 && device < kMouseDevices; }
inline bool ValidButton(int button, int device) {
  return button >= 1 && button <= kMouseButtons && ValidDevice(device);
}
// Buttons count from 1 and the tables from 0: button 1 of device 0 is index 0, and button 1 of
// device 1 is index kMouseButtons. Callers check the range first.
inline int ButtonIndex(int button, int device) { return device * kMouseButtons + button - 1; }

// The view's string is cleared as well, since IO_UpdateM would otherwise copy the old text back at
// the next step.
void ClearStrings() {
  memset(_IO_InputString, 0, sizeof _IO_InputString);
  memset(g_mac_IO_String, 0, sizeof g_mac_IO_String);
  g_IO_String_Curr = 0;
}

void ClearKeyTables() {
  memset(_IO_KeyDown, 0, sizeof _IO_KeyDown);
  memset(_IO_KeyPressed, 0, sizeof _IO_KeyPressed);
  memset(_IO_KeyReleased, 0, sizeof _IO_KeyReleased);
}

// Indexes without a check, so the device must be valid already.
void ClearDevice(int device) {
  _IO_CurrentButton[device] = 0;
  _IO_LastButton[device] = 0;
  for (int b = 1; b <= kMouseButtons; ++b) {
    const int i = ButtonIndex(b, device);
    _IO_ButtonDown[i] = _IO_ButtonPressed[i] = _IO_ButtonReleased[i] = 0;
  }
  _IO_WheelUp[device] = 0;
  _IO_WheelDown[device] = 0;
}

// One mouse button of device 0 from one bit of the view's held buttons.
void UpdateButton(int button, int bit) {
  const int i = ButtonIndex(button, 0);
  const bool now = (g_DoMouseButton & bit) != 0;
  // Compares with the buttons as they were at the last IO_UpdateM, which moves the current state
  // into the last one only after both buttons are done.
  const bool before = (g_DoMouseButton_Last & bit) != 0;
  _IO_ButtonDown[i] = now;
  if (now != before) {
    if (now) {
      // Edges are only set here, never cleared. IO_Start_Step zeroes them, so an edge lasts until
      // the next step begins.
      _IO_ButtonPressed[i] = 1;
    } else {
      _IO_ButtonReleased[i] = 1;
    }
  }
}

// The frame layout: each table in order, as its bytes.
template <typename Visit>
void VisitFrame(Visit&& visit) {
  static uint8_t reserved[8];
  // This order and these sizes are the file format, so moving or resizing a table makes existing
  // recordings read wrongly. Pad state is not part of a frame.
  visit(&_IO_LastChar, sizeof _IO_LastChar);
  visit(_IO_InputString, sizeof _IO_InputString);
  visit(&_IO_LastKey, sizeof _IO_LastKey);
  visit(&_IO_CurrentKey, sizeof _IO_CurrentKey);
  visit(_IO_KeyDown, sizeof _IO_KeyDown);
  visit(_IO_KeyReleased, sizeof _IO_KeyReleased);
  visit(_IO_KeyPressed, sizeof _IO_KeyPressed);
  visit(_IO_LastButton, sizeof _IO_LastButton);
  visit(_IO_CurrentButton, sizeof _IO_CurrentButton);
  visit(_IO_ButtonDown, sizeof _IO_ButtonDown);
  visit(_IO_ButtonReleased, sizeof _IO_ButtonReleased);
  visit(_IO_ButtonPressed, sizeof _IO_ButtonPressed);
  visit(_IO_WheelUp, sizeof _IO_WheelUp);
  visit(_IO_WheelDown, sizeof _IO_WheelDown);
  // Zeroed on each visit, so the reserved bytes are written as zeros even if a frame read earlier
  // had something else in them.
  memset(reserved, 0, sizeof reserved);
  visit(reserved, sizeof reserved);
  visit(&g_MouseX, sizeof g_MouseX);
  visit(&g_MouseY, sizeof g_MouseY);
}

// Why the last open of the recording failed, for the one who asked.
char s_recordFileError[512];

// Opens the file of "-playback" or "-record"; false, with the reason kept,
// when the file cannot be used (missing, unreadable, a folder, not
// creatable).
bool OpenRecordFile() {
  s_playbackEnded = false;
  s_recordFileError[0] = '\0';
  // With no file name, or neither mode asked for, there is nothing to open and that counts as
  // success.
  if (!g_pIO_RecordFileName || (!g_IO_Playback && !g_IO_Record)) return true;
  // Playback wins when both are asked for, so the file being played is not truncated by the
  // recording mode.
  if (g_IO_Playback) g_IO_Record = false;
  const char* what = g_IO_Playback ? "play back the recorded input" : "record the input into";
  s_recordFile = fopen(g_pIO_RecordFileName, g_IO_Playback ? "rb" : "w+b");
  // errno is kept at once, because later library calls may change it before the message is built.
  int error = s_recordFile ? 0 : errno;
  // A folder opens for reading here, and reads nothing.
  struct stat info;
  if (s_recordFile && fstat(fileno(s_recordFile), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(s_recordFile);
    s_recordFile = nullptr;
    error = EISDIR;
  }
  if (!s_recordFile) {
    snprintf(s_recordFileError, sizeof s_recordFileError, "cannot %s \"%s\": %s", what, g_pIO_RecordFileName,
             strerror(error));
    return false;
  }
  // Must come before any read or write on the stream. Without a buffer, each frame goes to the
  // file as it is written.
  setvbuf(s_recordFile, nullptr, _IONBF, 0);
  return true;
}

}  // namespace

// ---- Life cycle.

bool IO_OpenRecordFile() {
  // Closing first makes a repeated call start over: playback returns to the first frame, and a
  // recording is truncated and begun again.
  if (s_recordFile) {
    fclose(s_recordFile);
    s_recordFile = nullptr;
  }
  return OpenRecordFile();
}

const char* IO_RecordFileError() { return s_recordFileError; }

void Input_Install() {
  g_pInputViewKeyMap = IO_Keymap_Get;
  // Every error window leaves the input cleared.
  g_ErrorHooks.clearInput = IO_Clear;
}

void IO_Init() {
  memset(g_InputEvents, 0, sizeof g_InputEvents);
  ClearStrings();
  _IO_CurrentKey = _IO_LastKey = 0;
  _IO_LastChar = 0;
  g_mac_curkey = g_mac_lastkey = g_mac_lastchar = 0;
  ClearKeyTables();
  ClearDevice(0);
  IO_Keymap_Clear();
  // The program refuses a file it cannot open before the game starts; one
  // that went away since is still said.
  if (!IO_OpenRecordFile()) fprintf(stderr, "tuffet: %s\n", IO_RecordFileError());
  if (!g_pVirtualKeys) {
    // Allocated once and reused: a later IO_Init only zeroes the table, so the pointer stays the
    // same, though every slot becomes free.
    g_pVirtualKeys = static_cast<SVirtualKeyDef*>(MEM_ALLOC_CLEAR(sizeof(SVirtualKeyDef) * kNumVirtualKeys));
  } else {
    memset(g_pVirtualKeys, 0, sizeof(SVirtualKeyDef) * kNumVirtualKeys);
  }
  // Puts back the full count, which VirtualKeys_DeSerialise may have lowered.
  g_NumSoftwareKeys = kNumVirtualKeys;
  for (int i = 0; i < kNumVirtualKeys; ++i) g_pVirtualKeys[i].id = static_cast<int16_t>(i);
  memset(g_LastVirtualKeys, 0, sizeof g_LastVirtualKeys);
  // "options.ini" was read before the slots were cleared.
  IO_ApplyIniButtons();
}

// Key map, virtual keys and the record file are left alone, and of the mouse devices only device 0
// is reset.
void IO_Clear() {
  ClearStrings();
  _IO_CurrentKey = _IO_LastKey = 0;
  _IO_LastChar = 0;
  g_mac_curkey = g_mac_lastkey = 0;
  ClearKeyTables();
  ClearDevice(0);
}

void IO_Quit() {
  GamepadQuitM();
  Gamepad_FreeDatabase();
  if (s_recordFile) {
    fclose(s_recordFile);
    s_recordFile = nullptr;
  }
  MEM_FREE(g_pVirtualKeys);
  // With a null table and a zero count, later virtual key calls find nothing to do, and IO_Init
  // knows it has to allocate again.
  g_pVirtualKeys = nullptr;
  g_NumSoftwareKeys = 0;
}

void IO_Start_Step() {
  ++g_IOFrameCount;
  // Needed before the tables are filled, since UpdateButton and ProcessVirtualKeys only add edges.
  // A press would otherwise be seen again in every later step.
  memset(_IO_KeyPressed, 0, sizeof _IO_KeyPressed);
  memset(_IO_KeyReleased, 0, sizeof _IO_KeyReleased);
  memset(_IO_ButtonPressed, 0, sizeof _IO_ButtonPressed);
  memset(_IO_ButtonReleased, 0, sizeof _IO_ButtonReleased);
  memset(_IO_WheelUp, 0, sizeof _IO_WheelUp);
  memset(_IO_WheelDown, 0, sizeof _IO_WheelDown);
  if (g_IO_Playback) {
    // Virtual keys are not processed here: frames are recorded after ProcessVirtualKeys, so their
    // effect is already in the tables.
    IO_Playback_Update();
  } else {
    IO_UpdateM();
    GamepadUpdateM();
    ProcessVirtualKeys();
  }
  if (g_IO_Record) IO_Record();
}

// Unlike IO_Start_Step, this clears no edges, counts no frame and neither records nor plays back.
void IO_Update() {
  IO_UpdateM();
  GamepadUpdateM();
  ProcessVirtualKeys();
}

void IO_UpdateM() {
  g_MousePosX[0] = g_MouseX;
  g_MousePosY[0] = g_MouseY;
  UpdateButton(1, 1);
  UpdateButton(2, 2);
  _IO_WheelUp[0] = g_MouseWheelUp;
  // When both directions arrived since the last copy, up wins and down is dropped. The flags are
  // then reset, so a wheel move is reported once.
  _IO_WheelDown[0] = g_MouseWheelDown && !g_MouseWheelUp;
  g_MouseWheelUp = g_MouseWheelDown = false;
  memcpy(_IO_InputString, g_mac_IO_String, sizeof _IO_InputString);
  _IO_LastChar = static_cast<uint16_t>(g_mac_lastchar);
  // Has to follow both UpdateButton calls, or they would see no difference and report no edges.
  g_DoMouseButton_Last = g_DoMouseButton;
  _IO_CurrentKey = g_mac_curkey;
  _IO_LastKey = g_mac_lastkey;
  // All 256 codes: keys the key map sends to 129-255 keep their states.
  memcpy(_IO_KeyDown, g_mac_keysDown, sizeof _IO_KeyDown);
  memcpy(_IO_KeyPressed, g_mac_keysDownEdge, sizeof _IO_KeyPressed);
  memcpy(_IO_KeyReleased, g_mac_keysUpEdge, sizeof _IO_KeyReleased);
  // The view's edges are cleared only once copied. A key pressed and let go between two steps
  // therefore still shows as pressed and released in the next one.
  memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
  memset(g_mac_keysUpEdge, 0, sizeof g_mac_keysUpEdge);
}

void IO_Init_TForm() {}

// ---- Queries.

bool IO_Key_Down(int key) { return ValidKey(key) && _IO_KeyDown[key]; }
bool IO_Key_Pressed(int key) { return ValidKey(key) && _IO_KeyPressed[key]; }
bool IO_Key_Released(int key) { return ValidKey(key) && _IO_KeyReleased[key]; }

bool IO_Button_Down(int button, int device) {
  return ValidButton(button, device) && _IO_ButtonDown[ButtonIndex(button, device)];
}
bool IO_Button_Pressed(int button, int device) {
  return ValidButton(button, device) && _IO_ButtonPressed[ButtonIndex(button, device)];
}
bool IO_Button_Released(int button, int device) {
  return ValidButton(button, device) && _IO_ButtonReleased[ButtonIndex(button, device)];
}
bool IO_Wheel_Up(int device) { return ValidDevice(device) && _IO_WheelUp[device]; }
bool IO_Wheel_Down(int device) { return ValidDevice(device) && _IO_WheelDown[device]; }

int IO_Key_Current_Get() { return _IO_CurrentKey; }
int IO_Key_Last_Get() { return _IO_LastKey; }
uint16_t IO_Char_Last_Get() { return _IO_LastChar; }
int IO_Button_Current_Get(int device) { return ValidDevice(device) ? _IO_CurrentButton[device] : 0; }
int IO_Button_Last_Get(int device) { return ValidDevice(device) ? _IO_LastButton[device] : 0; }

// The text lives in one static buffer, so the result holds only until the next call. A 16-bit unit
// needs at most three UTF-8 bytes, which gives the buffer its size.
const char* IO_String_Get() {
  static char text[(kInputStringSize - 1) * 3 + 1];
  char* cursor = text;
  for (int i = 0; i < kInputStringSize - 1 && _IO_InputString[i] != 0; ++i) {
    utf8_add_char(&cursor, _IO_InputString[i]);
  }
  *cursor = '\0';
  return text;
}

// ---- Setters.

void IO_Key_Current_Set(int key) {
  // Changes the step's table only, so the value lasts until IO_UpdateM copies the view's current
  // key again.
  if (ValidKey(key)) _IO_CurrentKey = key;
}

void IO_Key_Last_Set(int key) {
  _IO_LastKey = key;
  // Written to the view too, so the value survives the next IO_UpdateM. The current key reads 0
  // from then on, unless the view sets it again.
  g_mac_lastkey = key;
  g_mac_curkey = 0;
}

void IO_Char_Last_Set(uint16_t character) {
  _IO_LastChar = character;
  g_mac_lastchar = character;
}

void IO_Button_Current_Set(int button, int device) {
  if (ValidButton(button, device)) _IO_CurrentButton[device] = button;
}

void IO_Button_Last_Set(int button, int device) {
  if (ValidButton(button, device)) _IO_LastButton[device] = button;
}

// Null gives an empty string. Longer text is cut at kInputStringSize - 1 units, which leaves room
// for the terminator that the memset below writes along with the unused tail.
void IO_String_Set(const char* text) {
  int count = 0;
  if (text) {
    const char* cursor = text;
    while (count < kInputStringSize - 1 && *cursor != '\0') {
      _IO_InputString[count++] = utf8_extract_char(&cursor);
    }
  }
  memset(_IO_InputString + count, 0, sizeof(uint16_t) * static_cast<size_t>(kInputStringSize - count));
  memcpy(g_mac_IO_String, _IO_InputString, sizeof g_mac_IO_String);
  g_IO_String_Curr = count;
}

void IO_String_Clear() { ClearStrings(); }

void IO_Key_Clear(int key) {
  if (!ValidKey(key)) return;
  // The view's held state is untouched, so a key it still reports as down is down again after the
  // next IO_UpdateM, without a new press edge.
  _IO_KeyDown[key] = _IO_KeyPressed[key] = _IO_KeyReleased[key] = 0;
}

void IO_Button_Clear(int button, int device) {
  if (!ValidButton(button, device)) return;
  const int i = ButtonIndex(button, device);
  _IO_ButtonDown[i] = _IO_ButtonPressed[i] = _IO_ButtonReleased[i] = 0;
}

void IO_Key_Clear_All() {
  _IO_CurrentKey = _IO_LastKey = 0;
  g_mac_curkey = g_mac_lastkey = 0;
  ClearKeyTables();
}

void IO_Button_Clear_All(int device) {
  if (ValidDevice(device)) ClearDevice(device);
}

// ---- Key map.

int IO_Keymap_Get(int key) { return ValidKey(key) ? _IO_KeyMap[key] : key; }

void IO_Keymap_Set(int key, int to) {
  // One code is redirected and not swapped: after mapping 65 to 66, code 65 gives 66 and 66 still
  // gives 66.
  if (ValidKey(key) && ValidKey(to)) _IO_KeyMap[key] = to;
}

void IO_Keymap_Clear() {
  for (int i = 0; i < kKeyCount; ++i) _IO_KeyMap[i] = i;
}

// ---- Record and playback.

void IO_WriteFrame(uint8_t* frame) {
  // The caller's buffer must hold kInputFrameSize bytes, as no size is passed to check against.
  size_t at = 0;
  VisitFrame([&](const void* table, size_t size) {
    memcpy(frame + at, table, size);
    at += size;
  });
}

void IO_ReadFrame(const uint8_t* frame) {
  size_t at = 0;
  VisitFrame([&](void* table, size_t size) {
    memcpy(table, frame + at, size);
    at += size;
  });
  // A string without its terminator is cut before the last unit.
  _IO_InputString[kInputStringSize - 1] = 0;
}

void IO_Record() {
  if (!s_recordFile) return;
  uint8_t frame[kInputFrameSize];
  IO_WriteFrame(frame);
  // A step that cannot be written (the disk is full) ends the recording,
  // said once; the game runs on and the file keeps what was written.
  if (fwrite(frame, 1, sizeof frame, s_recordFile) != sizeof frame || fflush(s_recordFile) != 0) {
    const int error = errno;
    fprintf(stderr, "tuffet: cannot record the input into \"%s\": %s\n", g_pIO_RecordFileName, strerror(error));
    fclose(s_recordFile);
    s_recordFile = nullptr;
  }
}

void IO_Playback_Update() {
  // After the last frame the held keys and buttons keep their recorded state, but no edges appear,
  // because IO_Start_Step has already cleared them.
  if (!s_recordFile || s_playbackEnded) return;
  uint8_t frame[kInputFrameSize];
  // Only a whole frame is played: a short last frame ends playback and the
  // tables keep the last whole one.
  if (fread(frame, 1, sizeof frame, s_recordFile) != sizeof frame) {
    s_playbackEnded = true;
    return;
  }
  IO_ReadFrame(frame);
  // The recorded mouse is where the played-back buttons act: every reader of
  // the mouse position takes the device's, which the live step would have
  // set from the view's.
  g_MousePosX[0] = g_MouseX;
  g_MousePosY[0] = g_MouseY;
}

// ---- Virtual keys.

SVirtualKeyDef* AllocateVirtualKey() {
  if (!g_pVirtualKeys) return nullptr;
  for (int i = 0; i < g_NumSoftwareKeys; ++i) {
    // Zero flags mean a free slot. The slot is not reserved here, so the caller must set flags
    // before the next call or get the same slot again.
    if (g_pVirtualKeys[i].flags == 0) return &g_pVirtualKeys[i];
  }
  return nullptr;
}

// Freeing resets only the flags, and the slot's other fields keep their values until they are
// overwritten.
void FreeVirtualKey(int index) {
  if (g_pVirtualKeys && index >= 0 && index < g_NumSoftwareKeys) g_pVirtualKeys[index].flags = 0;
}

void FreeVirtualKey(SVirtualKeyDef* key) {
  if (key) key->flags = 0;
}

void DeleteAllVirtualKeys() {
  for (int i = 0; g_pVirtualKeys && i < g_NumSoftwareKeys; ++i) g_pVirtualKeys[i].flags = 0;
}

void ProcessVirtualKeys() {
  if (!g_pVirtualKeys) return;
  uint64_t touched[kNumVirtualKeys / 64] = {};
  const float* t = g_ScreenToGUITransform;
  for (SInputEvent& record : g_InputEvents) {
    // Only records with the top bit of state set are handled.
    if ((static_cast<uint32_t>(record.state) & 0x80000000u) == 0) continue;
    if (g_NumSoftwareKeys > 0) {
      const float fx = static_cast<float>(record.x);
      const float fy = static_cast<float>(record.y);
      const int gx = static_cast<int>(t[0] * fx + t[4] * fy + t[12]);
      const int gy = static_cast<int>(t[1] * fx + t[5] * fy + t[13]);
      for (int i = 0; i < g_NumSoftwareKeys; ++i) {
        const SVirtualKeyDef& key = g_pVirtualKeys[i];
        // Left and top edges are inside, right and bottom are outside: a key with x 10 and right
        // 20 covers 10 to 19, so keys placed side by side never share a point.
        if ((key.flags & 1) && gx >= key.x && gx < key.right && gy >= key.y && gy < key.bottom) {
          // One bit per slot: slot 70 is bit 6 of word 1. Several touches on one key merge into
          // the same bit.
          touched[i / 64] |= uint64_t{1} << (i % 64);
        }
      }
    }
    // Consumes the record, so a key counts as held only while the view keeps marking records in
    // its area.
    record.state = 0;
  }
  for (int i = 0; i < g_NumSoftwareKeys; ++i) {
    const SVirtualKeyDef& key = g_pVirtualKeys[i];
    if ((key.flags & 1) == 0) continue;
    const uint64_t mask = uint64_t{1} << (i % 64);
    const bool now = (touched[i / 64] & mask) != 0;
    const bool before = (g_LastVirtualKeys[i / 64] & mask) != 0;
    // A key touched in steps 1 and 2 but not in 3 gives pressed, then held, then released, one of
    // them per step.
    const uint8_t pressed = now && !before, held = now && before, released = before && !now;
    // Key code 0 means the slot stands for a mouse button of device 0 instead.
    if (key.key != 0) {
      if (!ValidKey(key.key)) continue;
      // Combined by OR, so the real keyboard's state from IO_UpdateM is kept. That copy must
      // therefore run first.
      _IO_KeyPressed[key.key] |= pressed;
      _IO_KeyDown[key.key] |= held;
      _IO_KeyReleased[key.key] |= released;
    } else if (ValidButton(key.button, 0)) {
      const int b = ButtonIndex(key.button, 0);
      _IO_ButtonPressed[b] |= pressed;
      _IO_ButtonDown[b] |= held;
      _IO_ButtonReleased[b] |= released;
    }
  }
  memcpy(g_LastVirtualKeys, touched, sizeof touched);
}

namespace {

constexpr int32_t kVirtualKeyTag = 851;
// Two 16-bit and ten 32-bit fields make 44 bytes, so a full table of 128 slots takes 8 + 128 * 44
// = 5640 bytes with its header.
constexpr size_t kVirtualKeyRecordSize = 2 + 2 + 10 * 4;

inline void PutS32(uint8_t*& p, int32_t v) {
  // memcpy is used because a field may fall on any address in the caller's buffer.
  memcpy(p, &v, 4);
  p += 4;
}
inline void PutS16(uint8_t*& p, int16_t v) {
  memcpy(p, &v, 2);
  p += 2;
}
inline int32_t GetS32(const uint8_t*& p) {
  int32_t v;
  memcpy(&v, p, 4);
  p += 4;
  return v;
}
inline int16_t GetS16(const uint8_t*& p) {
  int16_t v;
  memcpy(&v, p, 2);
  p += 2;
  return v;
}

}  // namespace

size_t VirtualKeys_SerialisedSize() {
  return 8 + kVirtualKeyRecordSize * static_cast<size_t>(g_pVirtualKeys ? g_NumSoftwareKeys : 0);
}

size_t VirtualKeys_Serialise(uint8_t* out, size_t capacity) {
  const size_t size = VirtualKeys_SerialisedSize();
  // Too small a buffer gets nothing written, and the 0 returned cannot be mistaken for a size,
  // which is at least 8.
  if (capacity < size) return 0;
  const int count = g_pVirtualKeys ? g_NumSoftwareKeys : 0;
  uint8_t* p = out;
  PutS32(p, kVirtualKeyTag);
  PutS32(p, count);
  for (int i = 0; i < count; ++i) {
    const SVirtualKeyDef& k = g_pVirtualKeys[i];
    PutS16(p, static_cast<int16_t>(k.flags));
    PutS16(p, k.id);
    // VirtualKeys_DeSerialise lists the same fields in the same order, and the two lists must
    // change together.
    for (int32_t v : {k.x, k.y, k.right, k.bottom, k.w, k.h, k.u, k.v, k.key, k.button}) PutS32(p, v);
  }
  return size;
}

bool VirtualKeys_DeSerialise(const uint8_t* data, size_t length, size_t* used) {
  if (length < 8) return false;
  const uint8_t* p = data;
  if (GetS32(p) != kVirtualKeyTag) return false;
  const int32_t count = GetS32(p);
  // The slot table holds 128 records; a larger count, or a block shorter
  // than its count, would write or read past its end.
  if (count < 0 || count > kNumVirtualKeys) return false;
  // The length is known to be at least 8 here, so the subtraction cannot wrap. Up to this point
  // nothing has changed, so a refused block leaves the slots as they were.
  if (length - 8 < kVirtualKeyRecordSize * static_cast<size_t>(count)) return false;
  if (!g_pVirtualKeys) {
    g_pVirtualKeys = static_cast<SVirtualKeyDef*>(MEM_ALLOC_CLEAR(sizeof(SVirtualKeyDef) * kNumVirtualKeys));
  }
  // Slots past the count keep their old contents but drop out of every loop, and cannot be
  // allocated until the count grows again.
  g_NumSoftwareKeys = count;
  for (int i = 0; i < count; ++i) {
    SVirtualKeyDef& k = g_pVirtualKeys[i];
    k.flags = static_cast<uint16_t>(GetS16(p));
    k.id = GetS16(p);
    for (int32_t* v : {&k.x, &k.y, &k.right, &k.bottom, &k.w, &k.h, &k.u, &k.v, &k.key, &k.button}) {
      *v = GetS32(p);
    }
  }
  // Bytes after the last record are left to the caller: two records use 8 + 2 * 44 = 96, whatever
  // the length given.
  if (used) *used = static_cast<size_t>(p - data);
  return true;
}

// ---- Debug hooks.

void ProfileFrameRequest(int previous, int current) {
  // Acts only on the change from zero to non-zero, so a value that stays set asks once.
  if (previous == 0 && current != 0) g_ProfileFrameRequested = true;
}

void VMFlipRequest(int previous, int current) {
  if (previous != 0 || current == 0) return;
  g_fVMUse = !g_fVMUse;
  dbg_csol->Output(g_fVMUse ? "VM ENABLED\n" : "VM DISABLED\n");
}
