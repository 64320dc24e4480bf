// gamepad.cpp -- the pad objects and their table: values of the current and
// previous update, threshold and dead-zone rules, connection events and the
// translation of script constants for the built-in source.
#include "engine/input/gamepad.h"

#include <cmath>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_native.h"
#include "engine/input/gamepad_builtins.h"
#include "engine/input/gamepad_mapping.h"
#include "engine/input/gamepad_source.h"

// Holds the table of pads and answers button and axis queries from two snapshots per pad, the
// current and the previous one. Update shifts current into previous before taking new values, and
// a press or release is the button threshold being crossed between the two. Button codes pass
// through Value, which reads either a button or an axis acting as one, while AxisValue applies its
// own dead-zone scaling. Connection changes go out as asynchronous events carrying the slot
// number, so a pad has to be in the table before SetConnected is called on it.
ZUGamePad** ZUGamePad::ms_ppGamePads = nullptr;
int ZUGamePad::msGamePadCount = 0;
// Starts as all zeros, so the translators below answer -1 for script constants until a slot's type
// is set.
int g_PadType[kGamepadSlots];

namespace {

constexpr int kSystemEventSubtype = 75;

// Resizes one value array from count old_count to count, zeroing what it adds.
void ResizeValues(float** values, int old_count, int count) {
  // Shrinking to 0 keeps the old block. The caller then records a count of 0, so a later growth
  // reuses the block and clears it from index 0.
  if (count <= 0) return;
  *values = static_cast<float*>(MEM_REALLOC(*values, sizeof(float) * static_cast<size_t>(count)));
  if (count > old_count) {
    const int from = old_count > 0 ? old_count : 0;
    memset(*values + from, 0, sizeof(float) * static_cast<size_t>(count - from));
  }
}

float* NewValues(int count) {
  return count > 0 ? static_cast<float*>(MEM_ALLOC_CLEAR(sizeof(float) * static_cast<size_t>(count))) : nullptr;
}

void ZeroValues(float* values, int count) {
  if (values && count > 0) memset(values, 0, sizeof(float) * static_cast<size_t>(count));
}

int SlotOf(const ZUGamePad* pad) {
  for (int i = 0; i < ZUGamePad::msGamePadCount; ++i) {
    if (ZUGamePad::ms_ppGamePads[i] == pad) return i;
  }
  // A pad that is not in the table is announced with pad_index -1.
  return -1;
}

}  // namespace

// Negative counts become 0, and an array of count 0 stays null; the readers check the count before
// they index.
ZUGamePad::ZUGamePad(int buttons, int axes)
    : m_buttonCount(buttons > 0 ? buttons : 0), m_axisCount(axes > 0 ? axes : 0) {
  m_prevButtons = NewValues(m_buttonCount);
  m_buttons = NewValues(m_buttonCount);
  m_axes = NewValues(m_axisCount);
  m_prevAxes = NewValues(m_axisCount);
  init_csol->Output("GAMEPAD: %d axis values (last) at 0x%x\n", m_axisCount,
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_prevAxes)));
}

ZUGamePad::~ZUGamePad() {
  MEM_FREE(m_prevButtons);
  MEM_FREE(m_buttons);
  MEM_FREE(m_axes);
  MEM_FREE(m_prevAxes);
}

void ZUGamePad::SetGamePadCount(int count) {
  rel_csol->Output("Attempting to set gamepadcount to %d\n", count);
  if (count < 0) count = 0;
  if (count == msGamePadCount) return;
  ZUGamePad** table = nullptr;
  if (count > 0) {
    // The cleared block leaves added slots null, which Gamepad_Get answers as no pad. Going from 4
    // to 2 carries over slots 0 and 1 and deletes the pads of 2 and 3 without a "gamepad lost"
    // event.
    table = static_cast<ZUGamePad**>(MEM_ALLOC_CLEAR(sizeof(ZUGamePad*) * static_cast<size_t>(count)));
    const int keep = count < msGamePadCount ? count : msGamePadCount;
    for (int i = 0; i < keep; ++i) table[i] = ms_ppGamePads[i];
  }
  // Pads of dropped slots go with them.
  for (int i = count; i < msGamePadCount; ++i) delete ms_ppGamePads[i];
  MEM_FREE(ms_ppGamePads);
  ms_ppGamePads = table;
  msGamePadCount = count;
}

void ZUGamePad::ForgetAllGamePads() {
  for (int i = 0; i < msGamePadCount; ++i) {
    if (ms_ppGamePads[i]) ms_ppGamePads[i]->SetConnected(false);
  }
}

