// hook_report.cpp -- the list of every hook table entry, read after the
// start-up so that what is not built shows under "-debugoutput". A new hook
// table or entry gets its row here (the report test lists them all).
#include "engine/app/hook_report.h"

#include "engine/core/console.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/app/frame_loop.h"
#include "engine/app/input_dispatch.h"
#include "engine/app/room_switch.h"
#include "engine/builtins/game_family.h"
#include "engine/builtins/interaction_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/constants.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/variable_names.h"
#include "engine/core/with_iterator.h"
#include "engine/data/ds_map.h"
#include "engine/data/http_transport.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/draw/sprite_builtins.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device_reset.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/view_room.h"
#include "engine/gfx/window_bridge.h"
#include "engine/gfx/window_view.h"
#include "engine/object/instance_world.h"
#include "engine/object/motion_grid.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/script/js_exception.h"
#include "engine/sprite/font.h"
#include "engine/sprite/sprite_table.h"

namespace {

struct HookRow {
  const char* name;
  bool (*set)();
  const char* owner;
};

#define HOOK(table, entry, owner) {#table "." #entry, [] { return table.entry != nullptr; }, owner}

const HookRow kHooks[] = {
    HOOK(g_DeviceResetHooks, graphicsReset, "engine/app/app_delegate.h"),
    HOOK(g_InteractionHooks, showMessage, "engine/builtins/interaction_builtins.h"),
    HOOK(g_InteractionHooks, setMessageBackground, "engine/builtins/interaction_builtins.h"),
    HOOK(g_InteractionHooks, setMessageButtonSprite, "engine/builtins/interaction_builtins.h"),
    HOOK(g_InteractionHooks, pumpModalEvents, "engine/builtins/interaction_builtins.h"),
    HOOK(g_InstanceTargetHooks, forEach, "engine/core/builtin_variables.h"),
    HOOK(g_InstanceTargetHooks, find, "engine/core/builtin_variables.h"),
    HOOK(g_InstanceTargetHooks, state, "engine/core/builtin_variables.h"),
    HOOK(g_InstanceTargetHooks, objectIndex, "engine/core/builtin_variables.h"),
    HOOK(g_InstanceTargetHooks, isObjectOrChild, "engine/core/builtin_variables.h"),
    HOOK(g_InstanceTargetHooks, objectName, "engine/core/builtin_variables.h"),
    HOOK(g_CodeHooks, runBytecode, "interpreter"),
    HOOK(g_ExtensionCallHooks, callKind, "engine/core/compiled_calls.h"),
    HOOK(g_ExtensionCallHooks, dllCall, "engine/core/compiled_calls.h"),
    HOOK(g_ExtensionCallHooks, extCall, "engine/core/compiled_calls.h"),
    HOOK(g_ConstantHooks, platformServiceConstants, "engine/core/constants.h"),
    HOOK(g_ErrorHooks, currentContext, "engine/core/error.h"),
    HOOK(g_ErrorHooks, showWindow, "engine/core/error.h"),
    HOOK(g_ErrorHooks, gameEnd, "engine/core/error.h"),
    HOOK(g_ErrorHooks, clearInput, "engine/core/error.h"),
    HOOK(g_ErrorHooks, setPendingRoom, "engine/core/error.h"),
    HOOK(g_ErrorHooks, stopExec, "interpreter"),
    HOOK(g_FunctionTableHooks, extensionFunctionGetId, "extensions"),
    HOOK(g_FunctionTableHooks, extensionGetArguments, "extensions"),
    HOOK(g_AccessorHooks, get, "script object layer"),
    HOOK(g_AccessorHooks, set, "script object layer"),
    HOOK(g_VariableNameHooks, runningFunctionName, "interpreter"),
    HOOK(g_JSInterpreterHooks, currentRun, "interpreter"),
    HOOK(g_JSInterpreterHooks, outerRun, "interpreter"),
    HOOK(g_JSInterpreterHooks, currentFrame, "interpreter"),
    HOOK(g_JSInterpreterHooks, callDepth, "interpreter"),
    HOOK(g_JSInterpreterHooks, returnFromFrame, "interpreter"),
    HOOK(g_JSInterpreterHooks, frameTries, "interpreter"),
    HOOK(g_JSInterpreterHooks, resumeAt, "interpreter"),
    HOOK(g_JSInterpreterHooks, uncaught, "interpreter"),
    HOOK(g_VariableNameHooks, scriptParentName, "engine/core/variable_names.h"),
    HOOK(g_WithTargetHooks, forEachActive, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, objectExists, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, forEachOfObject, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, forEachPendingChange, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, forEachPendingActivation, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, objectIndexOf, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, isLive, "engine/core/with_iterator.h"),
    HOOK(g_WithTargetHooks, findById, "engine/core/with_iterator.h"),
    HOOK(g_DataFileHooks, locateFile, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, fileExists, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, readFile, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, applyOptions, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, afterHeader, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, beforeSecondPass, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, afterSecondPass, "engine/datafile/data_file.h"),
    HOOK(g_DataFileHooks, showMessage, "none on this platform (the text goes to the log)"),
    HOOK(g_DataFileHooks, noGame, "tests only (the program exits with status 1)"),
    HOOK(g_HeaderHooks, initialiseScriptObjects, "script object layer"),
    HOOK(g_GameOptionsHooks, windowColour, "engine/datafile/game_options.h"),
    HOOK(g_GameOptionsHooks, drawColour, "engine/datafile/game_options.h"),
    HOOK(g_GameOptionsHooks, initialDrawColour, "engine/datafile/game_options.h"),
    HOOK(g_GameOptionsHooks, restrictOrientation, "engine/datafile/game_options.h"),
    HOOK(g_GameOptionsHooks, fileVersion, "engine/datafile/game_options.h"),
    HOOK(g_CameraHooks, followTarget, "engine/gfx/camera.h"),
    HOOK(g_CameraHooks, runScript, "engine/gfx/camera.h"),
    HOOK(g_CameraHooks, createScriptInstance, "engine/gfx/camera.h"),
    HOOK(g_CameraHooks, deleteScriptInstance, "engine/gfx/camera.h"),
    HOOK(g_DebugOverlayHooks, gamePaused, "engine/gfx/debug_overlay.h"),
    HOOK(g_DebugOverlayHooks, audioDebugDraw, "audio"),
    HOOK(g_DebugOverlayHooks, audioSyncDebugDraw, "audio"),
    HOOK(g_DebugOverlayHooks, pointerSpace, "engine/gfx/debug_overlay.h"),
    HOOK(g_DebugOverlayHooks, loadDebugFont, "engine/gfx/debug_overlay.h"),
    HOOK(g_GLViewHooks, waitForVBlank, "engine/gfx/gl_view.h"),
    HOOK(g_RoomDrawHooks, updateDefaultCamera, "engine/gfx/surface_target.h"),
    HOOK(g_RoomDrawHooks, inGUIZone, "engine/gfx/surface_target.h"),
    HOOK(g_RoomDrawHooks, setGuiView, "engine/gfx/surface_target.h"),
    HOOK(g_RoomViewHooks, roomSize, "engine/gfx/view_room.h"),
    HOOK(g_RoomViewHooks, roomView, "engine/gfx/view_room.h"),
    HOOK(g_WindowBridgeHooks, updateRoomSize, "engine/gfx/window_bridge.h"),
    HOOK(g_WindowViewHooks, clientSize, "none on this platform (the device size is the client size)"),
    HOOK(g_WindowViewHooks, keepAspectRatio, "engine/gfx/window_view.h"),
    HOOK(g_WindowViewHooks, displayScale, "engine/gfx/window_view.h"),
    HOOK(g_WindowViewHooks, setCaption, "engine/gfx/window_view.h"),
    HOOK(g_WindowViewHooks, setRectangle, "engine/gfx/window_view.h"),
    HOOK(g_InstanceWorldHooks, activeHead, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, roomChangePending, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, roomPersistent, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, resortActive, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, queueObjectChange, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, queueDepthChange, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, removeFromDeferred, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, forEachPendingChange, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, forEachPendingActivation, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, collisionMarkDirty, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, collisionRemove, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, collisionUpdate, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, layerActivation, "engine/object/instance_world.h"),
    HOOK(g_InstanceWorldHooks, destroyPhysicsBody, "physics"),
    HOOK(g_MotionCommandHooks, isFree, "engine/object/motion_grid.h"),
    HOOK(g_MotionCommandHooks, isEmpty, "engine/object/motion_grid.h"),
    HOOK(g_MotionCommandHooks, isMeeting, "engine/object/motion_grid.h"),
    HOOK(g_MotionCommandHooks, collisionRectangle, "engine/object/motion_grid.h"),
    HOOK(g_RoomHooks, createPhysicsWorld, "physics"),
    HOOK(g_RoomHooks, copyPhysicsWorld, "physics"),
    HOOK(g_RoomHooks, destroyPhysicsWorld, "physics"),
    HOOK(g_RoomHooks, createPhysicsBody, "physics"),
    HOOK(g_ParticleDrawHooks, largestDepth, "engine/room/room_draw.h"),
    HOOK(g_ParticleDrawHooks, nextDepth, "engine/room/room_draw.h"),
    HOOK(g_ParticleDrawHooks, drawDepth, "engine/room/room_draw.h"),
    HOOK(g_ParticleDrawHooks, autoDraw, "engine/room/room_draw.h"),
    HOOK(g_FontSpriteHooks, exists, "engine/sprite/font.h"),
    HOOK(g_FontSpriteHooks, info, "engine/sprite/font.h"),
    HOOK(g_FontSpriteHooks, frameExtent, "engine/sprite/font.h"),
    HOOK(g_FontSpriteHooks, draw, "engine/sprite/font.h"),
    HOOK(g_FontSpriteHooks, drawGeneral, "engine/sprite/font.h"),
};

#undef HOOK

// The chunks whose readers are registered by their modules (header, sound
// and the kept texture pages are read by the loader itself).
const uint32_t kReaderChunks[] = {ChunkTag("OPTN"), ChunkTag("LANG"), ChunkTag("EXTN"), ChunkTag("SPRT"),
                                  ChunkTag("BGND"), ChunkTag("PATH"), ChunkTag("SCPT"), ChunkTag("SHDR"),
                                  ChunkTag("FONT"), ChunkTag("TMLN"), ChunkTag("OBJT"), ChunkTag("ROOM"),
                                  ChunkTag("CODE"), ChunkTag("FUNC"), ChunkTag("TXTR"), ChunkTag("EMBI")};

}  // namespace

std::vector<UnsetHook> HookReport_Unset() {
  std::vector<UnsetHook> unset;
  for (const HookRow& row : kHooks) {
    if (!row.set()) unset.push_back({row.name, row.owner});
  }
  for (uint32_t tag : kReaderChunks) {
    const ChunkEntry* e = ChunkDispatch_Find(tag);
    if (e == nullptr || e->firstPass != nullptr || e->secondPass != nullptr) continue;
    char name[5];
    ChunkTagName(tag, name);
    unset.push_back({std::string("chunk ") + name, "the module that owns the chunk"});
  }
  // Built-ins still on a do-nothing stand-in.
  for (int i = 0; i < the_numb; ++i) {
    const char* name = nullptr;
    TRoutine function = nullptr;
    int arguments = 0, flag = 0;
    Code_Function_GET_the_function(i, &name, &function, &arguments, &flag);
    if (const PlaceholderBuiltin* p = MiscBuiltins_Placeholder(name, function))
      unset.push_back({std::string("built-in ") + name, p->owner});
  }
  return unset;
}

void HookReport_Write(tagIConsole* console) {
  for (const UnsetHook& u : HookReport_Unset()) console->Output("Not set: %s (%s)\n", u.name.c_str(), u.owner.c_str());
}
