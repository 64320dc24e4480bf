// The resource family's rows in their fixed order with argument counts and
// flags, for both argument layouts (data file version below 800 or not)
// and both data generations; a row left out or moved fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/resource_builtins.h"

namespace {

struct Row {
  const char* name;
  int arguments;
  bool flag;
};
using Rows = std::vector<Row>;

void Append(Rows& to, const Rows& rows) { to.insert(to.end(), rows.begin(), rows.end()); }

// Queries and the cache stubs carry flag 0, everything else flag 1.
const Rows kSpriteQueries = {
    {"sprite_name", 1, false}, {"sprite_exists", 1, false}, {"sprite_get_name", 1, false},
    {"sprite_get_number", 1, false}, {"sprite_get_width", 1, false}, {"sprite_get_height", 1, false},
    {"sprite_get_transparent", 1, false}, {"sprite_get_smooth", 1, false}, {"sprite_get_preload", 1, false},
    {"sprite_get_xoffset", 1, false}, {"sprite_get_yoffset", 1, false}, {"sprite_get_bbox_mode", 1, false},
    {"sprite_get_bbox_left", 1, false}, {"sprite_get_bbox_right", 1, false}, {"sprite_get_bbox_top", 1, false},
    {"sprite_get_bbox_bottom", 1, false}, {"sprite_get_precise", 1, false}, {"sprite_collision_mask", 9, false},
    {"sprite_set_cache_size", 2, false}, {"sprite_set_cache_size_ext", 3, false}, {"font_set_cache_size", 2, false},
    {"sprite_get_tpe", 2, false}, {"sprite_set_offset", 3, true}, {"sprite_set_bbox_mode", 2, true},
    {"sprite_set_bbox", 5, true}, {"sprite_set_precise", 2, true}, {"sprite_set_alpha_from_sprite", 2, true},
};
const Rows kSpriteOlder = {
    {"sprite_add", 8, true}, {"sprite_create_from_screen", 10, true}, {"sprite_add_from_screen", 5, true},
    {"sprite_create_from_surface", 11, true}, {"sprite_add_from_surface", 6, true}, {"sprite_replace", 9, true},
    {"sprite_add_alpha", 6, true}, {"sprite_replace_alpha", 7, true},
};
const Rows kSpriteNewer = {
    {"sprite_add", 6, true}, {"sprite_create_from_screen", 8, true}, {"sprite_add_from_screen", 7, true},
    {"sprite_create_from_surface", 9, true}, {"sprite_add_from_surface", 8, true}, {"sprite_replace", 7, true},
    {"sprite_add_sprite", 1, true}, {"sprite_replace_sprite", 2, true}, {"sprite_save_strip", 2, true},
};
const Rows kSpriteCopies = {
    {"sprite_delete", 1, true}, {"sprite_duplicate", 1, true}, {"sprite_assign", 2, true},
    {"sprite_merge", 2, true}, {"sprite_save", 3, true}, {"sprite_prefetch", 1, true},
    {"sprite_prefetch_multi", 1, true}, {"sprite_flush", 1, true}, {"sprite_flush_multi", 1, true},
};
const Rows kSpriteSpeed = {{"sprite_set_speed", 3, true}, {"sprite_get_speed_type", 1, true}, {"sprite_get_speed", 1, true}};
const Rows kBackgroundQueries = {
    {"background_name", 1, false}, {"background_exists", 1, false}, {"background_get_name", 1, false},
    {"background_get_width", 1, false}, {"background_get_height", 1, false},
    {"background_get_transparent", 1, false}, {"background_get_smooth", 1, false},
    {"background_get_preload", 1, false}, {"background_set_alpha_from_background", 2, true},
};
const Rows kBackgroundOlder = {
    {"background_create_color", 4, true}, {"background_create_colour", 4, true}, {"background_replace", 5, true},
    {"background_create_from_screen", 7, true}, {"background_create_from_surface", 8, true},
    {"background_create_gradient", 6, true}, {"background_add", 4, true}, {"background_add_alpha", 2, true},
    {"background_replace_alpha", 3, true},
};
const Rows kBackgroundNewer = {
    {"background_create_color", 3, true}, {"background_create_colour", 3, true}, {"background_replace", 4, true},
    {"background_create_from_screen", 6, true}, {"background_create_from_surface", 7, true},
    {"background_create_gradient", 5, true}, {"background_add", 3, true}, {"background_add_background", 1, true},
    {"background_replace_background", 2, true},
};
const Rows kBackgroundCopies = {
    {"background_delete", 1, true}, {"background_duplicate", 1, true}, {"background_assign", 2, true},
    {"background_save", 2, true}, {"background_prefetch", 1, true}, {"background_prefetch_multi", 1, true},
    {"background_flush", 1, true}, {"background_flush_multi", 1, true},
};
const Rows kSounds = {
    {"sound_name", 1, false}, {"sound_exists", 1, false}, {"sound_get_name", 1, false},
    {"sound_get_kind", 1, false}, {"sound_get_preload", 1, false}, {"sound_discard", 1, false},
    {"sound_restore", 1, false}, {"sound_add", 3, true}, {"sound_replace", 4, true},
    {"sound_delete", 1, true}, {"audio_delete", 1, true},
};
const Rows kFonts = {
    {"font_name", 1, false}, {"font_exists", 1, false}, {"font_get_name", 1, false},
    {"font_get_fontname", 1, false}, {"font_get_size", 1, false}, {"font_get_bold", 1, false},
    {"font_get_italic", 1, false}, {"font_get_first", 1, false}, {"font_get_last", 1, false},
    {"font_add_enable_aa", 1, true}, {"font_add_get_enable_aa", 0, true}, {"font_add", 6, true},
    {"font_add_sprite", 4, true}, {"font_add_sprite_ext", 4, true}, {"font_replace_sprite", 5, true},
    {"font_replace_sprite_ext", 5, true}, {"font_delete", 1, true}, {"font_set_dynamic_texture_size", 1, true},
    {"font_get_dynamic_texture_size", 0, true},
};
const Rows kScripts = {
    {"script_exists", 1, false}, {"script_get_name", 1, false}, {"script_get_text", 1, false},
    {"script_execute", -1, false},
};
const Rows kPaths = {
    {"path_name", 1, false}, {"path_exists", 1, false}, {"path_get_name", 1, false},
    {"path_get_length", 1, false}, {"path_get_time", 2, false}, {"path_get_kind", 1, false},
    {"path_get_closed", 1, false}, {"path_get_precision", 1, false}, {"path_get_number", 1, false},
    {"path_get_point_x", 2, false}, {"path_get_point_y", 2, false}, {"path_get_point_speed", 2, false},
    {"path_get_x", 2, false}, {"path_get_y", 2, false}, {"path_get_speed", 2, false},
    {"path_set_kind", 2, true}, {"path_set_closed", 2, true}, {"path_set_precision", 2, true},
    {"path_add", 0, true}, {"path_duplicate", 1, true}, {"path_assign", 2, true},
    {"path_append", 2, true}, {"path_delete", 1, true}, {"path_add_point", 4, true},
    {"path_insert_point", 5, true}, {"path_change_point", 5, true}, {"path_delete_point", 2, true},
    {"path_clear_points", 1, true}, {"path_reverse", 1, true}, {"path_mirror", 1, true},
    {"path_flip", 1, true}, {"path_rotate", 2, true}, {"path_rescale", 3, true}, {"path_shift", 3, true},
};
const Rows kTimelines = {
    {"timeline_name", 1, false}, {"timeline_exists", 1, false}, {"timeline_get_name", 1, false},
    {"timeline_add", 0, true}, {"timeline_delete", 1, true}, {"timeline_moment_clear", 2, true},
    {"timeline_clear", 1, true}, {"timeline_moment_add", 3, true}, {"timeline_moment_add_script", 3, true},
    {"timeline_size", 1, true}, {"timeline_max_moment", 1, true},
};
const Rows kObjectHead = {
    {"object_name", 1, false}, {"object_exists", 1, false}, {"object_get_name", 1, false},
    {"object_get_sprite", 1, false}, {"object_get_solid", 1, false}, {"object_get_visible", 1, false},
};
const Rows kObjectDepth = {{"object_get_depth", 1, false}, {"object_set_depth", 2, true}};
const Rows kObjectTail = {
    {"object_get_persistent", 1, false}, {"object_get_mask", 1, false}, {"object_get_parent", 1, false},
    {"object_get_physics", 1, false}, {"object_is_ancestor", 2, false}, {"object_set_sprite", 2, true},
    {"object_set_solid", 2, true}, {"object_set_visible", 2, true}, {"object_set_persistent", 2, true},
    {"object_set_mask", 2, true}, {"object_set_parent", 2, true}, {"object_set_collisions", 2, true},
    {"object_add", 0, true}, {"object_delete", 1, true}, {"object_event_clear", 3, true},
    {"object_event_add", 4, true},
};
const Rows kRoomHead = {
    {"room_name", 1, false}, {"room_exists", 1, false}, {"room_get_name", 1, false},
    {"room_set_width", 2, true}, {"room_set_height", 2, true}, {"room_set_caption", 2, true},
    {"room_set_persistent", 2, true}, {"room_set_code", 2, true}, {"room_set_background_color", 3, true},
    {"room_set_background_colour", 3, true}, {"room_set_background", 12, true},
};
const Rows kRoomView = {{"room_set_view", 16, true}};
const Rows kRoomViewport = {{"room_set_viewport", 7, true}, {"room_get_viewport", 2, true}};
const Rows kRoomMiddle = {
    {"room_set_view_enabled", 2, true}, {"room_add", 0, true}, {"room_duplicate", 1, true},
    {"room_assign", 2, true}, {"room_instance_add", 4, true}, {"room_instance_clear", 1, true},
    {"room_tile_add", 9, true}, {"room_tile_add_ext", 12, true}, {"room_tile_clear", 1, true},
};
const Rows kRoomCamera = {{"room_get_camera", 2, true}, {"room_set_camera", 3, true}};
const Rows kAssets = {{"asset_get_index", 1, true}, {"asset_get_type", 1, true}};

Rows Expected(bool older, bool vireo) {
  Rows rows;
  Append(rows, kSpriteQueries);
  Append(rows, older ? kSpriteOlder : kSpriteNewer);
  Append(rows, kSpriteCopies);
  if (vireo) Append(rows, kSpriteSpeed);
  Append(rows, kBackgroundQueries);
  Append(rows, older ? kBackgroundOlder : kBackgroundNewer);
  Append(rows, kBackgroundCopies);
  Append(rows, kSounds);
  Append(rows, kFonts);
  Append(rows, kScripts);
  Append(rows, kPaths);
  Append(rows, kTimelines);
  Append(rows, kObjectHead);
  if (!vireo) Append(rows, kObjectDepth);
  Append(rows, kObjectTail);
  Append(rows, kRoomHead);
  Append(rows, vireo ? kRoomViewport : kRoomView);
  Append(rows, kRoomMiddle);
  if (vireo) Append(rows, kRoomCamera);
  Append(rows, kAssets);
  return rows;
}

int IdOf(const char* name) {
  int id = -1;
  Code_Function_Find(name, &id);
  return id;
}

}  // namespace

