// The text, sprite, background and tile groups of the drawing family take
// consecutive ids in their fixed order, with their argument counts and
// flags; the text, sprite and background groups follow one another and the
// vector anti-aliasing rows close the family.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/function_table.h"
#include "engine/draw/graphic_family.h"

namespace {

// One expected row of the function table. The name finds the row, the other two fields are
// compared with what the table holds for it, and its index in its list says how far its id lies
// from that of the list's first row, so the order of a list is part of what is tested.
struct Expected {
  const char* name;
  int arguments;
  bool flag;
};

// Looks the name up in the live table, so the rows must be registered before the call. A missing
// name is recorded as a failure without ending the test, since gtest's fatal assertions need a
// function that returns void.
int Id(const char* name) {
  int id = -1;
  EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
  return id;
}

// Checks a group against its own first row, not against absolute ids: draw_text is at index 7 of
// kText, so its id must be the id of draw_set_font plus 7. Row 0 therefore matches itself, and
// where a group starts is left to the test body. The list must not be empty, because front() is
// read first.
void ExpectGroup(const std::vector<Expected>& rows) {
  const int first = Id(rows.front().name);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int id = Id(rows[i].name);
    EXPECT_EQ(id, first + static_cast<int>(i)) << rows[i].name;
    // A negative id must not index the_functions; the failed lookup is already recorded by Id.
    if (id < 0) continue;
    EXPECT_EQ(the_functions[id].argumentCount, rows[i].arguments) << rows[i].name;
    EXPECT_EQ(the_functions[id].flag, rows[i].flag) << rows[i].name;
  }
}

// Both spellings, color and colour, are rows of their own with consecutive ids. Each coloured form
// takes five arguments more than its plain one, such as 3 and 8 for draw_text.
const std::vector<Expected> kText = {
    {"draw_set_font", 1, false},
    {"draw_set_halign", 1, false},
    {"draw_set_valign", 1, false},
    {"string_width", 1, false},
    {"string_height", 1, false},
    {"string_width_ext", 3, false},
    {"string_height_ext", 3, false},
    {"draw_text", 3, false},
    {"draw_text_ext", 5, false},
    {"draw_text_transformed", 6, true},
    {"draw_text_ext_transformed", 8, true},
    {"draw_text_color", 8, true},
    {"draw_text_colour", 8, true},
    {"draw_text_transformed_color", 11, true},
    {"draw_text_transformed_colour", 11, true},
    {"draw_text_ext_color", 10, true},
    {"draw_text_ext_colour", 10, true},
    {"draw_text_ext_transformed_color", 13, true},
    {"draw_text_ext_transformed_colour", 13, true},
};

// The flag does not follow from the argument count: draw_sprite_pos has 11 arguments and false,
// draw_shape_string 11 and true.
const std::vector<Expected> kSprite = {
    {"collision_shape", 9, true},
    {"draw_self", 0, false},
    {"draw_sprite", 4, false},
    {"draw_shape", 12, true},
    {"draw_shape_string", 11, true},
    {"draw_sprite_ext", 9, true},
    {"draw_sprite_pos", 11, false},
    {"draw_sprite_stretched", 6, false},
    {"draw_sprite_stretched_ext", 8, true},
    {"draw_sprite_part", 8, false},
    {"draw_sprite_part_ext", 12, true},
    {"draw_sprite_general", 16, true},
    {"draw_sprite_tiled", 4, false},
    {"draw_sprite_tiled_ext", 8, true},
};

// Each row takes one argument fewer than its sprite counterpart, which also has a frame, and
// carries the same flag: draw_sprite_part_ext has 12, draw_background_part_ext 11.
const std::vector<Expected> kBackground = {
    {"draw_background", 3, false},
    {"draw_background_ext", 8, true},
    {"draw_background_stretched", 5, false},
    {"draw_background_stretched_ext", 7, true},
    {"draw_background_part", 7, false},
    {"draw_background_part_ext", 11, true},
    {"draw_background_general", 15, true},
    {"draw_background_tiled", 3, false},
    {"draw_background_tiled_ext", 7, true},
};

