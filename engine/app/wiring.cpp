// wiring.cpp -- the one ordered wiring list of start-up: each module's own
// install, in layer order from the bottom up, then the seams only the shell
// can fill because the caller sits in a lower layer than the function.
#include "engine/app/wiring.h"

#include <iterator>

#include "engine/app/app_delegate.h"
#include "engine/app/dialog_presenter.h"
#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/input_dispatch.h"
#include "engine/app/message_window.h"
#include "engine/app/message_window_dialogs.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sound_hardware.h"
#include "engine/audio/voice_gain.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/platform_builtins.h"
#include "engine/builtins/variables_game.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/profiler.h"
#include "engine/core/resource_table.h"
#include "engine/core/script.h"
#include "engine/core/timing.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_family.h"
#include "engine/data/http_builtins.h"
#include "engine/data/load_save.h"
#include "engine/data/secure_map.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/datafile/rom_disk.h"
#include "engine/debugger/debug_server.h"
#include "engine/debugger/debug_state.h"
#include "engine/draw/display_builtins.h"
#include "engine/draw/resource_builtins.h"
#include "engine/extensions/extension_packages.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device_reset.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/net/socket_pool.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/path.h"
#include "engine/object/timeline.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/window_system.h"
#include "engine/room/background_table.h"
#include "engine/object/collision.h"
#include "engine/room/deferred_changes.h"
#include "engine/room/instance_commands_place.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/room/virtual_key_draw.h"
#include "engine/script/js_global.h"
#include "engine/script/script_layer.h"
#include "engine/services/platform_steps.h"
#include "engine/services/player_run.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/text.h"
#include "engine/store/store_client.h"
#include "engine/vm/vm.h"

