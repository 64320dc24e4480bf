// variables_registration.cpp -- the rows of the built-in variable table in
// registration order; a row's index is its variable id, resolved by name at
// load.
#include "engine/builtins/variables_registration.h"
#include "engine/builtins/variables_game.h"
#include "engine/builtins/variables_instance.h"
#include "engine/builtins/platform_builtins.h"
#include "engine/builtins/variables_physics.h"
#include "engine/builtins/variables_room.h"

#include "engine/core/builtin_variables.h"

namespace {

// Builds the built-in variable table by feeding two constant arrays, per-instance rows first and
// global rows second, to the registration call, then letting the platform services append theirs.
// A row ties a script name to its getter and setter. Position decides the variable id, so the
// order of rows, of the two arrays and of the init calls all matter. INITIALIZE_Variable_BuiltIn
// is the entry that resets the row counter and runs the steps in the required order.
struct VariableRow {
  // The exact spelling scripts use, and the key by which an id is found at load. It points at a
  // string literal, so it stays valid for the whole run.
  const char* name;
  TGetVarRoutine getter;
  // Null marks a variable that has no write routine.
  TSetVarRoutine setter;
};

// Registers the rows in array order, which is what turns an array position into an id. The count
// is passed separately because an array argument decays to a pointer and loses its size.
void AddRows(const VariableRow* rows, int count) {
  for (int i = 0; i < count; ++i) Variable_BuiltIn_Add(rows[i].name, rows[i].getter, rows[i].setter, true);
}

// Token pasting joins the accessor name to both prefixes: RW("x", X) becomes {"x", GV_X, SV_X}.
// The script name and the accessor name are independent, which lets "phy_rotation" use
// PhysicsAngle.
#define RW(name, Acc) {name, GV_##Acc, SV_##Acc}
// Use this when no SV_ function exists; RW would then fail to compile on the undeclared name.
#define RO(name, Acc) {name, GV_##Acc, nullptr}
// One literal yields both the name and the template argument: ARG(3) becomes {"argument3",
// GV_ArgumentK<3>, SV_ArgumentK<3>}. Each use instantiates its own pair of functions, so the
// getter knows its argument number without an array index.
#define ARG(k) {"argument" #k, GV_ArgumentK<k>, SV_ArgumentK<k>}

// Ids start at 0 with "x" and end at 84 with "layer". Inserting or removing a row shifts the id of
// every later row, including the whole global array. A few rows near the end, such as async_load,
// delta_time and display_aa, are not instance state but hold ids in this range, so moving them to
// the global array would renumber the table.
const VariableRow kLocalRows[] = {
    RW("x", X), RW("y", Y), RW("xprevious", XPrevious), RW("yprevious", YPrevious),
    RW("xstart", XStart), RW("ystart", YStart), RW("hspeed", HSpeed), RW("vspeed", VSpeed),
    RW("direction", Direction), RW("speed", Speed), RW("friction", Friction), RW("gravity", Gravity),
    RW("gravity_direction", GravityDirection), RO("object_index", ObjectIndex), RO("id", ID),
    RW("alarm", Alarm), RW("solid", Solid), RW("visible", Visible), RW("persistent", Persistent),
    RW("depth", Depth), RO("bbox_left", Bbl), RO("bbox_right", Bbr), RO("bbox_top", Bbt),
    RO("bbox_bottom", Bbb), RW("sprite_index", SpriteIndex), RW("image_index", ImageIndex),
    RW("image_single", ImageSingle), RO("image_number", ImageNumber), RO("sprite_width", SpriteWidth),
    RO("sprite_height", SpriteHeight), RO("sprite_xoffset", SpriteXOffset), RO("sprite_yoffset", SpriteYOffset),
    RW("image_xscale", ImageXScale), RW("image_yscale", ImageYScale), RW("image_angle", ImageAngle),
    RW("image_alpha", ImageAlpha), RW("image_blend", ImageBlend), RW("image_speed", ImageSpeed),
    RW("mask_index", MaskIndex), RO("path_index", PathIndex), RW("path_position", PathPosition),
    RW("path_positionprevious", PathPositionPrevious), RW("path_speed", PathSpeed), RW("path_scale", PathScale),
    RW("path_orientation", PathOrientation), RW("path_endaction", PathEndAction),
    RW("timeline_index", TimelineIndex), RW("timeline_position", TimelinePosition),
    RW("timeline_speed", TimelineSpeed), RW("timeline_running", TimelineRunning), RW("timeline_loop", TimelineLoop),
    RO("async_load", AsyncLoad), RO("event_data", EventData),
    RW("phy_rotation", PhysicsAngle), RW("phy_position_x", PhysicsX), RW("phy_position_y", PhysicsY),
    RW("phy_angular_velocity", PhysicsAngularVelocity), RW("phy_linear_velocity_x", PhysicsLinearVelocityX),
    RW("phy_linear_velocity_y", PhysicsLinearVelocityY), RW("phy_speed_x", PhysicsSpeedX),
    RW("phy_speed_y", PhysicsSpeedY), RW("phy_angular_damping", PhysicsAngularDamping),
    RW("phy_linear_damping", PhysicsLinearDamping), RW("phy_bullet", PhysicsBullet),
    RW("phy_fixed_rotation", PhysicsFixedRotation), RW("phy_active", PhysicsActive), RO("phy_mass", PhysicsMass),
    RO("phy_inertia", PhysicsInertia), RO("phy_com_x", PhysicsCOMX), RO("phy_com_y", PhysicsCOMY),
    RO("phy_speed", PhysicsSpeed), RO("phy_dynamic", PhysicsDynamic), RO("phy_kinematic", PhysicsKinematic),
    RO("phy_sleeping", PhysicsSleeping), RO("phy_position_xprevious", PhysicsXPrevious),
    RO("phy_position_yprevious", PhysicsYPrevious), RO("phy_collision_points", PhysicsCollisionPoints),
    RO("phy_collision_x", PhysicsCollisionX), RO("phy_collision_y", PhysicsCollisionY),
    RO("phy_col_normal_x", PhysicsColNormalX), RO("phy_col_normal_y", PhysicsColNormalY),
    RO("display_aa", DisplayAA), RO("delta_time", DeltaTime), RO("webgl_enabled", WebGLEnabled),
    RW("layer", Layer),
};

// Ids continue at 85 with argument_relative and 86 with argument, so argument0 to argument15 take
// 87 to 102 and argument_count takes 103. The color and colour spellings are separate rows with
// separate ids but share the same accessors, so a write through one name is seen through the
// other. The name game_save_id is served by the SaveDirectory getter.
const VariableRow kGlobalRows[] = {
    RO("argument_relative", ArgumentRelative), RW("argument", Argument),
    ARG(0), ARG(1), ARG(2), ARG(3), ARG(4), ARG(5), ARG(6), ARG(7),
    ARG(8), ARG(9), ARG(10), ARG(11), ARG(12), ARG(13), ARG(14), ARG(15),
    RO("argument_count", ArgumentCount), RO("debug_mode", DebugMode), RO("pointer_invalid", PointerInvalid),
    RO("pointer_null", PointerNull), RO("undefined", Undefined),
    RW("room", Room), RO("room_first", RoomFirst), RO("room_last", RoomLast),
    RW("transition_kind", TransitionKind), RW("transition_steps", TransitionSteps),
    RW("score", Score), RW("lives", Lives), RW("health", Health),
    RO("game_id", GameId), RO("game_guid", GameGuid), RO("game_display_name", GameDisplayName),
    RO("game_project_name", GameProjectName), RO("game_save_id", SaveDirectory),
    RO("working_directory", WorkingDirectory), RO("temp_directory", TempDirectory),
    RO("program_directory", ProgramDirectory), RO("instance_count", InstanceCount), RO("instance_id", InstanceId),
    RW("room_width", RoomWidth), RW("room_height", RoomHeight), RW("room_caption", RoomCaption),
    RW("room_speed", RoomSpeed), RW("room_persistent", RoomPersistent),
    RW("background_color", BackgroundColor), RW("background_showcolor", BackgroundShowColor),
    RW("background_colour", BackgroundColor), RW("background_showcolour", BackgroundShowColor),
    RW("background_visible", BackgroundVisible), RW("background_foreground", BackgroundForeground),
    RW("background_index", BackgroundIndex), RW("background_x", BackgroundX), RW("background_y", BackgroundY),
    RO("background_width", BackgroundWidth), RO("background_height", BackgroundHeight),
    RW("background_htiled", BackgroundHTiled), RW("background_vtiled", BackgroundVTiled),
    RW("background_xscale", BackgroundXScale), RW("background_yscale", BackgroundYScale),
    RW("background_hspeed", BackgroundHSpeed), RW("background_vspeed", BackgroundVSpeed),
    RW("background_blend", BackgroundBlend), RW("background_alpha", BackgroundAlpha),
    RW("view_enabled", ViewEnabled), RO("view_current", ViewCurrent), RW("view_visible", ViewVisible),
    RW("view_xview", ViewXview), RW("view_yview", ViewYview), RW("view_wview", ViewWview),
    RW("view_hview", ViewHview), RW("view_xport", ViewXport), RW("view_yport", ViewYport),
    RW("view_wport", ViewWport), RW("view_hport", ViewHport), RW("view_angle", ViewAngle),
    RW("view_hborder", ViewHborder), RW("view_vborder", ViewVborder), RW("view_hspeed", ViewHspeed),
    RW("view_vspeed", ViewVspeed), RW("view_object", ViewObject), RW("view_surface_id", ViewSurfaceId),
    RW("view_camera", ViewCamera),
    RO("mouse_x", MouseX), RO("mouse_y", MouseY), RW("mouse_button", MouseButton),
    RW("mouse_lastbutton", MouseLastButton), RW("keyboard_key", KeyboardKey),
    RW("keyboard_lastkey", KeyboardLastKey), RW("keyboard_lastchar", KeyboardLastChar),
    RW("keyboard_string", KeyboardString), RW("cursor_sprite", CursorSprite),
    RW("show_score", ShowScore), RW("show_lives", ShowLives), RW("show_health", ShowHealth),
    RW("caption_score", CaptionScore), RW("caption_lives", CaptionLives), RW("caption_health", CaptionHealth),
    RO("fps", Fps), RO("fps_real", FpsReal), RO("current_time", CurrentTime), RO("current_year", CurrentYear),
    RO("current_month", CurrentMonth), RO("current_day", CurrentDay), RO("current_weekday", CurrentWeekday),
    RO("current_hour", CurrentHour), RO("current_minute", CurrentMinute), RO("current_second", CurrentSecond),
    RO("event_type", EventType), RO("event_number", EventNumber), RO("event_object", EventObject),
    RO("event_action", EventAction), RO("secure_mode", SecureMode), RW("error_occurred", ErrorOccurred),
    RW("error_last", ErrorLast), RO("application_surface", ApplicationSurface),
    RW("font_texture_page_size", FontTexturePageSize),
};

// Stops the build when a row is added or dropped without the id ranges being reconsidered. It
// checks the count alone: two swapped rows still pass, although their ids change.
static_assert(sizeof kLocalRows / sizeof kLocalRows[0] == 85, "per-instance rows are 0-84");
// 85 local rows plus 118 global rows make 203, so the last global id is 202 and the platform rows
// begin at 203.
static_assert(sizeof kGlobalRows / sizeof kGlobalRows[0] == 118, "global rows are 85-202");

}  // namespace

// Has to run on an empty table, since it does not reset the row counter itself; otherwise "x"
// would not get id 0.
void InitLocalVariables() { AddRows(kLocalRows, static_cast<int>(sizeof kLocalRows / sizeof kLocalRows[0])); }

// Relies on the 85 local rows being registered already, because its own rows take their ids from
// where the counter stands.
void InitGlobalVariables() {
  AddRows(kGlobalRows, static_cast<int>(sizeof kGlobalRows / sizeof kGlobalRows[0]));
  // Comes last so that the number of platform rows cannot move any id in the two arrays above.
  InitKopaBuiltInVariables();  // the platform-service rows, 203-208
}

// The complete set-up in one call, to be run before names are resolved to ids.
void INITIALIZE_Variable_BuiltIn() {
  // Rows are reused from the start; each registration replaces the row's
  // name, so running this again leaves the same table.
  builtin_numb = 0;
  // Swapping this call with the next would give the global rows ids 0 to 117 and push the
  // per-instance rows behind them and the platform rows.
  InitLocalVariables();
  InitGlobalVariables();
}
