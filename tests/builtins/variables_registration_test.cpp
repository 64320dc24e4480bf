// variables_registration_test.cpp -- the built-in variable table: every row
// at its fixed id, which rows are read-only, and refused writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/ref_array.h"
#include "engine/object/instance.h"
#include "tests/support/script_errors.h"

namespace {

// Row order; a trailing "*" marks a read-only row.
const char* const kRows[] = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
    "friction", "gravity", "gravity_direction", "object_index*", "id*", "alarm", "solid", "visible",
    "persistent", "depth", "bbox_left*", "bbox_right*", "bbox_top*", "bbox_bottom*", "sprite_index",
    "image_index", "image_single", "image_number*", "sprite_width*", "sprite_height*", "sprite_xoffset*",
    "sprite_yoffset*", "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend",
    "image_speed", "mask_index", "path_index*", "path_position", "path_positionprevious", "path_speed",
    "path_scale", "path_orientation", "path_endaction", "timeline_index", "timeline_position",
    "timeline_speed", "timeline_running", "timeline_loop", "async_load*", "event_data*", "phy_rotation",
    "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
    "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass*", "phy_inertia*", "phy_com_x*",
    "phy_com_y*", "phy_speed*", "phy_dynamic*", "phy_kinematic*", "phy_sleeping*",
    "phy_position_xprevious*", "phy_position_yprevious*", "phy_collision_points*", "phy_collision_x*",
    "phy_collision_y*", "phy_col_normal_x*", "phy_col_normal_y*", "display_aa*", "delta_time*",
    "webgl_enabled*", "layer",
    "argument_relative*", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11",
    "argument12", "argument13", "argument14", "argument15", "argument_count*", "debug_mode*",
    "pointer_invalid*", "pointer_null*", "undefined*", "room", "room_first*", "room_last*",
    "transition_kind", "transition_steps", "score", "lives", "health", "game_id*", "game_guid*",
    "game_display_name*", "game_project_name*", "game_save_id*", "working_directory*", "temp_directory*",
    "program_directory*", "instance_count*", "instance_id*", "room_width", "room_height", "room_caption",
    "room_speed", "room_persistent", "background_color", "background_showcolor", "background_colour",
    "background_showcolour", "background_visible", "background_foreground", "background_index",
    "background_x", "background_y", "background_width*", "background_height*", "background_htiled",
    "background_vtiled", "background_xscale", "background_yscale", "background_hspeed", "background_vspeed",
    "background_blend", "background_alpha", "view_enabled", "view_current*", "view_visible", "view_xview",
    "view_yview", "view_wview", "view_hview", "view_xport", "view_yport", "view_wport", "view_hport",
    "view_angle", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object",
    "view_surface_id", "view_camera", "mouse_x*", "mouse_y*", "mouse_button", "mouse_lastbutton",
    "keyboard_key", "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "cursor_sprite",
    "show_score", "show_lives", "show_health", "caption_score", "caption_lives", "caption_health", "fps*",
    "fps_real*", "current_time*", "current_year*", "current_month*", "current_day*", "current_weekday*",
    "current_hour*", "current_minute*", "current_second*", "event_type*", "event_number*", "event_object*",
    "event_action*", "secure_mode*", "error_occurred", "error_last", "application_surface*",
    "font_texture_page_size",
};