TEST(ResourceFamilyRegistration, EveryRowInOrderForEachLayoutAndGeneration) {
  struct Case {
    int version;
    bool vireo;
  };
  for (const Case& c : {Case{799, false}, Case{800, false}, Case{800, true}, Case{700, true}}) {
    FINALIZE_Code_Function();
    g_fileVersion = c.version;
    g_isVireo = c.vireo;
    InitResourceFunctions();
    const Rows expected = Expected(c.version < 800, c.vireo);
    ASSERT_EQ(the_numb, static_cast<int>(expected.size())) << c.version << " " << c.vireo;
    for (int i = 0; i < the_numb; ++i) {
      const FunctionTableEntry& row = the_functions[i];
      EXPECT_EQ(std::string(row.Name()), expected[i].name) << "row " << i;
      EXPECT_EQ(row.argumentCount, expected[i].arguments) << expected[i].name;
      EXPECT_EQ(row.flag, expected[i].flag) << expected[i].name;
      EXPECT_NE(row.function, nullptr) << expected[i].name;
    }
  }
  FINALIZE_Code_Function();
  g_fileVersion = 800;
  g_isVireo = false;
}

TEST(ResourceFamilyRegistration, SpellingsShareOneFunctionAndLayoutsShareNatives) {
  g_fileVersion = 800;
  InitResourceFunctions();
  auto fn = [](const char* name) { return the_functions[IdOf(name)].function; };
  const std::pair<const char*, const char*> same[] = {
      {"sprite_name", "sprite_get_name"},         {"background_name", "background_get_name"},
      {"font_name", "font_get_name"},             {"path_name", "path_get_name"},
      {"timeline_name", "timeline_get_name"},     {"object_name", "object_get_name"},
      {"room_name", "room_get_name"},             {"room_set_background_color", "room_set_background_colour"},
      {"background_create_color", "background_create_colour"},
      {"sound_name", "sound_get_name"},           {"sound_delete", "audio_delete"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(fn(a), fn(b)) << a;
  const TRoutine newer = fn("sprite_add");
  FINALIZE_Code_Function();
  g_fileVersion = 799;
  InitResourceFunctions();
  EXPECT_EQ(fn("sprite_add"), newer);
  EXPECT_EQ(IdOf("sprite_save_strip"), -1);
  FINALIZE_Code_Function();
  g_fileVersion = 800;
}
