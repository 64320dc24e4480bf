// platform_input_builtins.cpp -- on-screen virtual keys, per-device mouse
// queries, tilt and keypad, the display's dots per inch, the GUI layer's
// size and the application-surface switches.
#include <cmath>

#include "engine/builtins/platform_builtins.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/os_services.h"
#include "engine/room/gui_view.h"
#include "engine/room/room_frame.h"
#include "engine/room/run_state.h"

namespace {

inline bool IsDevice(int device) { return device >= 0 && device < kMouseDevices; }

// The virtual key slot of a script handle, or null after the handle error.
SVirtualKeyDef* KeyOfHandle(RValue* args) {
  int handle = QXGetInt32(args, 0);
  if (handle < 1 || handle > g_NumSoftwareKeys || !g_pVirtualKeys) {
    Error_Show_Action("Illegal virtual key handle", false);
    return nullptr;
  }
  return &g_pVirtualKeys[handle - 1];
}

enum class ButtonCheck { kDown, kPressed, kReleased };

bool ButtonState(ButtonCheck check, int button, int device) {
  switch (check) {
    case ButtonCheck::kDown: return IO_Button_Down(button, device);
    case ButtonCheck::kPressed: return IO_Button_Pressed(button, device);
    default: return IO_Button_Released(button, device);
  }
}

// The mouse_check_button rule for one device: -1 any button, 0 none, 1-3
// that button. Devices outside 0-9 answer 0.
void CheckButton(RValue& result, RValue* args, ButtonCheck check) {
  int device = QXGetInt32(args, 0);
  int button = QXGetInt32(args, 1);
  bool on = false;
  if (IsDevice(device)) {
    if (button == -1 || button == 0) {
      bool any = false;
      for (int b = 1; b <= kMouseButtons; ++b) any = any || ButtonState(check, b, device);
      on = button == -1 ? any : !any;
    } else {
      on = ButtonState(check, button, device);
    }
  }
  RValue_SetReal(&result, on ? 1.0 : 0.0);
}

void RebuildGuiWhenDrawing() {
  if (g_InGUI_Zone) Calc_GUI_Scale();
}

}  // namespace

int GetRawMouseX(int device) { return IsDevice(device) ? g_MousePosX[device] : 0; }
int GetRawMouseY(int device) { return IsDevice(device) ? g_MousePosY[device] : 0; }

void ConvertRawToGUI(float x, float y, float* guiX, float* guiY) {
  const float* m = g_ScreenToGUITransform;
  *guiX = x * m[0] + y * m[4] + m[12];
  *guiY = x * m[1] + y * m[5] + m[13];
}

void F_IO_AddVirtualKey(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, -1);
  SVirtualKeyDef* key = AllocateVirtualKey();
  if (!key) return;
  key->x = QXGetInt32(args, 0);
  key->y = QXGetInt32(args, 1);
  key->w = QXGetInt32(args, 2);
  key->h = QXGetInt32(args, 3);
  key->right = VirtualKeyEdge(key->x, key->w);
  key->bottom = VirtualKeyEdge(key->y, key->h);
  key->key = QXGetInt32(args, 4);
  key->u = key->v = key->button = 0;
  key->flags = 1;
  RValue_SetReal(&result, key->id + 1);
}

void F_IO_DeleteVirtualKey(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (SVirtualKeyDef* key = KeyOfHandle(args)) FreeVirtualKey(key);
}
void F_IO_ShowVirtualKey(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (SVirtualKeyDef* key = KeyOfHandle(args)) key->flags |= 2;
}
void F_IO_HideVirtualKey(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (SVirtualKeyDef* key = KeyOfHandle(args)) key->flags &= static_cast<uint16_t>(~2u);
}

void F_Kopa_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CheckButton(result, args, ButtonCheck::kDown);
}
void F_Kopa_MouseCheckButtonPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CheckButton(result, args, ButtonCheck::kPressed);
}
void F_Kopa_MouseCheckButtonReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CheckButton(result, args, ButtonCheck::kReleased);
}