// Announces the connected pads again without touching their state or values.
void ZUGamePad::GamePadRestart() {
  for (int i = 0; i < msGamePadCount; ++i) {
    ZUGamePad* pad = ms_ppGamePads[i];
    if (pad && pad->m_connected) {
      int map = CreateDsMap(2, "event_type", "gamepad discovered", 0.0, "pad_index", nullptr, static_cast<double>(i));
      CreateAsynEventWithDSMap(map, kSystemEventSubtype);
    }
  }
}

void ZUGamePad::SetConnected(bool connected) {
  // Compared before the assignment, so that repeating the same state posts no second event.
  const bool changed = connected != m_connected;
  m_connected = connected;
  if (changed) {
    int map = CreateDsMap(2, "event_type", connected ? "gamepad discovered" : "gamepad lost", 0.0, "pad_index",
                          nullptr, static_cast<double>(SlotOf(this)));
    CreateAsynEventWithDSMap(map, kSystemEventSubtype);
  }
  // Runs even when the state did not change. Both snapshots are zeroed, so with a threshold above
  // 0 a button held at the moment of loss is not reported as released afterwards.
  if (!connected) Clear();
}

void ZUGamePad::SetDeviceId(const char* text) {
  if (!text) text = "";
  // Compares just the 511 characters that can be stored, so a longer text that differs only after
  // them counts as unchanged.
  if (strncmp(m_description, text, kGamepadDescriptionSize - 1) == 0) return;
  strncpy(m_description, text, kGamepadDescriptionSize - 1);
  m_description[kGamepadDescriptionSize - 1] = '\0';
}

void ZUGamePad::UpdateCounts(int buttons, int axes) {
  if (buttons < 0) buttons = 0;
  if (axes < 0) axes = 0;
  if (buttons != m_buttonCount) {
    // Both snapshots must keep the same length, because Update copies one over the other using a
    // single count.
    ResizeValues(&m_prevButtons, m_buttonCount, buttons);
    ResizeValues(&m_buttons, m_buttonCount, buttons);
    m_buttonCount = buttons;
  }
  if (axes != m_axisCount) {
    ResizeValues(&m_axes, m_axisCount, axes);
    ResizeValues(&m_prevAxes, m_axisCount, axes);
    m_axisCount = axes;
  }
}

void ZUGamePad::Update(const float* buttons, const float* axes) {
  if (m_buttonCount > 0) {
    // This copy has to come first, or the old values would be lost and no press or release could
    // be seen. The caller's arrays must hold at least m_buttonCount and m_axisCount values.
    memcpy(m_prevButtons, m_buttons, sizeof(float) * static_cast<size_t>(m_buttonCount));
    memcpy(m_buttons, buttons, sizeof(float) * static_cast<size_t>(m_buttonCount));
  }
  if (m_axisCount > 0) {
    memcpy(m_prevAxes, m_axes, sizeof(float) * static_cast<size_t>(m_axisCount));
    memcpy(m_axes, axes, sizeof(float) * static_cast<size_t>(m_axisCount));
  }
}

void ZUGamePad::Clear() {
  ZeroValues(m_prevButtons, m_buttonCount);
  ZeroValues(m_buttons, m_buttonCount);
  ZeroValues(m_axes, m_axisCount);
  ZeroValues(m_prevAxes, m_axisCount);
}

float ZUGamePad::Value(int code, const float* buttons, const float* axes) const {
  // The translators give -1 for an unknown constant, which ends here as 0. This test must precede
  // the flag test, since -1 has every bit set.
  if (code < 0) return 0.0f;
  if (code & kGamepadAxisAsButton) return GetButtonValueFromAxis(code, axes);
  return code < m_buttonCount ? buttons[code] : 0.0f;
}

float ZUGamePad::GetButtonValueFromAxis(int code, const float* axes) const {
  // Stripping the flags leaves the axis index: 0x3002 is axis 2 in its negative direction. With a
  // dead zone of 0.2, a reading of -0.7 gives 0.7, while +0.7 or exactly -0.2 gives 0.
  const int axis = code & ~(kGamepadAxisAsButton | kGamepadAxisNegative | kGamepadAxisIgnored);
  if (code < 0 || axis >= m_axisCount) return 0.0f;
  const float v = axes[axis];
  if (code & kGamepadAxisNegative) return v < -m_axisDeadzone ? std::fabs(v) : 0.0f;
  return v > m_axisDeadzone ? v : 0.0f;
}

bool ZUGamePad::ButtonDown(int code) const { return Value(code, m_buttons, m_axes) >= m_buttonThreshold; }

bool ZUGamePad::ButtonPressed(int code) const {
  // With the threshold at 0.5, going from 0.2 to 0.7 is a press until the next Update moves 0.7
  // into the previous snapshot.
  return Value(code, m_buttons, m_axes) >= m_buttonThreshold &&
         Value(code, m_prevButtons, m_prevAxes) < m_buttonThreshold;
}