namespace {

// The interpreter's extension calls (function id - 500000) go to the
// extension packages; an id the packages declare exists even when its
// symbol was not found (its calls then leave the result undefined).
class PackageExtensions : public VMExtensions {
 public:
  bool Exists(int id) const override {
    return Extension_CallKind(id) == 0 || Extension_Function_GetName(id) != nullptr;
  }
  void Call(int id, int argc, RValue* args, RValue* result) override {
    Extension_Call_DLL_Function(id, argc, args, result);
  }
};
PackageExtensions g_packageExtensions;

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

// The overlay's font: the built-in glyph sheet; the default text font draws
// from the same texture. The overlay asks when it has no font, at the
// device's start: a device started anew has freed the previous sheet with
// its texture table, so the sheet is made again.
int LoadDebugFont() {
  g_pDebugFont = RomDisk::LoadTexture(kRomDiskDebugFont);
  return g_pDebugFont ? GR_Texture_Add(g_pDebugFont, 256, 128) : -1;
}

// Frames a second of skeleton animations: the game timer's in
// second-generation data, else the room speed (30 without a room).
int SkeletonFramesPerSecond() {
  if (g_isVireo) return static_cast<int>(g_GameTimer.GetFPS());
  return Run_Room != nullptr ? Run_Room->m_speed : 30;
}

// Each kind of resource, once: its place in the constant lookup (resource
// names come before the named constants; the older sound system finds the
// sounds, the audio engine its assets) and in the script layer's
// resource-name object, with its find, count and names.
constexpr ResourceKindRow kResourceKinds[] = {
    {CONSTANT_RESOURCE_OBJECT, JS_RESOURCE_OBJECT, Object_Find, [] { return g_ObjectNumber; },
     ResourceTable_NameIfExists<Object_Exists, Object_Name>},
    {CONSTANT_RESOURCE_SPRITE, JS_RESOURCE_SPRITE, Sprite_Find, Sprite_Number,
     ResourceTable_NameIfExists<Sprite_Exists, Sprite_Name>},
    {CONSTANT_RESOURCE_SOUND, JS_RESOURCE_SOUND, Sound_Find, Sound_Number,
     ResourceTable_NameIfExists<Sound_Exists, Sound_Name>},
    {CONSTANT_RESOURCE_AUDIO, JS_RESOURCE_AUDIO, Audio_Find, Audio_Number,
     ResourceTable_NameIfExists<Audio_Exists, Audio_Name>},
    {CONSTANT_RESOURCE_BACKGROUND, JS_RESOURCE_BACKGROUND, Background_Find, Background_Number,
     ResourceTable_NameIfExists<Background_Exists, Background_Name>},
    {CONSTANT_RESOURCE_PATH, JS_RESOURCE_PATH, Path_Find, Path_Number, ResourceTable_NameIfExists<Path_Exists, Path_Name>},
    {CONSTANT_RESOURCE_FONT, JS_RESOURCE_FONT, Font_Find, Font_Number, ResourceTable_NameIfExists<Font_Exists, Font_Name>},
    {CONSTANT_RESOURCE_TIMELINE, JS_RESOURCE_TIMELINE, TimeLine_Find, TimeLine_Number,
     ResourceTable_NameIfExists<TimeLine_Exists, TimeLine_Name>},
    {CONSTANT_RESOURCE_SCRIPT, JS_RESOURCE_SCRIPT, Script_Find, Script_Number,
     ResourceTable_NameIfExists<Script_Exists, Script_Name>},
    {CONSTANT_RESOURCE_ROOM, JS_RESOURCE_ROOM, Room_Find, Room_Number, ResourceTable_NameIfExists<Room_Exists, Room_Name>},
    {CONSTANT_RESOURCE_SHADER, JS_RESOURCE_SHADER, Shader_Find, [] { return g_Shaders.Number(); },
     [](int i) { return g_Shaders.NameOrNull(i); }},
};

// Whether every kind has its one row in both lists.
constexpr bool EveryKindOnce() {
  bool constant[CONSTANT_RESOURCE_COUNT] = {}, script[JS_RESOURCE_KIND_COUNT] = {};
  for (const ResourceKindRow& row : kResourceKinds) {
    if (row.constantKind < 0 || row.constantKind >= CONSTANT_RESOURCE_COUNT || constant[row.constantKind]) return false;
    if (row.scriptKind < 0 || row.scriptKind >= JS_RESOURCE_KIND_COUNT || script[row.scriptKind]) return false;
    constant[row.constantKind] = script[row.scriptKind] = true;
  }
  return std::size(kResourceKinds) == CONSTANT_RESOURCE_COUNT && std::size(kResourceKinds) == JS_RESOURCE_KIND_COUNT;
}
static_assert(EveryKindOnce(), "one row for each resource kind, in both lists");

// The constant lookup's finders and the script layer's names, read from
// the rows.
void InstallResourceKinds() {
  for (const ResourceKindRow& row : kResourceKinds) {
    g_ConstantResourceFind[row.constantKind] = row.find;
    g_JSResourceNames[row.scriptKind] = {row.count, row.nameIfExists};
  }
}

}  // namespace

