// frame_loop.cpp -- one frame per timer tick: pacing, the frames-per-second
// count, the step with its stages in their fixed order, presenting, and the
// room change, restart, end or load requested during the step.
#include "engine/app/frame_loop.h"

#include <cmath>
#include <optional>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/event_passes.h"
#include "engine/app/input_dispatch.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/audio/sound_hardware.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/profiler.h"
#include "engine/core/timing.h"
#include "engine/datafile/game_header.h"
#include "engine/debugger/debug_server.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_reset.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/window_bridge.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/net/socket_pool.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/window_system.h"
#include "engine/object/collision.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/room/saved_game.h"
#include "engine/room/virtual_key_draw.h"
#include "engine/services/platform_steps.h"
#include "engine/store/store_client.h"

void (*g_FrameLoopDrawRoom)() = Draw_Room;

namespace {

constexpr int kDefaultRate = 60;

// A room's speed, corrected to 1 in the room itself when 0 or less.
int RoomSpeed(CRoom* room) {
  if (room->m_speed <= 0) room->m_speed = 1;
  return room->m_speed;
}

// Runs one stage's deferred changes; true when the step must end because a
// room change is pending.
inline bool ApplyAndCheck() {
  UpdateActiveLists();
  return New_Room != ROOM_NONE;
}


void ResetFrameClocks() {
  int64_t now = Timing_Time();
  lasttime = now;
  lastfpstime = now;
  Fps = 0;
  newfps = 0;
}

void PrintStartBanner() {
  init_csol->Output("**********************************.\n");
  init_csol->Output("Entering main loop.\n");
  init_csol->Output("**********************************.\n");
  MemoryManager::DumpMemory("Current Memory Stats");
}

// Carries out the room change, restart, end or load the step asked for;
// false when the loop stops.
bool ActOnNewRoom() {
  switch (New_Room) {
    case ROOM_NONE:
      return true;
    case ROOM_ENDGAME:
    case ROOM_ABORT:
      Run_Running = false;
      return false;
    case ROOM_LOADGAME:
      LoadGame();
      return true;
    case ROOM_RESTART:
      Run_EndGame();
      ZUGamePad::GamePadRestart();
      if (!StartGame()) {
        Run_Running = false;
        return false;
      }
      return true;
    default:
      if (New_Room >= 0) {
        SwitchRoom(New_Room);
      } else {
        // Not a code of the table: nothing to carry out.
        rel_csol->Output("Unknown room change %d ignored\n", New_Room);
        New_Room = ROOM_NONE;
      }
      return true;
  }
}

}  // namespace

FramePacing FrameLoop_Pace(int rate, int64_t elapsed, bool noSleep, bool allowMatch, double refresh, int sync,
                           bool forceSleep, bool roomSpeedSync, int currentInterval) {
  FramePacing p{0, currentInterval};
  if (rate < 1) rate = 1;  // a rate below one frame per second would divide by zero
  if (!noSleep) {
    float s = 1000000.0f / static_cast<float>(rate) - static_cast<float>(elapsed);
    if (s < 0) s = 0;
    s = std::trunc(s);
    if (s > 1000000.0f) s = 1000000.0f;
    p.sleep = static_cast<int64_t>(s);
  }
  if (!roomSpeedSync) return p;
  if (!forceSleep) {
    p.syncInterval = sync;
    if (allowMatch) {
      double r = refresh / rate;
      double n = std::floor(r);
      double f = r - n;
      if (1 - f < f) {
        n = std::ceil(r);
        f = 1 - f;
      }
      if (f < 0.1 && n <= 4) {
        p.syncInterval = static_cast<int>(n) > sync ? static_cast<int>(n) : sync;
        p.sleep = 0;  // the presenter's vertical-blank wait paces the game
      }
    }
  }
  return p;
}

int FrameLoop_Rate() {
  if (g_isVireo) return g_GameTimer.m_FrameRate > 0 ? static_cast<int>(g_GameTimer.GetFPS()) : kDefaultRate;
  return Run_Room ? RoomSpeed(Run_Room) : kDefaultRate;
}

namespace {
int MainLoop_ProcessFrame(bool* serveDebugger);
}  // namespace

// The debugger is served after the profiler's frame has ended, so the frame
// it sends is a whole one.
int MainLoop_Process() {
  Memory_Tick();
  g_Profiler.BeginFrame();
  bool serveDebugger = false;
  int rate = MainLoop_ProcessFrame(&serveDebugger);
  g_Profiler.EndFrame();
  if (serveDebugger) TickDebugger();
  return rate;
}

