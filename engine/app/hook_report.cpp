// hook_report.cpp -- every hook start-up wires, read after the start-up:
// each entry of every hook table (a struct of function pointers with one
// global), every single function-pointer hook, the resource finders of the
// named constants and of the script layer's resource names. Each row names
// the file that fills the entry, or why start-up leaves it null; what is
// null shows under "-debugoutput". A new hook gets its row here: a table
// whose rows do not match its entries does not compile, and the report test
// finds every table and single hook the engine's headers declare.
#include "engine/app/hook_report.h"

#include <cstring>

#include "engine/app/app_delegate.h"
#include "engine/app/frame_loop.h"
#include "engine/app/input_dispatch.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/audio/mixer.h"
#include "engine/audio/voice_gain.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/builtins/random_builtins.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/link_record.h"
#include "engine/core/profiler.h"
#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"
#include "engine/core/timing.h"
#include "engine/core/variable_names.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_map.h"
#include "engine/data/http_transport.h"
#include "engine/data/ini_document.h"
#include "engine/data/json_convert.h"
#include "engine/data/secure_map.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/debugger/debug_server.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device_reset.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/view_room.h"
#include "engine/gfx/window_bridge.h"
#include "engine/gfx/window_view.h"
#include "engine/net/server.h"
#include "engine/object/instance_world.h"
#include "engine/object/motion_grid.h"
#include "engine/platform/dialog_file.h"
#include "engine/platform/input_view.h"
#include "engine/platform/message_box.h"
#include "engine/platform/net_sockets.h"
#include "engine/platform/window_system.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/script/js_date.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_for_in.h"
#include "engine/script/js_function.h"
#include "engine/script/js_global.h"
#include "engine/services/achievement_cache.h"
#include "engine/services/player_run.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// The table is constexpr while the hooks are globals filled at run time, so a row can't hold the
// hook's state. It holds a function that looks the state up, and a report shows what is wired at
// the moment it is asked for.
struct HookRow {
  const char* name;
  // Points at a lambda without captures, the only kind that converts to a plain function pointer.
  // It can reach the hook without a capture because the hook is a global.
  bool (*set)();
  // Text for the reader only: no code compares it with the state of the hook. When the wiring
  // moves to another file or a hook is no longer left null, this text has to be changed by hand,
  // since the compiler won't notice.
  const char* filledBy;  // the file that fills it, or "left null: why"
};

