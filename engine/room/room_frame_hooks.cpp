// room_frame_hooks.cpp -- how the lower layers reach the room frame: the surface stack restores the default
// camera and the GUI view, the window views read the display scale and the
// keep-aspect option, and cameras follow instances and run their scripts.
#include "engine/core/collector.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/window_view.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/room/default_camera.h"
#include "engine/room/gui_view.h"
#include "engine/room/room_frame.h"
#include "engine/sprite/sprite.h"

namespace {

bool InGUIZone() { return g_InGUI_Zone; }
void DisplayScale(float* x, float* y) {
  *x = g_DisplayScaleX;
  *y = g_DisplayScaleY;
}
bool KeepAspect() { return g_KeepAspectRatio; }

CInstance* NewCameraScriptInstance() { return new CInstance(0, 0, 0, -1, false); }
void DeleteCameraScriptInstance(CInstance* instance) { delete instance; }

void RunCameraScript(int script, int cameraId, CInstance* self) {
  CInstance* as = self != nullptr ? self : reinterpret_cast<CInstance*>(g_pGlobal);
  int object = Current_Object;
  Current_Object = cameraId;
  RValue result;
  RValue_SetReal(&result, 0);
  Script_Perform(script, as, as, 0, &result, nullptr);
  FREE_RValue(&result);
  Current_Object = object;
}

}  // namespace

void RoomFrame_Reset() {
  g_DisplayScaleX = g_DisplayScaleY = 1;
  GUIView_Reset();
  g_InGUI_Zone = false;
}

void RoomFrame_Install() {
  g_RoomDrawHooks.updateDefaultCamera = UpdateDefaultCamera;
  g_RoomDrawHooks.inGUIZone = InGUIZone;
  g_RoomDrawHooks.setGuiView = SetGuiView;
  g_RoomDrawHooks.ignoreCull = &CSprite::ms_ignoreCull;
  g_WindowViewHooks.displayScale = DisplayScale;
  g_WindowViewHooks.keepAspectRatio = KeepAspect;
  g_CameraHooks.followTarget = RoomFrame_FollowTarget;
  g_CameraHooks.runScript = RunCameraScript;
  g_CameraHooks.createScriptInstance = NewCameraScriptInstance;
  g_CameraHooks.deleteScriptInstance = DeleteCameraScriptInstance;
}