namespace {
int MainLoop_ProcessFrame(bool* serveDebugger) {
  curtime = Timing_Time();
  if (curtime < lasttime) lasttime = curtime;  // the clock went back

  int rate;
  bool allowMatch = true;
  bool noSleep = false;
  if (g_isVireo) {
    g_GameTimer.Update();
    if (g_GameTimer.m_FrameRate > 0) {
      rate = static_cast<int>(g_GameTimer.GetFPS());
    } else {
      rate = kDefaultRate;
      allowMatch = false;
      noSleep = true;
    }
  } else {
    rate = Run_Room ? RoomSpeed(Run_Room) : kDefaultRate;
  }
  g_RoomSpeed = rate;
  diff = curtime - lasttime;
  if (g_bProfile) diff -= g_ProfileCodeTime;  // the profiler's own time is not the game's

  FramePacing pacing = FrameLoop_Pace(rate, diff, noSleep, allowMatch, g_DisplayRefresh, g_Sync ? 1 : 0,
                                      g_ForceSleepTiming, g_bRoomSpeedSync, g_SyncInterval);
  g_SyncInterval = pacing.syncInterval;
  slp = pacing.sleep;
  if (g_bRoomSpeedSync && slp > 0) {
    ProfileScope wait(PROFILE_KIND_TAG, PROFILE_TAG_ROOM_SPEED_SYNC);
    Timing_Wait(slp);
  }

  int64_t now = Timing_Time();
  lasttime = now;
  if (lastfpstime > now) lastfpstime = now;
  if (now / 1000000 > lastfpstime / 1000000) {
    Fps = newfps;
    newfps = 1;
    lastfpstime = now;
  } else {
    ++newfps;
  }

  Sound_FrameTick();

  if (!Run_Paused) {
    if (g_DoReset >= 2) {
      FrameLoop_ResetDevice(false);
      --g_DoReset;
    } else if (g_DoReset == 1) {
      FrameLoop_ResetDevice(true);
      g_DoReset = 0;
    }
    GR_D3D_Start_Frame();
    if (g_bProfile) g_Profiler.BeginStep();
    DoAStep();
    if (g_bProfile) g_Profiler.EndStep();
    IO_Render();
    // The shell presents a flipped frame at the end of its tick; finishing
    // the frame here must not present it a second time.
    GR_D3D_Finish_Frame(false);
    if (New_Room < 0 && Draw_Automatic) Graphics::Flip();

    if (g_pExecuteGame) {  // a relaunch of another game file is pending
      New_Room = ROOM_ABORT;
      Run_Running = false;
      return kDefaultRate;
    }
    if (!ActOnNewRoom()) return kDefaultRate;
  }
  *serveDebugger = true;
  return FrameLoop_Rate();
}
}  // namespace

void DoAStep() {
  int64_t now = Timing_Time();
  g_OSL_DeltaTime = now - g_OSL_LastTime;
  g_OSL_LastTime = now;

  // The stages are timed for the debug overlay's bars only while it shows
  // them (PerfStage); otherwise they read no clock. A block left open by a
  // room change that ends the step closes on the way out.
  std::optional<PerfStage> stage;
  stage.emplace(0xFF808080u, "Garbage Collector");
  MarkAndSweep(nullptr);
  stage.reset();
  if (g_GraphicsInitialised) g_States.Force();  // without a device there is nothing to resend
  Check_LoadGameState();
  stage.emplace(0xFF00FF00u, "IO&Kopa");
  IO_Start_Step();
  UpdateKopaFunctions();
  stage.reset();

  stage.emplace(0xFF0000FFu, "Update");
  CRoom* room = Run_Room;
  if (g_DoResizeEvent) {
    g_DoResizeEvent = false;
    if (room) room->RemoveMarked();
    Perform_Event_All(EVENT_DRAW, DRAW_RESIZE);
    if (room) room->RemoveMarked();
  }

  // The first instance is taken after the resize event's removals, so that
  // it cannot be one of the instances they deleted.
  bool anyTimeline = false;
  bool anyPath = false;
  if (room) {
    for (CInstance* inst = room->m_Active.first; inst;) {
      CInstance* next = inst->m_pNext;
      inst->m_xprevious = inst->m_x;
      inst->m_yprevious = inst->m_y;
      inst->m_pathPositionPrevious = inst->m_pathPosition;
      Instance_Animate(inst);
      anyTimeline |= inst->m_timelineRunning;
      anyPath |= inst->m_pathIndex >= 0;
      inst = next;
    }
    room->UpdateLayers();
  }

  HandleStep(STEP_BEGIN);
  if (ApplyAndCheck()) return;
  ProcessNetworking();
  if (ApplyAndCheck()) return;
  StoreClient_Process();
  if (anyTimeline) HandleTimeLine();
  if (ApplyAndCheck()) return;
  {
    ProfileScope alarms(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_ALARM);
    HandleAlarm();
  }
  if (ApplyAndCheck()) return;
  HandleKeyboard();
  if (ApplyAndCheck()) return;
  HandleJoystick();
  if (ApplyAndCheck()) return;
  HandleMouse();
  if (ApplyAndCheck()) return;
  HandleStep(STEP_NORMAL);
  if (ApplyAndCheck()) return;
  bool physicsStepped = HandleInstanceMovement(anyPath);
  if (ApplyAndCheck()) return;
  HandleOther();
  if (ApplyAndCheck()) return;
  HandleAsyncEvents();
  if (ApplyAndCheck()) return;
  if (!physicsStepped) {
    HandleCollision();
    if (ApplyAndCheck()) return;
  }
  HandleStep(STEP_END);
  if (ApplyAndCheck()) return;
  ParticleSystem_UpdateAll();
  stage.reset();

  stage.emplace(0xFF00FFFFu, "Draw");
  room = Run_Room;
  if (room) room->RemoveMarked();
  if (Draw_Automatic) {
    if (g_FrameLoopDrawRoom) g_FrameLoopDrawRoom();
    else DrawEventPasses();
    UpdateActiveLists();
  }
  stage.reset();
  stage.emplace(0xFF008080u, "Scroll");
  if (Run_Room) Run_Room->ScrollBackground();
  UpdateActiveLists();
  ++Cursor_Subimage;
}