void F_Kopa_MouseX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int device = QXGetInt32(args, 0);
  RValue_SetReal(&result, GR_Window_Views_Mouse_Get_X(device));
}
void F_Kopa_MouseY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int device = QXGetInt32(args, 0);
  RValue_SetReal(&result, GR_Window_Views_Mouse_Get_Y(device));
}
void F_Kopa_MouseXRaw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, GetRawMouseX(QXGetInt32(args, 0)));
}
void F_Kopa_MouseYRaw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(&result, GetRawMouseY(QXGetInt32(args, 0)));
}

namespace {

// The to_gui built-ins: the floor of the device's GUI position; devices
// outside 0-9 leave the result undefined.
void DeviceToGui(RValue& result, RValue* args, bool vertical) {
  int device = QXGetInt32(args, 0);
  if (!IsDevice(device)) return;
  float gx = 0, gy = 0;
  ConvertRawToGUI(static_cast<float>(g_MousePosX[device]), static_cast<float>(g_MousePosY[device]), &gx, &gy);
  RValue_SetReal(&result, std::floor(vertical ? gy : gx));
}

}  // namespace

void F_MouseXToGUI(RValue& result, CInstance*, CInstance*, int, RValue* args) { DeviceToGui(result, args, false); }
void F_MouseYToGUI(RValue& result, CInstance*, CInstance*, int, RValue* args) { DeviceToGui(result, args, true); }

void F_Kopa_GetTiltX(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, g_AccelX); }
void F_Kopa_GetTiltY(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, g_AccelY); }
void F_Kopa_GetTiltZ(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, g_AccelZ); }
void F_Kopa_IsKeypadOpen(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_fKeypadOpen ? 1 : 0);
}

void F_Kopa_GetDPIX(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, Os().DpiX()); }
void F_Kopa_GetDPIY(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, Os().DpiY()); }

void F_Kopa_SetGUISize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  g_GUI_Width = QXGetInt32(args, 0);
  g_GUI_Height = QXGetInt32(args, 1);
  g_GUI_Maximise = false;
  g_GUI_Xoffset = g_GUI_Yoffset = kNoGUIOffset;
  g_GUI_X_Scale = g_GUI_Y_Scale = 1;
  RebuildGuiWhenDrawing();
  RValue_SetReal(&result, 0);
}

void F_Kopa_SetGUIMaximise(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  g_GUI_Maximise = true;
  g_GUI_Width = g_GUI_Height = -1;
  g_GUI_Xoffset = g_GUI_Yoffset = kNoGUIOffset;
  g_GUI_X_Scale = g_GUI_Y_Scale = 1;
  if (argc > 0) g_GUI_X_Scale = QXGetFloat(args, 0);
  if (argc > 1) g_GUI_Y_Scale = QXGetFloat(args, 1);
  if (argc > 2) g_GUI_Xoffset = QXGetFloat(args, 2);
  if (argc > 3) g_GUI_Yoffset = QXGetFloat(args, 3);
  RebuildGuiWhenDrawing();
}

void F_Kopa_GetGUIWidth(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_GUI_Width >= 0 ? g_GUI_Width : g_DisplayWidth);
}
void F_Kopa_GetGUIHeight(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_GUI_Height >= 0 ? g_GUI_Height : g_DisplayHeight);
}

void F_AppSurfaceEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (g_AppSurfaceEnabled) {
    g_OldApplicationWidth = g_ApplicationWidth;
    g_OldApplicationHeight = g_ApplicationHeight;
  }
  g_AppSurfaceEnabled = QXGetReal(args, 0) > 0.5;
}
void F_AppSurfaceIsEnabled(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_AppSurfaceEnabled ? 1 : 0);
}
void F_OSLApplicationSurfaceDrawEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  g_Application_Surface_Autodraw = QXGetReal(args, 0) > 0.5;
}
void F_ApplicationGetPos(RValue& result, CInstance*, CInstance*, int, RValue*) {
  int l = 0, t = 0, r = 0, b = 0;
  Get_FullScreenOffset(l, t, r, b);
  CreateArray(&result, 4, static_cast<double>(l), static_cast<double>(t), static_cast<double>(r),
              static_cast<double>(b));
}