bool ZUGamePad::ButtonReleased(int code) const {
  return Value(code, m_prevButtons, m_prevAxes) >= m_buttonThreshold &&
         Value(code, m_buttons, m_axes) < m_buttonThreshold;
}

float ZUGamePad::ButtonValue(int code) const { return Value(code, m_buttons, m_axes); }

float ZUGamePad::AxisValue(int code) const {
  if (code < 0) return 0.0f;
  const bool invert = (code & kGamepadAxisInvert) != 0;
  // The invert flag comes off first, so that what remains can be tested against the axis count.
  const int c = code & ~kGamepadAxisInvert;
  float result;
  if (c & kGamepadAxisAsButton) {
    const int button = c & ~kGamepadAxisAsButton;
    result = button < m_buttonCount ? m_buttons[button] : 0.0f;
  } else {
    if (c >= m_axisCount) return 0.0f;
    const float v = m_axes[c];
    const float d = m_axisDeadzone;
    const float magnitude = std::fabs(v);
    const float sign = v < 0.0f ? -1.0f : 1.0f;
    if (d <= 0.0f) {
      result = v;
    } else if (magnitude < d) {
      result = 0.0f;
    } else if (d >= 1.0f) {
      // A separate case because the scaling below would divide by zero at a dead zone of 1.
      result = sign;
    } else {
      // Rescales what lies beyond the dead zone so that the answer starts at 0 instead of jumping.
      // With a dead zone of 0.2, -0.6 becomes -(0.6 - 0.2) / 0.8 = -0.5, and full deflection still
      // gives -1.
      result = sign * (magnitude - d) / (1.0f - d);
    }
  }
  return invert ? -result : result;
}

void ZUGamePad::SetMotorSpeeds(float left, float right) {
  m_leftMotor = left < 0.0f ? 0.0f : left > 1.0f ? 1.0f : left;
  m_rightMotor = right < 0.0f ? 0.0f : right > 1.0f ? 1.0f : right;
}

ZUGamePad* Gamepad_Get(int device) {
  if (device < 0 || device >= ZUGamePad::msGamePadCount) return nullptr;
  return ZUGamePad::ms_ppGamePads[device];
}

bool Gamepad_SetButtonThreshold(int device, float value) {
  ZUGamePad* pad = Gamepad_Get(device);
  if (!pad) return false;
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. The
  // pad is looked up first, so a missing pad shows no error.
  if (!(value >= 0.0f && value <= 1.0f)) {
    Error_Show_Action("Button threshold is outside the accepted range", false);
    return false;
  }
  pad->m_buttonThreshold = value;
  return true;
}

bool Gamepad_SetAxisDeadzone(int device, float value) {
  ZUGamePad* pad = Gamepad_Get(device);
  if (!pad) return false;
  if (!(value >= 0.0f && value <= 1.0f)) {
    Error_Show_Action("Axis dead zone is outside the accepted range", false);
    return false;
  }
  pad->m_axisDeadzone = value;
  return true;
}

namespace {

constexpr int kFirstConstant = 0x8000;

bool KnownPad(int device) { return device >= 0 && device < kGamepadSlots && g_PadType[device] != 0; }

}  // namespace

int TranslateIOSGamepadButton(int device, int constant) {
  // Plain codes pass before the pad type is looked at, so they work for a slot of type 0 as well.
  if (constant < kFirstConstant) return constant;
  if (!KnownPad(device)) return -1;
  const bool extended = g_PadType[device] == 2;
  switch (constant) {
    case 32769: return 11;  // gp_face1
    case 32770: return 12;
    case 32771: return 13;
    case 32772: return 14;  // gp_face4
    case 32773: return 15;  // gp_shoulderl
    case 32774: return 16;  // gp_shoulderr
    // Only the extended profile answers these two. The codes are indexes into the pad's buttons,
    // so 22 reads as 0 on a pad with fewer than 23.
    case 32775: return extended ? 21 : -1;  // gp_shoulderlb
    case 32776: return extended ? 22 : -1;  // gp_shoulderrb
    case 32778: return 6;   // gp_start
    case 32781: return 17;  // gp_padu
    case 32782: return 18;
    case 32783: return 19;
    case 32784: return 20;  // gp_padr
    default: return -1;     // gp_select, gp_stickl, gp_stickr and the rest
  }
}

int TranslateIOSGamepadAxis(int device, int constant) {
  if (constant < kFirstConstant) return constant;
  if (!KnownPad(device) || g_PadType[device] != 2) return -1;
  // The four constants are consecutive and map to axes 0 to 3; 32787 gives 2.
  if (constant >= 32785 && constant <= 32788) return constant - 32785;  // gp_axislh .. gp_axisrv
  return -1;
}

void InitGamepadFunctions() {
  InitGamepadBuiltins();
  Gamepad_LoadDatabase();
  GamepadInitM();
}