// Ids run left to right, then down: tile_get_y is first + 1, tile_get_left first + 2. Only
// tile_set_blend has its flag set.
const std::vector<Expected> kTile = {
    {"tile_get_x", 1, false},          {"tile_get_y", 1, false},
    {"tile_get_left", 1, false},       {"tile_get_top", 1, false},
    {"tile_get_width", 1, false},      {"tile_get_height", 1, false},
    {"tile_get_depth", 1, false},      {"tile_get_visible", 1, false},
    {"tile_get_xscale", 1, false},     {"tile_get_yscale", 1, false},
    {"tile_get_blend", 1, false},      {"tile_get_alpha", 1, false},
    {"tile_get_background", 1, false}, {"tile_set_visible", 2, false},
    {"tile_set_background", 2, false}, {"tile_set_region", 5, false},
    {"tile_set_position", 3, false},   {"tile_set_depth", 2, false},
    {"tile_set_scale", 3, false},      {"tile_set_blend", 2, true},
    {"tile_set_alpha", 2, false},      {"tile_get_count", 0, false},
    {"tile_get_id", 1, false},         {"tile_get_ids", 0, false},
    {"tile_get_ids_at_depth", 1, false}, {"tile_add", 8, false},
    {"tile_exists", 1, false},         {"tile_delete", 1, false},
    {"tile_layer_hide", 1, false},     {"tile_layer_show", 1, false},
    {"tile_layer_delete", 1, false},   {"tile_layer_shift", 3, false},
    {"tile_layer_find", 3, false},     {"tile_layer_delete_at", 3, false},
    {"tile_layer_depth", 2, false},
};

// The skeleton rows, between the surface rows and the anti-aliasing rows.
const std::vector<Expected> kSkeleton = {
    {"skeleton_animation_set", 1, true},          {"skeleton_animation_get", 0, true},
    {"skeleton_animation_get_ext", 1, true},      {"skeleton_animation_set_ext", 2, true},
    {"skeleton_animation_mix", 3, true},          {"skeleton_animation_get_duration", 1, true},
    {"skeleton_animation_get_frames", 1, true},   {"skeleton_animation_clear", 1, true},
    {"skeleton_animation_get_frame", 1, true},    {"skeleton_animation_set_frame", 2, true},
    {"skeleton_skin_set", 2, true},               {"skeleton_skin_get", 2, true},
    {"skeleton_attachment_set", 2, true},         {"skeleton_attachment_get", 2, true},
    {"skeleton_attachment_create", 8, true},      {"skeleton_collision_draw_set", 1, true},
    {"skeleton_bone_data_get", 2, true},          {"skeleton_bone_data_set", 2, true},
    {"skeleton_bone_state_get", 2, true},         {"skeleton_bone_state_set", 2, true},
    {"skeleton_get_minmax", 0, true},             {"skeleton_get_num_bounds", 0, true},
    {"skeleton_get_bounds", 1, true},             {"draw_skeleton", 11, true},
    {"draw_skeleton_time", 11, true},             {"draw_skeleton_instance", 11, true},
    {"draw_skeleton_collision", 9, true},         {"skeleton_animation_list", 2, true},
    {"skeleton_skin_list", 2, true},              {"skeleton_slot_data", 2, true},
};

// The last row here must also be the last of the whole table.
const std::vector<Expected> kAA = {
    {"draw_enable_swf_aa", 1, true},
    {"draw_set_swf_aa_level", 1, true},
    {"draw_get_swf_aa_level", 0, true},
};

TEST(SpriteBuiltinsRegistration, GroupsTakeTheirRowsInOrder) {
  FINALIZE_Code_Function();  // rows from an empty table, as at start-up
  // Taken after the clearing and before the registration, so it marks where the new rows begin.
  const int before = the_numb;
  InitGraphicFunctions();
  ExpectGroup(kText);
  ExpectGroup(kSprite);
  ExpectGroup(kBackground);
  ExpectGroup(kTile);
  ExpectGroup(kSkeleton);
  ExpectGroup(kAA);
  // ExpectGroup sees only the rows listed, so a row lost from the end of a list would go unnoticed
  // there; the fixed sizes catch that.
  EXPECT_EQ(kTile.size(), 35u);
  EXPECT_EQ(kSkeleton.size(), 30u);
  EXPECT_EQ(Id(kAA.front().name), Id(kSkeleton.back().name) + 1);
  // Only shader_enable_corner_id stands between the background and tile rows.
  EXPECT_GE(Id(kTile.front().name), Id(kBackground.back().name) + 1);
  // With the line above this allows a gap of at most one row: if the last background id were 100,
  // the tiles could start at 101 or 102.
  EXPECT_LE(Id(kTile.front().name), Id(kBackground.back().name) + 2);
  EXPECT_EQ(Id(kSprite.front().name), Id(kText.back().name) + 1);
  EXPECT_EQ(Id(kBackground.front().name), Id(kSprite.back().name) + 1);
  // Ids count from 0, so the last row has id the_numb - 1; a row registered after this group would
  // break the match.
  EXPECT_EQ(Id(kAA.back().name), the_numb - 1);
  // The same as an id of at least before: the text rows were added by this registration.
  EXPECT_GT(Id(kText.front().name), before - 1);
}

}  // namespace