// The row's name is built from the source text of the arguments, so HOOK(g_CodeHooks, runBytecode,
// ...) is named "g_CodeHooks.runBytecode". RowsOf relies on that form, table name, dot, entry. The
// lambda names the real member, so a renamed or removed entry stops the table from compiling
// instead of leaving a stale row.
#define HOOK(table, entry, file) {#table "." #entry, [] { return table.entry != nullptr; }, file}
// For a hook that is one global pointer. Its name has neither a dot nor a bracket, so none of the
// prefixes counted below can match it and it never disturbs a table's count.
#define SINGLE(global, file) {#global, [] { return global != nullptr; }, file}
// One row for one element of an array of finders. The name shows the kind as it is spelled in the
// source, as in "g_ConstantResourceFind[CONSTANT_RESOURCE_SPRITE]", and the part up to the bracket
// is what the row count below looks for.
#define FINDER(kind, file) \
  {"g_ConstantResourceFind[" #kind "]", [] { return g_ConstantResourceFind[kind] != nullptr; }, file}
// A kind has two pointers, the count and the name, and is set only when both are there. With just
// one of them filled the row reads as not set, so a half-wired kind shows up in the report.
#define NAMES(kind, file)                                                                                    \
  {"g_JSResourceNames[" #kind "]",                                                                           \
   [] { return g_JSResourceNames[kind].count != nullptr && g_JSResourceNames[kind].name != nullptr; }, file}

// The rows are constexpr because the static_asserts below walk them during compilation. Their
// order is also the order of the report. Give each entry exactly one row: the checks count the
// rows of a table and don't look at which entry a row names, so a second row for one entry would
// make up for a row that another entry lacks. An entry that start-up leaves null needs its row
// too, with the reason in place of the file.
constexpr HookRow kHooks[] = {
    // g_AccessorHooks
    HOOK(g_AccessorHooks, get, "engine/script/script_layer.cpp"),
    HOOK(g_AccessorHooks, set, "engine/script/script_layer.cpp"),
    // g_AchievementServiceHooks
    HOOK(g_AchievementServiceHooks, postAchievement,
         "left null: this platform has no online achievement service (the seam stays for one; tests read the posts there)"),
    HOOK(g_AchievementServiceHooks, postScore,
         "left null: this platform has no online achievement service (the seam stays for one; tests read the posts there)"),
    // g_CameraHooks
    HOOK(g_CameraHooks, followTarget, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_CameraHooks, runScript, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_CameraHooks, createScriptInstance, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_CameraHooks, deleteScriptInstance, "engine/room/room_frame_hooks.cpp"),
    // g_CodeHooks: events and timelines (object) and scripts (core) run code
    // entries, and the interpreter sits above object (it runs with blocks over
    // instances), so the one way down to it stays a seam.
    HOOK(g_CodeHooks, runBytecode, "engine/vm/vm_init.cpp"),
    // g_ConstantHooks
    HOOK(g_ConstantHooks, platformServiceConstants, "engine/app/wiring.cpp"),
    // g_DataFileHooks
    HOOK(g_DataFileHooks, applyOptions, "engine/app/game_chunks.cpp"),
    HOOK(g_DataFileHooks, afterHeader, "engine/app/game_chunks.cpp"),
    HOOK(g_DataFileHooks, beforeSecondPass, "engine/app/game_chunks.cpp"),
    HOOK(g_DataFileHooks, afterSecondPass, "engine/app/game_chunks.cpp"),
    HOOK(g_DataFileHooks, showMessage, "left null: the message goes to the log"),
    HOOK(g_DataFileHooks, noGame, "left null: without a game the program exits with status 1 (tests set it)"),
    // g_DebugOverlayHooks
    HOOK(g_DebugOverlayHooks, gamePaused, "engine/app/wiring.cpp"),
    HOOK(g_DebugOverlayHooks, audioDebugDraw, "engine/audio/sound_hardware.cpp"),
    HOOK(g_DebugOverlayHooks, audioSyncDebugDraw, "engine/audio/sound_periphery.cpp"),
    HOOK(g_DebugOverlayHooks, pointerSpace, "engine/app/wiring.cpp"),
    // loadDebugFont stays a seam: the overlay (gfx) could load the font
    // (datafile) itself, but then every device start would load the glyph
    // sheet, in the gfx cases outside the shell too, and shift their textures.
    HOOK(g_DebugOverlayHooks, loadDebugFont, "engine/app/wiring.cpp"),
    // g_DebuggerHooks
    HOOK(g_DebuggerHooks, processMessages, "engine/app/wiring.cpp"),
    HOOK(g_DebuggerHooks, startRoom, "engine/app/wiring.cpp"),
    // g_DeviceResetHooks
    HOOK(g_DeviceResetHooks, graphicsReset, "engine/app/wiring.cpp"),
    // g_ErrorHooks
    HOOK(g_ErrorHooks, currentContext, "engine/object/object_seams.cpp"),
    HOOK(g_ErrorHooks, runningCode, "engine/vm/vm_init.cpp"),
    HOOK(g_ErrorHooks, showWindow, "engine/app/message_window_error.cpp"),
    HOOK(g_ErrorHooks, toDebugger, "engine/app/message_window_error.cpp"),
    HOOK(g_ErrorHooks, gameEnd, "engine/app/room_switch.cpp"),
    HOOK(g_ErrorHooks, clearInput, "engine/input/keyboard_mouse.cpp"),
    HOOK(g_ErrorHooks, setPendingRoom, "engine/app/room_switch.cpp"),
    HOOK(g_ErrorHooks, stopExec, "engine/vm/vm_init.cpp"),
    // g_ExtensionCallHooks
    HOOK(g_ExtensionCallHooks, callKind, "engine/app/wiring.cpp"),
    HOOK(g_ExtensionCallHooks, dllCall, "engine/app/wiring.cpp"),
    HOOK(g_ExtensionCallHooks, extCall, "left null: no script-language extension calls on this platform"),
    // g_FunctionTableHooks
    HOOK(g_FunctionTableHooks, extensionFunctionGetId, "engine/app/game_chunks.cpp"),
    HOOK(g_FunctionTableHooks, extensionGetArguments, "engine/app/game_chunks.cpp"),
    // g_GLViewHooks
    HOOK(g_GLViewHooks, waitForVBlank, "engine/app/wiring.cpp"),
    // g_GameOptionsHooks
    HOOK(g_GameOptionsHooks, windowColour, "engine/app/wiring.cpp"),
    HOOK(g_GameOptionsHooks, drawColour, "engine/app/wiring.cpp"),
    HOOK(g_GameOptionsHooks, initialDrawColour, "engine/app/room_switch.cpp"),
    HOOK(g_GameOptionsHooks, restrictOrientation, "left null: the window has no orientation to restrict"),
    // g_HeaderHooks
    HOOK(g_HeaderHooks, initialiseScriptObjects, "engine/app/game_chunks.cpp"),
    // g_IniFileIO
    HOOK(g_IniFileIO, read, "engine/data/ini_document.cpp"),
    HOOK(g_IniFileIO, write, "engine/data/ini_document.cpp"),
    HOOK(g_IniFileIO, exists, "engine/data/ini_document.cpp"),
    // g_InstanceWorldHooks: what the running world tells the layers above it
    HOOK(g_InstanceWorldHooks, layerActivation,
         "engine/room/layer_runtime.cpp: an instance's layer element belongs to the room's layers, above the instances"),
    HOOK(g_InstanceWorldHooks, destroyPhysicsBody,
         "engine/physics/physics_world.cpp: an instance's body lives in the room's physics world, above the instances"),
    HOOK(g_InstanceWorldHooks, rebuildPhysicsBody,
         "engine/physics/physics_world.cpp: an object change gives the instance the body its new object describes, "
         "in the physics world above the instances"),
    // g_InteractionHooks
    HOOK(g_InteractionHooks, showMessage, "engine/app/wiring.cpp"),
    HOOK(g_InteractionHooks, setMessageBackground, "engine/app/wiring.cpp"),
    HOOK(g_InteractionHooks, setMessageButtonSprite, "engine/app/wiring.cpp"),
    HOOK(g_InteractionHooks, pumpModalEvents, "engine/app/wiring.cpp"),
    // g_JSInterpreterHooks
    HOOK(g_JSInterpreterHooks, currentRun, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, outerRun, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, currentFrame, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, callDepth, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, returnFromFrame, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, frameTries, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, resumeAt, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, uncaught, "engine/vm/vm_exec.cpp"),
    HOOK(g_JSInterpreterHooks, captureScope, "engine/vm/vm_exec.cpp"),
    // g_NetDebuggerHooks
    HOOK(g_NetDebuggerHooks, admit, "engine/debugger/debug_server.cpp"),
    HOOK(g_NetDebuggerHooks, connected, "engine/debugger/debug_server.cpp"),
    HOOK(g_NetDebuggerHooks, packet, "engine/debugger/debug_server.cpp"),
    HOOK(g_NetDebuggerHooks, left, "engine/debugger/debug_server.cpp"),
    // g_NetSockets
    HOOK(g_NetSockets, open, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, close, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, bind, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, listen, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, accept, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, connect, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, finishConnect, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, recv, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, recvFrom, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, send, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, sendTo, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, pending, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, setNonBlocking, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, setNoDelay, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, setLinger, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, setBroadcast, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, setTimeouts, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, setReuseAddress, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, peerName, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, localName, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, resolve, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, poll, "engine/platform/net_sockets_posix.cpp"),
    HOOK(g_NetSockets, lastError, "engine/platform/net_sockets_posix.cpp"),
    // g_ParticleDrawHooks
    HOOK(g_ParticleDrawHooks, largestDepth, "engine/particles/particle_draw.cpp"),
    HOOK(g_ParticleDrawHooks, nextDepth, "engine/particles/particle_draw.cpp"),
    HOOK(g_ParticleDrawHooks, drawDepth, "engine/particles/particle_draw.cpp"),
    HOOK(g_ParticleDrawHooks, autoDraw, "engine/particles/particle_draw.cpp"),
    // g_PlayerLaunchHooks
    HOOK(g_PlayerLaunchHooks, request, "engine/app/wiring.cpp"),
    HOOK(g_PlayerLaunchHooks, restarted, "engine/app/wiring.cpp"),
    HOOK(g_PlayerLaunchHooks, setDebugMode, "engine/app/wiring.cpp"),
    // g_ProfilerHooks
    HOOK(g_ProfilerHooks, platformCode, "engine/app/wiring.cpp"),
    HOOK(g_ProfilerHooks, gameName, "engine/app/wiring.cpp"),
    HOOK(g_ProfilerHooks, saveFileName, "engine/app/wiring.cpp"),
    // g_RoomDrawHooks
    HOOK(g_RoomDrawHooks, updateDefaultCamera, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_RoomDrawHooks, inGUIZone, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_RoomDrawHooks, setGuiView, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_RoomDrawHooks, ignoreCull, "engine/room/room_frame_hooks.cpp"),
    // g_RoomHooks
    HOOK(g_RoomHooks, createPhysicsWorld, "engine/physics/physics_world.cpp"),
    HOOK(g_RoomHooks, copyPhysicsWorld, "engine/physics/physics_world.cpp"),
    HOOK(g_RoomHooks, destroyPhysicsWorld, "engine/physics/physics_world.cpp"),
    HOOK(g_RoomHooks, createPhysicsBody, "engine/physics/physics_world.cpp"),
    // g_RoomViewHooks. These two are filled by Room_Install, which the wiring
    // list calls with the room layer.
    HOOK(g_RoomViewHooks, roomSize, "engine/room/room_registry.cpp"),
    HOOK(g_RoomViewHooks, roomView, "engine/room/room_registry.cpp"),
    // g_ShellClock
    HOOK(g_ShellClock, now, "engine/app/app_delegate.cpp"),
    HOOK(g_ShellClock, sleep, "engine/app/app_delegate.cpp"),
    HOOK(g_ShellClock, pause, "engine/app/app_delegate.cpp"),
    // g_SkeletonHooks
    HOOK(g_SkeletonHooks, performEvent, "engine/app/wiring.cpp"),
    HOOK(g_SkeletonHooks, setEventData, "engine/app/wiring.cpp"),
    HOOK(g_SkeletonHooks, framesPerSecond, "engine/app/wiring.cpp"),
    HOOK(g_SkeletonHooks, instanceState, "engine/app/wiring.cpp"),
    // g_TimingClock
    HOOK(g_TimingClock, now, "engine/core/timing.cpp"),
    HOOK(g_TimingClock, pause, "engine/core/timing.cpp"),
    HOOK(g_TimingClock, calendar, "engine/core/timing.cpp"),
    // g_VariableNameHooks
    HOOK(g_VariableNameHooks, runningFunctionName, "engine/vm/vm_init.cpp"),
    // g_WindowBridgeHooks
    HOOK(g_WindowBridgeHooks, updateRoomSize, "engine/app/wiring.cpp"),
    // g_WindowSystem
    HOOK(g_WindowSystem, create, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, destroy, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, exists, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, show, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, setTitle, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, setContentSize, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, getContentSize, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, getDrawableSize, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, setPosition, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, getPosition, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, titleBarHeight, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, setResizable, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, setFullScreen, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, isFullScreen, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, isMinimised, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, screenCount, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, screenBounds, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, screenUsableBounds, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, windowScreen, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, refreshRate, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, showCursor, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, warpMouse, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, hasInputFocus, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, setSwapInterval, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, swap, "engine/platform/window_sdl.cpp"),
    HOOK(g_WindowSystem, pumpEvents, "engine/platform/window_sdl.cpp"),
    // g_WindowViewHooks
    HOOK(g_WindowViewHooks, clientSize, "left null: the device size is the client size"),
    HOOK(g_WindowViewHooks, keepAspectRatio, "engine/room/room_frame_hooks.cpp"),
    HOOK(g_WindowViewHooks, displayScale, "engine/room/room_frame_hooks.cpp"),
    SINGLE(g_FrameLoopDrawRoom, "engine/app/frame_loop.cpp"),
    SINGLE(g_MixerClock, "engine/audio/mixer.cpp"),
    SINGLE(g_RandomizeClock, "engine/builtins/random_builtins.cpp"),
    SINGLE(g_pAudioRoomSpeed, "engine/app/wiring.cpp"),
    SINGLE(g_pDebugAddTag, "engine/app/wiring.cpp"),
    SINGLE(g_pDebugBufferOutput, "engine/app/wiring.cpp"),
    SINGLE(g_pFileDialogRun, "engine/platform/dialog_file.cpp"),
    SINGLE(g_pGLViewBeforePresent, "left null: only the screenshot switch of engine/app/main.cpp sets it"),
    SINGLE(g_pInitLLVM, "game/link/registration.cpp (the game registers its compiled code)"),
    SINGLE(g_pInputViewKeyMap, "engine/input/keyboard_mouse.cpp"),
    SINGLE(g_pMessageBoxShow, "engine/platform/message_box_sdl.cpp"),
    SINGLE(g_pRunnerFormQuit, "engine/app/game_chunks.cpp"),
    SINGLE(g_pSetLLVMVar, "left null: the compiled game code keeps no globals of its own"),
    SINGLE(g_pStartupTrace, "left null: only tests trace the start-up"),
    SINGLE(g_pfnCallRValue, "engine/script/script_layer.cpp"),
    SINGLE(g_pfnDeviceIdentifier, "engine/data/secure_map.cpp"),
    SINGLE(g_pfnDsForgetEventMaps, "engine/app/wiring.cpp"),
    SINGLE(g_pfnEncodeObject, "engine/script/script_layer.cpp"),
    SINGLE(g_pfnFindAllocSlotFromName, "engine/core/script_object.cpp"),
    SINGLE(g_pfnFindSlotFromName, "engine/core/script_object.cpp"),
    SINGLE(g_pfnJSDateNow, "engine/script/js_date.cpp"),
    SINGLE(g_pfnJSGetProperty, "engine/core/script_object.cpp"),
    SINGLE(g_pfnJSIsCallableObject, "engine/core/rvalue.cpp"),
    SINGLE(g_pfnJSRunBytecode, "engine/vm/vm_init.cpp"),
    SINGLE(g_pfnJSSlotName, "engine/script/js_for_in.cpp"),
    SINGLE(g_pfnJSToNumber, "engine/script/script_layer.cpp"),
    SINGLE(g_pfnObjectToString, "engine/core/rvalue.cpp"),
    SINGLE(g_pfnRunningFunctionName, "engine/app/game_chunks.cpp"),
    SINGLE(g_pfnSpriteReplaced, "engine/draw/resource_sprite_runtime_builtins.cpp"),

    // g_ConstantResourceFind
    FINDER(CONSTANT_RESOURCE_SPRITE, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_SOUND, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_OBJECT, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_AUDIO, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_BACKGROUND, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_PATH, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_FONT, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_TIMELINE, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_SCRIPT, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_ROOM, "engine/app/wiring.cpp"),
    FINDER(CONSTANT_RESOURCE_SHADER, "engine/app/wiring.cpp"),
    // g_JSResourceNames
    NAMES(JS_RESOURCE_OBJECT, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_SPRITE, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_SOUND, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_AUDIO, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_BACKGROUND, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_PATH, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_FONT, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_TIMELINE, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_SCRIPT, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_ROOM, "engine/app/wiring.cpp"),
    NAMES(JS_RESOURCE_SHADER, "engine/app/wiring.cpp"),
};

#undef HOOK
#undef SINGLE
#undef FINDER
#undef NAMES

// The rows whose name starts with prefix.
constexpr size_t RowsOf(const char* prefix) {
  // Counts by comparing characters by hand, since this has to run inside a static_assert, where
  // strncmp can't be called. The prefix must end in the dot or the bracket: without it, a table
  // whose name begins with another table's whole name would be counted along with it.
  size_t n = 0;
  for (const HookRow& row : kHooks) {
    // The index advances while prefix and name agree and stops at the first difference or at the
    // end of the prefix. A name shorter than the prefix is no danger: its closing zero differs
    // from the prefix character at that place, so the loop stops there and doesn't read past the
    // end.
    size_t i = 0;
    while (prefix[i] != 0 && row.name[i] == prefix[i]) ++i;
    // Having reached the end of the prefix means that all of it matched. An empty prefix would
    // match each row.
    if (prefix[i] == 0) ++n;
  }
  return n;
}

// Every entry of a table has its row (all entries are pointers).
#define TABLE_COVERED(table) \
  static_assert(RowsOf(#table ".") * sizeof(void*) == sizeof(table), #table ": one report row for each entry")
// The number of entries comes from the size of the table. Here two rows, get and set, make 2 *
// sizeof(void*), which is 16 bytes with 8-byte pointers, and the struct must be just as large. A
// new entry makes the struct one pointer larger and compilation stops until its row is added. This
// holds only while a table has nothing but pointers: a flag or a counter among them would upset
// the sum.
TABLE_COVERED(g_AccessorHooks);
TABLE_COVERED(g_AchievementServiceHooks);
TABLE_COVERED(g_CameraHooks);
TABLE_COVERED(g_CodeHooks);
TABLE_COVERED(g_ConstantHooks);
// Rows for entries left null count like the others. This table has six rows, two of them with a
// reason instead of a file, and with 8-byte pointers the struct has to be 48 bytes.
TABLE_COVERED(g_DataFileHooks);
TABLE_COVERED(g_DebugOverlayHooks);
TABLE_COVERED(g_DebuggerHooks);
TABLE_COVERED(g_DeviceResetHooks);
TABLE_COVERED(g_ErrorHooks);
TABLE_COVERED(g_ExtensionCallHooks);
TABLE_COVERED(g_FunctionTableHooks);
TABLE_COVERED(g_GLViewHooks);
TABLE_COVERED(g_GameOptionsHooks);
TABLE_COVERED(g_HeaderHooks);
TABLE_COVERED(g_IniFileIO);
TABLE_COVERED(g_InstanceWorldHooks);
TABLE_COVERED(g_InteractionHooks);
TABLE_COVERED(g_JSInterpreterHooks);
TABLE_COVERED(g_NetDebuggerHooks);
// The 23 socket rows have to match a struct of 23 pointers, 184 bytes when a pointer has 8. A new
// socket operation therefore needs its entry in the struct and its row in the same change.
TABLE_COVERED(g_NetSockets);
TABLE_COVERED(g_ParticleDrawHooks);
TABLE_COVERED(g_PlayerLaunchHooks);
TABLE_COVERED(g_ProfilerHooks);
TABLE_COVERED(g_RoomDrawHooks);
// Several tables share the start "g_Room". Against "g_RoomDrawHooks.inGUIZone" the prefix
// "g_RoomHooks." agrees for six characters, then H meets D and the row isn't counted, which leaves
// this table its own four rows.
TABLE_COVERED(g_RoomHooks);
TABLE_COVERED(g_RoomViewHooks);
TABLE_COVERED(g_ShellClock);
TABLE_COVERED(g_SkeletonHooks);
TABLE_COVERED(g_TimingClock);
TABLE_COVERED(g_VariableNameHooks);
TABLE_COVERED(g_WindowBridgeHooks);
// The largest table: 26 rows, so 208 bytes with 8-byte pointers.
TABLE_COVERED(g_WindowSystem);
// The size checks end with this table. Hooks that are single globals have no struct to measure, so
// leaving out a SINGLE row still compiles, and the row has to be added by hand along with the
// hook.
TABLE_COVERED(g_WindowViewHooks);
// An array is checked against its number of kinds instead of its size. The table has 11 FINDER
// rows, so a twelfth kind would stop the compilation here until it has a row.
static_assert(RowsOf("g_ConstantResourceFind[") == CONSTANT_RESOURCE_COUNT, "one row for each resource finder");
// The size formula of the tables wouldn't fit here, because one NAMES row stands for two pointers.
// The rows are compared with the number of kinds, 11 as for the finders.
static_assert(RowsOf("g_JSResourceNames[") == JS_RESOURCE_KIND_COUNT, "one row for each resource kind");
#undef TABLE_COVERED

// The chunks whose readers are registered by their modules (header, sound
// and the kept texture pages are read by the loader itself).
const uint32_t kReaderChunks[] = {ChunkTag("OPTN"), ChunkTag("LANG"), ChunkTag("EXTN"), ChunkTag("SPRT"),
                                  ChunkTag("BGND"), ChunkTag("PATH"), ChunkTag("SCPT"), ChunkTag("SHDR"),
                                  ChunkTag("FONT"), ChunkTag("TMLN"), ChunkTag("OBJT"), ChunkTag("ROOM"),
                                  ChunkTag("CODE"), ChunkTag("FUNC"), ChunkTag("TXTR"), ChunkTag("EMBI")};

}  // namespace

// Answers one state for each row of the table, set or not, in table order. The result is a
// snapshot: hooks wired after the call don't show in it, so it has to be asked for after start-up
// to mean anything. Chunks and built-ins are not part of it; those come from HookReport_Unset.
std::vector<HookState> HookReport_Hooks() {
  std::vector<HookState> hooks;
  // Exactly one state is added for each row, so this reserves the final size and the vector
  // doesn't have to grow in the loop.
  hooks.reserve(sizeof kHooks / sizeof kHooks[0]);
  // The name and the file are both text, so swapping them would still compile and only the report
  // would look wrong. The call to row.set() is where the hook is actually read.
  for (const HookRow& row : kHooks) hooks.push_back({row.name, row.filledBy, row.set()});
  return hooks;
}

// Gathers what is missing from three sources, one after the other: the hook rows, the chunks
// without a reader, and the built-ins that only have a placeholder. A result that isn't empty is
// no failure in itself, because the hooks left null on purpose are listed as well; the owner text
// of each item tells which case it is.
std::vector<UnsetHook> HookReport_Unset() {
  std::vector<UnsetHook> unset;
  for (const HookRow& row : kHooks) {
    // The row's text becomes the owner. For a hook that should have been wired it names the file
    // to look in, and for one left null it gives the reason.
    if (!row.set()) unset.push_back({row.name, row.filledBy});
  }
  // Which chunks have to have a reader is decided by the list above, not by what happens to be
  // registered. A new chunk whose reader comes from its own module must be added there to be
  // checked.
  for (uint32_t tag : kReaderChunks) {
    const ChunkEntry* e = ChunkDispatch_Find(tag);
    // A chunk is reported only when the dispatcher has an entry for it and both passes of that
    // entry are null. One reader is enough: FUNC, for example, is registered with a second-pass
    // reader alone, while CODE has both. A tag for which the lookup gives null is passed over. The
    // null test has to come first, since the other two read through the pointer.
    if (e == nullptr || e->firstPass != nullptr || e->secondPass != nullptr) continue;
    // Four characters of the tag and the closing zero, which the string built from it below
    // depends on.
    char name[5];
    ChunkTagName(tag, name);
    // The std::string is needed on the left, as two plain character pointers can't be joined with
    // a plus. Chunks have no text of their own in a table, so they share one fixed owner.
    unset.push_back({std::string("chunk ") + name, "the module that owns the chunk"});
  }
  // Built-ins still on a do-nothing stand-in.
  for (int i = 0; i < the_numb; ++i) {
    // Declared inside the loop so that each built-in starts from null and zero. If the call below
    // left one of them unwritten, the value of the previous built-in couldn't be taken for this
    // one's.
    const char* name = nullptr;
    TRoutine function = nullptr;
    // Needed only because the call below takes an address for each of them; the report doesn't use
    // the values.
    int arguments = 0, flag = 0;
    // Reads entry i of the function table through the four addresses. The index runs from 0 to
    // the_numb - 1, so built-ins registered after this report has run are not looked at.
    Code_Function_GET_the_function(i, &name, &function, &arguments, &flag);
    // A null answer means the built-in is no placeholder and is left out. Otherwise the record
    // supplies the owner, so the report can say who is to provide the real routine.
    if (const PlaceholderBuiltin* p = MiscBuiltins_Placeholder(name, function))
      unset.push_back({std::string("built-in ") + name, p->owner});
  }
  return unset;
}

// Prints in two sweeps: first the hooks that are set, then all that is missing, including chunks
// and built-ins, so the gaps stand together at the end. The console is used without a null test,
// so the caller has to pass a live one.
void HookReport_Write(tagIConsole* console) {
  // HookReport_Hooks returns the null rows too. They are skipped here because the second sweep
  // prints them, which keeps a hook from appearing twice. A filled row comes out as "Hook:
  // g_CodeHooks.runBytecode (engine/vm/vm_init.cpp)".
  for (const HookState& h : HookReport_Hooks())
    if (h.set) console->Output("Hook: %s (%s)\n", h.name.c_str(), h.filledBy.c_str());
  // The hooks are read a second time for this sweep, so nothing should be wired between the two. A
  // null row comes out with its reason, for example "Not set: g_DataFileHooks.showMessage (left
  // null: the message goes to the log)", and a chunk without a reader as "Not set: chunk", its tag
  // and the fixed owner text in brackets.
  for (const UnsetHook& u : HookReport_Unset()) console->Output("Not set: %s (%s)\n", u.name.c_str(), u.owner.c_str());
}