bool HandleInstanceMovement(bool anyPath) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_INSTANCE_MOVEMENT);
  CRoom* room = Run_Room;
  if (!room) return false;
  if (Physics_Step(room, FrameLoop_Rate(), anyPath)) return true;
  int64_t taken = CInstance::ms_CurrentCreateCounter++;
  for (CInstance* inst = room->m_Active.first; inst;) {
    CInstance* next = inst->m_pNext;
    inst->Adapt_Speed();
    if (inst->Adapt_Path() && inst->m_createCounter <= taken)
      Perform_Event(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
    inst->SetPosition(inst->m_x + inst->m_hspeed, inst->m_y + inst->m_vspeed);
    inst = next;
  }
  return false;
}

void MainLoop_Init() {
  ResetFrameClocks();
  PrintStartBanner();
  g_OSL_LastTime = Timing_Time();
}

void Run_Start() {
  // The profiler starts with the main loop (not under the debugger's run).
  if (!DebugMode && !g_Profiler.m_ready) g_Profiler.Init(g_ProfileDumpFileName, g_ProfileDumpInterval);
  if (!Run_Running) {
    Run_Running = true;
    if (!StartGame()) {
      // The game did not start (its extensions failed): nothing runs.
      Run_Running = false;
      return;
    }
  }
  Run_Running = true;
  Run_Paused = false;
  ResetFrameClocks();
  ProcessMessages();
  PrintStartBanner();
  g_OSL_LastTime = Timing_Time();
  // Held until the debugger connects (its tick lets the game go on).
  if (g_bWaitForDebuggerConnect) {
    Run_Paused = true;
    rel_csol->Output("...Waiting for debugger to connect...\n");
  }
}

void Run_Stop() {
  Run_Running = false;
  Run_Paused = false;
  if (!DebugMode) {
    Run_EndGame();
    Terminate();
  }
}

void Run_Pause() { Run_Paused = true; }

void Run_Step() {
  if (Run_Running && Run_Paused) SingleStep();
}

void FrameLoop_ResetDevice(bool full) {
  if (!(g_InitialScreenFlags & 0x80)) {
    // The game may not switch: the window keeps its mode, and
    // window_get_fullscreen answers that mode, not the one asked for.
    if (full) {
      wind_fullscreen = g_WindowSystem.isFullScreen != nullptr && g_WindowSystem.isFullScreen();
      GLView_SetWaitForVBlank(g_Sync);
    }
    return;
  }
  if (full) {
    GR_D3D_Reset();
  } else {
    GR_D3D_PartialReset();
  }
}

void SingleStep() {
  ProcessMessages();
  DoAStep();
  if (New_Room == ROOM_NONE && Draw_Automatic) {
    GR_D3D_Finish_Frame(false);
    Graphics::Flip();
    GR_D3D_Start_Frame();
  }
  ActOnNewRoom();
  ProcessMessages();
}

void Run_ResizeEvent(int, int) { g_DoResizeEvent = true; }

void INITIALIZE_Main() {
  g_InstanceChangeArray.Clear();
  g_InstanceChangeDepth.Clear();
}
