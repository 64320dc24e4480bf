// module_seams.cpp -- wiring of the seams no module's own install serves.
#include "engine/app/module_seams.h"

#include "engine/app/frame_loop_globals.h"
#include "engine/app/game_header.h"
#include "engine/app/game_options.h"
#include "engine/draw/debug_overlay.h"
#include "engine/draw/display_builtins.h"
#include "engine/gfx/window_view.h"
#include "engine/object/interaction_builtins.h"
#include "engine/platform/window_system.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

void GameVersion(int* major, int* minor) {
  *major = g_GameVersionMajor;
  *minor = g_GameVersionMinor;
}

// The overlay's pointer space: view 0's port when views are on and view 0
// is visible, else the room; without a room the device size stays.
void PointerSpace(int* width, int* height) {
  CRoom* room = Run_Room;
  if (!room) return;
  if (room->m_enableViews && room->m_views[0].visible) {
    *width = room->m_views[0].wport;
    *height = room->m_views[0].hport;
  } else {
    *width = room->m_width;
    *height = room->m_height;
  }
}

void SetWindowRectangle(int x, int y, int w, int h) {
  g_WindowSystem.setPosition(x, y);
  g_WindowSystem.setContentSize(w, h);
}

}  // namespace

void ModuleSeams_Install() {
  g_InteractionHooks.currentScore = [] { return Score; };
  g_DisplayBuiltinHooks.currentView = [] { return Current_View; };
  g_DebugOverlayHooks.gamePaused = [] { return Run_Paused; };
  g_DebugOverlayHooks.gameName = []() -> const char* { return g_pGameProjectName; };
  g_DebugOverlayHooks.gameVersion = GameVersion;
  g_DebugOverlayHooks.pointerSpace = PointerSpace;
  g_GameOptionsHooks.windowColour = GR_Window_Set_Color;
  g_GameOptionsHooks.fileVersion = [] { return g_wadVersion; };
  g_WindowViewHooks.ideVersion = [] { return g_IDE_Version; };
  g_WindowViewHooks.setRectangle = SetWindowRectangle;
}
