// keyboard_mouse.h -- the engine's per-step input state: keys, mouse buttons
// and wheels of ten devices, the keyboard string, the key map, recording and
// playback of input, and the on-screen virtual keys.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kKeyCount = 256;
constexpr int kMouseDevices = 10;
constexpr int kMouseButtons = 3;
constexpr int kInputStringSize = 1025;  // 1024 characters and the terminator
constexpr int kNumVirtualKeys = 128;
constexpr size_t kInputFrameSize = 3034;  // one recorded input step

// Engine tables, read by every event pass and built-in of one step.
extern uint8_t _IO_KeyDown[kKeyCount];
extern uint8_t _IO_KeyPressed[kKeyCount];
extern uint8_t _IO_KeyReleased[kKeyCount];
extern int32_t _IO_KeyMap[kKeyCount];
// Window pixels to GUI coordinates (row vectors), where the virtual keys are
// hit: the GUI view keeps it up to date.
extern float g_ScreenToGUITransform[16];
extern int32_t _IO_CurrentKey;
extern int32_t _IO_LastKey;
extern uint16_t _IO_LastChar;
extern uint16_t _IO_InputString[kInputStringSize];
extern int32_t _IO_CurrentButton[kMouseDevices];
extern int32_t _IO_LastButton[kMouseDevices];
extern uint8_t _IO_ButtonDown[kMouseDevices * kMouseButtons];  // device * 3 + button - 1
extern uint8_t _IO_ButtonPressed[kMouseDevices * kMouseButtons];
extern uint8_t _IO_ButtonReleased[kMouseDevices * kMouseButtons];
extern uint8_t _IO_WheelUp[kMouseDevices];
extern uint8_t _IO_WheelDown[kMouseDevices];
extern int32_t g_MousePosX[kMouseDevices];
extern int32_t g_MousePosY[kMouseDevices];
extern int32_t g_IOFrameCount;
// Device tilt and the on-screen keypad; nothing on this platform sets them.
extern float g_AccelX, g_AccelY, g_AccelZ;
extern bool g_fKeypadOpen;

// Life cycle.
// Start-up's wiring: the window view's key map and the error path's input
// clear.
void Input_Install();
void IO_Init();
void IO_Clear();
void IO_Quit();
void IO_Start_Step();  // the input step, once at the start of every step
void IO_Update();      // the platform part of the input step alone
void IO_UpdateM();     // the view's tables into the engine's
void IO_Init_TForm();  // platform hook, empty

// Queries: false or 0 outside key 0-255, button 1-3, device 0-9.
bool IO_Key_Down(int key);
bool IO_Key_Pressed(int key);
bool IO_Key_Released(int key);
bool IO_Button_Down(int button, int device);
bool IO_Button_Pressed(int button, int device);
bool IO_Button_Released(int button, int device);
bool IO_Wheel_Up(int device);
bool IO_Wheel_Down(int device);
int IO_Key_Current_Get();
int IO_Key_Last_Get();
uint16_t IO_Char_Last_Get();
int IO_Button_Current_Get(int device);
int IO_Button_Last_Get(int device);
// The keyboard string as UTF-8 in a static buffer, valid until the next call.
const char* IO_String_Get();

// Setters.
void IO_Key_Current_Set(int key);
void IO_Key_Last_Set(int key);
void IO_Char_Last_Set(uint16_t character);
void IO_Button_Current_Set(int button, int device);
void IO_Button_Last_Set(int button, int device);
void IO_String_Set(const char* text);
void IO_String_Clear();
void IO_Key_Clear(int key);
void IO_Button_Clear(int button, int device);
void IO_Key_Clear_All();
void IO_Button_Clear_All(int device);

// Key map: code k is reported as _IO_KeyMap[k].
int IO_Keymap_Get(int key);
// Targets outside 0-255 are refused: the tables hold codes 0-255 only.
void IO_Keymap_Set(int key, int to);
void IO_Keymap_Clear();

// Record and playback ("-record", "-playback").
// Opens the file the switches name (again, if open); false when it cannot
// be used, the reason (naming the file) then in IO_RecordFileError().
bool IO_OpenRecordFile();
const char* IO_RecordFileError();
void IO_Record();
void IO_Playback_Update();
// The current frame in its recorded form (kInputFrameSize bytes).
void IO_WriteFrame(uint8_t* frame);
void IO_ReadFrame(const uint8_t* frame);

// On-screen virtual keys: rectangles in GUI coordinates that turn touches
// into key or mouse-button states.
struct SVirtualKeyDef {
  uint16_t flags;  // bit 0 active, bit 1 shown
  int16_t id;      // slot index; the script handle is id + 1
  int32_t x, y;
  int32_t right, bottom;  // x + w, y + h
  int32_t w, h;
  int32_t u, v;    // texture position, kept and saved only
  int32_t key;     // key code, or 0 to drive a mouse button
  int32_t button;  // mouse button 1-3 of device 0 when key is 0
};
// The right or bottom edge of a key: start + size as 32 bits hold it, also
// for numbers at the ends of the range (a file's or a script's).
inline int32_t VirtualKeyEdge(int32_t start, int32_t size) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(size));
}
extern SVirtualKeyDef* g_pVirtualKeys;
extern int g_NumSoftwareKeys;

SVirtualKeyDef* AllocateVirtualKey();
void FreeVirtualKey(int index);
void FreeVirtualKey(SVirtualKeyDef* key);
void DeleteAllVirtualKeys();
void ProcessVirtualKeys();

// The virtual buttons of "options.ini" (sections "IO_VIRTUAL_BUTTONS" and
// "IO_BUTTON_<n>"), kept and put into free slots at once and again after
// each IO_Init (engine/input/virtual_key_setup.cpp).
class IniFile;
void IO_Setup(IniFile* ini);
void IO_ApplyIniButtons();
// "KEY": "VK_..." names a key constant (low 8 bits), "MB_..." gives 0, else
// the first character (0 for white space); "BUTTON": an "MB_..." constant.
int ValueToKey(const char* value);
int ValueToButton(const char* value);
extern char* g_VirtualKeyTexture;  // "TEXTURE" of the section, kept only

// The saved-game block of the virtual keys in its stream form: s32 tag 851,
// s32 slot count, then per slot s16 flags, s16 id and ten s32 values. The
// reader changes nothing and answers false for a wrong tag, a count outside
// 0-128 or a block cut short; used holds the bytes it took.
size_t VirtualKeys_SerialisedSize();
size_t VirtualKeys_Serialise(uint8_t* out, size_t capacity);
bool VirtualKeys_DeSerialise(const uint8_t* data, size_t length, size_t* used);

// Debug hooks: act when a watched key goes from up to down.
void ProfileFrameRequest(int previous, int current);
void VMFlipRequest(int previous, int current);
extern bool g_ProfileFrameRequested;