// Walks kRows in order, so an entry's position is the id its name must resolve to: "x" is 0 and
// "friction", the eleventh entry, is 10. Compiled code addresses these variables by id, so a moved
// row would make it read or write a different variable.
TEST(BuiltinVariableTable, EveryRowResolvesToItsFixedIdWithItsAccessors) {
  INITIALIZE_Variable_BuiltIn();
  constexpr int count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  // Stops the test before the loop when the list length is off, since one added or dropped entry
  // shifts each later id and would bury the cause under a long run of mismatches.
  ASSERT_EQ(count, 203);
  ASSERT_EQ(builtin_numb, count + 6);  // the six platform-service rows follow (platform_builtins_test)
  for (int i = 0; i < count; ++i) {
    std::string name = kRows[i];
    bool readOnly = name.back() == '*';
    // The star belongs to this list and not to the variable name, so it has to go before the
    // lookup: "id*" is searched as "id".
    if (readOnly) name.pop_back();
    SCOPED_TRACE(name);
    EXPECT_EQ(Variable_BuiltIn_Find(name.c_str()), i);
    EXPECT_NE(builtin_variables[i].getter, nullptr);
    // The flag and the setter pointer are separate fields and must agree. For "object_index*" at
    // id 13 the row needs a getter, settable false and a null setter; for "x" it needs both
    // accessors and settable true.
    EXPECT_EQ(builtin_variables[i].settable, !readOnly);
    EXPECT_EQ(builtin_variables[i].setter != nullptr, !readOnly);
  }
  // These literal ids do not depend on kRows. Were a row moved from before "layer" to the end in
  // both the table and the list, the loop would still pass, but these two lines would fail.
  EXPECT_EQ(Variable_BuiltIn_Find("layer"), 84);
  EXPECT_EQ(Variable_BuiltIn_Find("argument_relative"), 85);
  // An unknown name gives -1, which can't be mistaken for a row because ids start at 0.
  EXPECT_EQ(Variable_BuiltIn_Find("no_such_variable"), -1);
}

// The two spellings are separate rows with ids of their own, so what makes them one variable is
// the shared accessor pair. A value written through one spelling is then read back through the
// other.
TEST(BuiltinVariableTable, ColourSpellingsShareOneAccessorPair) {
  INITIALIZE_Variable_BuiltIn();
  int color = Variable_BuiltIn_Find("background_color"), colour = Variable_BuiltIn_Find("background_colour");
  EXPECT_EQ(builtin_variables[color].getter, builtin_variables[colour].getter);
  EXPECT_EQ(builtin_variables[color].setter, builtin_variables[colour].setter);
  int show = Variable_BuiltIn_Find("background_showcolor"), showu = Variable_BuiltIn_Find("background_showcolour");
  EXPECT_EQ(builtin_variables[show].setter, builtin_variables[showu].setter);
}

// The second call must not append to the first: 203 listed rows plus 6 make 209, while appending
// would give 418. That would still fit the table's 500 rows, so no overflow error would reveal it;
// the count does.
TEST(BuiltinVariableTable, RegisteringAgainKeepsTheSameTable) {
  INITIALIZE_Variable_BuiltIn();
  INITIALIZE_Variable_BuiltIn();
  EXPECT_EQ(builtin_numb, 209);
  EXPECT_EQ(Variable_BuiltIn_Find("font_texture_page_size"), 202);
}

// Sends a write through the normal entry point to six read-only rows, some kept on the instance
// and some engine-wide, then looks at the instance fields themselves. The false result alone would
// not prove that nothing was stored.
TEST(BuiltinVariableTable, WriteToReadOnlyRowIsRefusedAndChangesNothing) {
  INITIALIZE_Instance_Class();
  INITIALIZE_Variable_BuiltIn();
  // Here 100123 is the instance id and 4 the object index, the two values checked again after the
  // writes.
  CInstance inst(10, 20, 100123, 4, false);
  inst.m_bbox = tagQXRECT{1, 2, 3, 4};
  // Marks the box as current, so the hand-set edges count as the instance's real box and left has
  // a known value, 1, to keep.
  inst.m_bboxDirty = false;
  for (const char* name : {"object_index", "id", "bbox_left", "image_number", "fps", "room_first"}) {
    SCOPED_TRACE(name);
    RValue v;
    // 77 differs from the id, the object index and the left edge set above, so a write that
    // slipped through would show in the checks below.
    RValue_SetReal(&v, 77);
    EXPECT_FALSE(Variable_SetValue_Direct(&inst, Variable_BuiltIn_Find(name), ARRAY_INDEX_NONE, &v));
  }
  EXPECT_EQ(inst.m_objectIndex, 4);
  EXPECT_EQ(inst.m_id, 100123);
  EXPECT_EQ(inst.m_bbox.left, 1);
  FINALIZE_Instance_Class();
}

}  // namespace
