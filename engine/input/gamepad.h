// gamepad.h -- the pad table: per pad the current and previous button and
// axis values, the button threshold and the axis dead zone, and the rules
// that turn button and axis codes into answers for the gamepad built-ins.
#pragma once

#include <cstdint>

constexpr int kGamepadDescriptionSize = 512;  // characters, terminator included

// Button codes: 0..count-1 a button; 0x1000 + a axis a in its positive
// direction, plus 0x2000 its negative one (0x4000 ignored); negative: none.
constexpr int kGamepadAxisAsButton = 0x1000;
constexpr int kGamepadAxisNegative = 0x2000;
constexpr int kGamepadAxisIgnored = 0x4000;
// Axis codes: 0..count-1 an axis, plus 0x8000 inverted; 0x1000 + b button b.
constexpr int kGamepadAxisInvert = 0x8000;

class ZUGamePad {
 public:
  ZUGamePad(int buttons, int axes);
  ~ZUGamePad();
  ZUGamePad(const ZUGamePad&) = delete;
  ZUGamePad& operator=(const ZUGamePad&) = delete;

  static void SetGamePadCount(int count);
  static void ForgetAllGamePads();
  static void GamePadRestart();

  void SetConnected(bool connected);
  bool IsConnected() const { return m_connected; }
  // Keeps at most the first 511 characters, so the text stays terminated.
  void SetDeviceId(const char* text);
  const char* GetDeviceId() const { return m_description; }
  void UpdateCounts(int buttons, int axes);
  // Current values become the previous ones; then the given ones are taken
  // (the axes only when the pad has axes).
  void Update(const float* buttons, const float* axes);
  void Clear();

  int ButtonCount() const { return m_connected ? m_buttonCount : 0; }
  int AxisCount() const { return m_connected ? m_axisCount : 0; }
  bool ButtonDown(int code) const;
  bool ButtonPressed(int code) const;
  bool ButtonReleased(int code) const;
  float ButtonValue(int code) const;
  float GetButtonValueFromAxis(int code, const float* axes) const;
  float AxisValue(int code) const;
  void SetMotorSpeeds(float left, float right);
  void SetColour(int) {}

  float m_buttonThreshold = 0.5f;
  float m_axisDeadzone = 0.0f;
  float m_leftMotor = 0.0f;
  float m_rightMotor = 0.0f;

  static ZUGamePad** ms_ppGamePads;
  static int msGamePadCount;

 private:
  float Value(int code, const float* buttons, const float* axes) const;

  bool m_connected = false;
  int m_buttonCount = 0;
  int m_axisCount = 0;
  float* m_prevButtons = nullptr;
  float* m_buttons = nullptr;
  float* m_axes = nullptr;
  float* m_prevAxes = nullptr;
  char m_description[kGamepadDescriptionSize] = {};
};

// The pad of a device index, or null for an index outside the table or an
// empty slot.
ZUGamePad* Gamepad_Get(int device);

// Pad types of the four built-in slots: 0 none or unrecognised,
// 1 standard profile, 2 extended profile.
constexpr int kGamepadSlots = 4;
extern int g_PadType[kGamepadSlots];

// Script constants (gp_face1 ... gp_axisrv) into button and axis codes of the
// built-in source; values below 0x8000 pass unchanged, unknown ones give -1.
int TranslateIOSGamepadButton(int device, int constant);
int TranslateIOSGamepadAxis(int device, int constant);

// Start-up of the gamepads: the mapping database, then the pad source.
void InitGamepadFunctions();

// The setters behind gamepad_set_button_threshold and
// gamepad_set_axis_deadzone: outside 0-1 they show the non-fatal error and
// change nothing; a device without a pad changes nothing. True when stored.
bool Gamepad_SetButtonThreshold(int device, float value);
bool Gamepad_SetAxisDeadzone(int device, float value);