// The shell's own seams: hooks of lower layers filled with functions of
// higher modules, which only the shell may name together.
static void WireShellSeams() {
  InstallResourceKinds();
  g_InteractionHooks.showMessage = Message_ShowMessage;
  g_InteractionHooks.setMessageBackground = Message_SetBackground;
  g_InteractionHooks.setMessageButtonSprite = Message_SetButtonSprite;
  g_InteractionHooks.pumpModalEvents = Message_PumpModalEvents;
  g_DebugOverlayHooks.gamePaused = [] { return Run_Paused; };
  g_SkeletonHooks.performEvent = [](CInstance* i, int subtype) { Perform_Event(i, i, EVENT_OTHER, subtype); };
  g_SkeletonHooks.setEventData = [](int map) { g_EventDataMap = map; };
  g_SkeletonHooks.framesPerSecond = SkeletonFramesPerSecond;
  g_SkeletonHooks.instanceState = [](CInstance* i) { return i->SkeletonAnimation(); };
  g_DebugOverlayHooks.pointerSpace = PointerSpace;
  g_DebugOverlayHooks.loadDebugFont = LoadDebugFont;
  g_GameOptionsHooks.windowColour = GR_Window_Set_Color;
  g_GameOptionsHooks.drawColour = QXOSL_draw_set_colour;
  g_WindowBridgeHooks.updateRoomSize = AppDelegate_UpdateRoomSize;
  g_DeviceResetHooks.graphicsReset = GraphicsResetM;
  g_GLViewHooks.waitForVBlank = WaitForVBlank;
  g_pAudioRoomSpeed = [] { return Run_Room ? Run_Room->m_speed : 30; };
  // Networking: the event maps the data-structure sweep frees.
  g_pfnDsForgetEventMaps = Network_ForgetEventMap;
  // Extension packages: the calls by id.
  g_ExtensionCallHooks.callKind = Extension_CallKind;
  g_ExtensionCallHooks.dllCall = [](int id, int argc, RValue* args, RValue* result) {
    Extension_Call_DLL_Function(id, argc, args, result);
  };
  VM_SetExtensions(&g_packageExtensions);
  // Platform services: the relaunch request (the constants:
  // Wiring_InstallInitialiserSeams).
  g_PlayerLaunchHooks.request = RequestPlayerRun;
  g_PlayerLaunchHooks.restarted = [] { return !g_FirstRun; };
  g_PlayerLaunchHooks.setDebugMode = SetDebugMode;
  // Profiler: the report's platform and game names, the dump file's save-area name.
  g_ProfilerHooks.platformCode = Kopa_GetPlatform_DoWork;
  g_ProfilerHooks.gameName = [] { return static_cast<const char*>(g_pGameDisplayName); };
  g_ProfilerHooks.saveFileName = LoadSave::_GetSaveFileName;
  // Remote debugger: the console text and the tags it collects, the message
  // pump of its loop and the first room after the wait for it.
  g_pDebugBufferOutput = Debug_BufferOutput;
  g_pDebugAddTag = Debug_AddEngineTag;
  g_DebuggerHooks.processMessages = ProcessMessages;
  g_DebuggerHooks.startRoom = StartRoom;
}

void Wiring_InstallInitialiserSeams() {
  g_ConstantHooks.platformServiceConstants = InitKopaFunctionConstants;
}

void Wiring_Install() {
  Wiring_InstallInitialiserSeams();
  // script: conversions, calls and accessors of script objects.
  ScriptLayer_Install();
  // input: the window view's key map, the error path's input clear.
  Input_Install();
  // audio: the older sound system's chunk readers, prepare step and overlay
  // view; the debug overlay's audio view.
  OldSound_Install();
  SoundHardware_Install();
  // object: the objects' chunk reader and prepare step, the error context,
  // the instances as the collector's roots.
  Object_Register();
  // vm: the interpreter behind the code entries and errors; the script
  // layer's view of its runs and frames, for exceptions.
  VM_Install();
  VM_InstallExceptionHooks();
  // room: the running room as cameras and views read it, the collision
  // world, the layers' activation, the room frame.
  Room_Install();
  CLayerManager::InstallRoomHooks();
  RoomFrame_Install();
  // particles: the particle drawing in the room's depth walk.
  PartDraw_Install();
  // physics: the room's physics world and bodies.
  Physics_Install();
  // debugger: its side of the debugger connections.
  Debugger_Install();
  // draw: a refilled sprite marks the instances that show it.
  ResourceSprites_Install();
  // app: the error window, the chunk readers and link binding, room
  // switching, the frame loop, the dialogs, then the shell's own seams.
  ErrorWindow_Install();
  GameChunks_Install();
  RoomSwitch_Install();
  DialogPresenter_Install();
  WireShellSeams();
}
