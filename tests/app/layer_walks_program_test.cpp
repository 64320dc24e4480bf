// layer_walks_program_test.cpp -- layers as the running program builds, lists
// and advances them: the order and ids of a room's layers and elements read
// from the data file, the target room of the layer built-ins, forced depths
// and element moves, the per-step advance of element frames, stored
// instances, what the layer drawer puts on the screen, data-file tilemaps,
// and the order in which instances of equal depth run their draw events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;
using probe_game::NthElement;

class LayerWalksProgram : public probe_game::LoggedProgramTest {};

datafile::RoomLayerRecord Layer(const std::string& name, int id, int type, int depth) {
  datafile::RoomLayerRecord layer;
  layer.name = name;
  layer.id = id;
  layer.type = type;
  layer.depth = depth;
  return layer;
}

void Append(std::vector<Call>& to, const std::vector<Call>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Calls that make a sprite of n frames of an 8 x 8 surface cleared to colour,
// kept in keep.
std::vector<Call> SpriteOfFrames(int n, const std::string& colour, const std::string& keep) {
  std::vector<Call> calls = {{"", "surface_create", {"8", "8"}, "surf"},
                             {"", "surface_set_target", {"@surf"}},
                             {"", "draw_clear_alpha", {colour, "1"}},
                             {"", "surface_reset_target", {}},
                             {"", "sprite_create_from_surface", {"@surf", "0", "0", "8", "8", "0", "0", "0", "0"}, keep}};
  for (int i = 1; i < n; ++i)
    calls.push_back({"", "sprite_add_from_surface", {"@" + keep, "@surf", "0", "0", "8", "8", "0", "0"}});
  return calls;
}

// The layers of a room stand in ascending depth, equal depths in the order
// of the data file; an assets layer's tiles then sprites stand in the file's
// order, each with its record's fields; a layer of an unknown type holds
// nothing, a nameless one is never found by name; layers made at run time,
// in any room, take ids above every id of the file.
TEST_F(LayerWalksProgram, RoomLayersAndTheirElementsStandAsTheDataFileGivesThem) {
  probe_game::Game game;
  datafile::RoomLayerRecord assets = Layer("a", 5, 3, 100);
  datafile::RoomTileRecord tile;
  tile.background = 1;
  tile.colour = 0x80123456;
  assets.tiles = {tile, tile};
  assets.tiles[1].background = 2;
  datafile::RoomSpriteAssetRecord sprite;
  sprite.name = "Cee";
  sprite.sprite = 3;
  sprite.x = 12;
  sprite.y = -4;
  sprite.xscale = 2;
  sprite.colour = 0x40ABCDEF;
  sprite.speed = 0.25f;
  sprite.speedType = 1;
  sprite.frame = 1.5f;
  sprite.angle = 30;
  assets.sprites = {sprite};
  datafile::RoomLayerRecord bg = Layer("bg", 4, 1, 900);
  bg.bgSprite = 7;
  bg.bgColour = 0x80123456;
  bg.bgHTiled = true;
  bg.bgStretch = true;
  bg.bgFrame = 2.5f;
  bg.bgSpeed = 3;
  game.layers = {assets, Layer("b", 12, 2, 0), Layer("c", 7, 5, 100), Layer("", 3, 0, -5), bg};
  game.layers[1].instances = {100001};
  game.calls = {
      {"all", "layer_get_all", {}},
      {"a", "layer_get_all_elements", {"'a'"}},
      {"c", "layer_get_all_elements", {"'c'"}},
  };
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    Append(game.calls, NthElement("'a'", i, "e"));
    game.calls.push_back({"type " + n, "layer_get_element_type", {"@e"}});
    game.calls.push_back({"tile sprite " + n, "layer_tile_get_sprite", {"@e"}});
    game.calls.push_back({"tile blend " + n, "layer_tile_get_blend", {"@e"}});
    game.calls.push_back({"tile alpha " + n, "layer_tile_get_alpha", {"@e"}});
  }
  Append(game.calls, NthElement("'a'", 2, "s"));
  Append(game.calls, {
                         {"by name", "layer_sprite_get_id", {"'a'", "'cee'"}},
                         {"sprite", "layer_sprite_get_sprite", {"@s"}},
                         {"sprite x", "layer_sprite_get_x", {"@s"}},
                         {"sprite y", "layer_sprite_get_y", {"@s"}},
                         {"sprite xscale", "layer_sprite_get_xscale", {"@s"}},
                         {"sprite blend", "layer_sprite_get_blend", {"@s"}},
                         {"sprite alpha", "layer_sprite_get_alpha", {"@s"}},
                         {"sprite speed", "layer_sprite_get_speed", {"@s"}},
                         {"sprite index", "layer_sprite_get_index", {"@s"}},
                         {"sprite angle", "layer_sprite_get_angle", {"@s"}},
                         {"", "layer_background_get_id", {"'bg'"}, "g"},
                         {"background", "layer_background_get_sprite", {"@g"}},
                         {"background blend", "layer_background_get_blend", {"@g"}},
                         {"background alpha", "layer_background_get_alpha", {"@g"}},
                         {"background htiled", "layer_background_get_htiled", {"@g"}},
                         {"background vtiled", "layer_background_get_vtiled", {"@g"}},
                         {"background stretch", "layer_background_get_stretch", {"@g"}},
                         {"background xscale", "layer_background_get_xscale", {"@g"}},
                         {"background index", "layer_background_get_index", {"@g"}},
                         {"background speed", "layer_background_get_speed", {"@g"}},
                         {"nameless", "layer_get_name", {"3"}},
                         {"no name found", "layer_get_id", {"''"}},
                         {"stored name", "layer_get_name", {"'A'"}},
                         {"made", "layer_create", {"50"}},
                         {"", "room_add", {}, "r"},
                         {"", "layer_set_target_room", {"@r"}},
                         {"made in another room", "layer_create", {"10"}},
                         {"", "layer_reset_target_room", {}},
                     });
  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {
      "status 0",
      "all { { 3,12,5,7,4 },  }",
      "a { { 0,1,2 },  }",
      "c { {  },  }",
      "type 0 7",
      "tile sprite 0 1",
      "tile blend 0 1193046",
      "tile alpha 0 0.50",
      "type 1 7",
      "tile sprite 1 2",
      "tile blend 1 1193046",
      "tile alpha 1 0.50",
      "by name 2",
      "sprite 3",
      "sprite x 12",
      "sprite y -4",
      "sprite xscale 2",
      "sprite blend 11259375",
      "sprite alpha 0.25",
      "sprite speed 0.25",
      "sprite index 1.50",
      "sprite angle 30",
      "background 7",
      "background blend 1193046",
      "background alpha 0.50",
      "background htiled 1",
      "background vtiled 0",
      "background stretch 1",
      "background xscale 1",
      "background index 2.50",
      "background speed 3",
      "nameless ",
      "no name found -1",
      "stored name a",
      "made 13",
      "made in another room 14",
  };
  EXPECT_EQ(lines, expected) << log_;
}

// The layer built-ins act on the target room: an index that names no room
// is the running room, the running room's own index its resource; the
// queries answer for the elements they name, a layer's new depth goes to
// its instances, a moved element keeps its instance's depth and takes a
// layer id only, and a layer's instances are deactivated and reactivated
// together.
TEST_F(LayerWalksProgram, TheLayerQueriesActOnTheTargetRoomAndTheElementsTheyName) {
  probe_game::Game game;
  game.layers = {Layer("a", 5, 3, 100), Layer("b", 12, 2, 0), Layer("d", 13, 2, 50)};
  game.layers[1].instances = {100001};
  game.calls = {
      {"", "layer_set_target_room", {"1000"}},
      {"target", "layer_get_target_room", {}},
      {"on the running room", "layer_sprite_create", {"'a'", "0", "0", "0"}},
      {"", "layer_set_target_room", {"0"}},
      {"on the resource", "layer_sprite_create", {"'a'", "0", "0", "0"}},
      {"resource", "layer_get_all_elements", {"'a'"}},
      {"", "layer_reset_target_room", {}},
      {"reset", "layer_get_target_room", {}},
      {"running", "layer_get_all_elements", {"'a'"}},
      {"", "layer_force_draw_depth", {"0", "100"}},
      {"forced", "layer_is_draw_depth_forced", {}},
      {"forced depth", "layer_get_forced_depth", {}},
      {"", "layer_tilemap_create", {"'a'", "0", "0", "-1", "2", "2"}, "tm"},
      {"tilemap type", "layer_get_element_type", {"@tm"}},
      {"tilemap layer", "layer_get_element_layer", {"@tm"}},
      {"tilemap instance", "layer_instance_get_instance", {"@tm"}},
      {"", "layer_depth", {"'b'", "0"}},
      {"same depth", "variable_instance_get", {"100001", "'depth'"}},
      {"", "layer_depth", {"'b'", "40"}},
      {"new depth", "variable_instance_get", {"100001", "'depth'"}},
  };
  Append(game.calls, NthElement("'b'", 0, "ie"));
  Append(game.calls, {
                         {"instance", "layer_instance_get_instance", {"@ie"}},
                         {"", "layer_element_move", {"@ie", "'a'"}},
                         {"", "layer_element_move", {"@ie", "5"}},
                         {"moved to", "layer_get_element_layer", {"@ie"}},
                         {"moved depth", "variable_instance_get", {"100001", "'depth'"}},
                         {"moved layer", "variable_instance_get", {"100001", "'layer'"}},
                         {"left behind", "layer_get_all_elements", {"'b'"}},
                         {"", "object_add", {}, "obj"},
                         {"", "instance_create_layer", {"0", "0", "'d'", "@obj"}},
                         {"", "instance_create_layer", {"0", "0", "'d'", "@obj"}},
                         {"", "instance_deactivate_layer", {"'d'"}},
                         {"deactivated", "instance_number", {"@obj"}},
                         {"", "instance_deactivate_layer", {"'d'"}},
                         {"", "instance_activate_layer", {"'d'"}},
                         {"reactivated", "instance_number", {"@obj"}},
                     });
  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {
      "status 0",
      "target 1000",
      "on the running room 1",
      "on the resource 2",
      "resource { { 2 },  }",
      "reset -1",
      "running { { 1 },  }",
      "forced 0",
      "forced depth 100",
      "tilemap type 5",
      "tilemap layer 5",
      "tilemap instance -4",
      "same depth 0",
      "new depth 40",
      "instance 100001",
      "moved to 5",
      "moved depth 40",
      "moved layer 5",
      "left behind { {  },  }",
      "deactivated 0",
      "reactivated 2",
  };
  EXPECT_EQ(lines, expected) << log_;
  EXPECT_NE(log_.find("layer_element_move() - can't find target layer\n"), std::string::npos) << log_;
}

// Each step moves a layer by its speeds and advances its elements' frames
// (per second here: half a frame at 30 a second in a 60-frame game), each
// wrapped by at most one cycle of its sprite's frames; an element without a
// sprite keeps counting.
TEST_F(LayerWalksProgram, EachStepMovesLayersAndAdvancesTheirElementsFrames) {
  probe_game::Game game;
  game.layers = {Layer("a", 5, 3, 100), Layer("b", 12, 2, 0)};
  game.layers[1].instances = {100001};
  game.createEnds = false;
  game.calls = SpriteOfFrames(4, "255", "sp");
  Append(game.calls, {
                         {"", "layer_background_create", {"'a'", "@sp"}, "bg"},
                         {"", "layer_background_speed", {"@bg", "30"}},
                         {"", "layer_background_index", {"@bg", "3"}},
                         {"", "layer_sprite_create", {"'a'", "0", "0", "@sp"}, "se"},
                         {"", "layer_sprite_speed", {"@se", "-60"}},
                         {"", "layer_background_create", {"'a'", "-1"}, "plain"},
                         {"", "layer_background_speed", {"@plain", "30"}},
                         {"", "layer_hspeed", {"'a'", "2"}},
                         {"", "alarm_set", {"0", "3"}},
                     });
  const std::vector<Call> step = {{"background", "layer_background_get_index", {"@bg"}},
                                  {"sprite", "layer_sprite_get_index", {"@se"}},
                                  {"no sprite", "layer_background_get_index", {"@plain"}},
                                  {"x", "layer_get_x", {"'a'"}}};
  game.events = {{EVENT_STEP, 0, step, false}, {EVENT_ALARM, 0, {}, true}};
  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {"status 0",     "background 3.50", "sprite 3", "no sprite 0.50",
                                             "x 2",          "background 0",    "sprite 2", "no sprite 1",
                                             "x 4"};
  EXPECT_EQ(lines, expected) << log_;
}

// An instance stored in a room that is not running gets the next instance
// id and its whole position, and is made when the room starts; a room added
// at run time has no layers.
TEST_F(LayerWalksProgram, AStoredInstanceStartsItsRoomAtItsWholePosition) {
  probe_game::Game game;
  game.layers = {Layer("b", 12, 2, 0)};
  game.layers[0].instances = {100001};
  game.createEnds = false;
  game.calls = {
      {"", "object_add", {}, "obj"},
      {"", "instance_create_layer", {"0", "0", "'b'", "@obj"}},
      {"", "room_add", {}, "r"},
      {"stored", "room_instance_add", {"@r", "10.7", "-20.2", "@obj"}},
      {"", "variable_instance_set", {"100001", "'persistent'", "1"}},
      {"", "alarm_set", {"0", "1"}},
  };
  // The persistent controller goes to the room, and reads it a step later.
  game.events = {{EVENT_ALARM, 0, {{"", "room_goto", {"@r"}}, {"", "alarm_set", {"1", "2"}}}, false},
                 {EVENT_ALARM, 1, {{"", "instance_find", {"@obj", "0"}, "i"},
                                   {"id", "real", {"@i"}},
                                   {"x", "variable_instance_get", {"@i", "'x'"}},
                                   {"y", "variable_instance_get", {"@i", "'y'"}},
                                   {"layers", "layer_get_all", {}}}, true}};
  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {"status 0", "stored 100003", "id 100003", "x 10", "y -20",
                                             "layers { {  },  }"};
  EXPECT_EQ(lines, expected) << log_;
}

// A solid background element fills the whole target with its alpha capped
// at 255; a tile element is culled where its moved layer draws it, not where
// it stands on the layer.
TEST_F(LayerWalksProgram, TheLayerDrawerFillsSolidBackgroundsAndPlacesTilesWithTheirLayer) {
  probe_game::Game game;
  game.layers = {Layer("bg", 5, 1, 1000), Layer("t", 6, 3, 500), Layer("b", 12, 2, 0)};
  game.layers[0].bgSprite = -1;
  game.layers[0].bgColour = 0x100000FF;
  game.layers[2].instances = {100001};
  game.createEnds = false;
  game.calls = SpriteOfFrames(1, "65280", "sp");
  Append(game.calls, {
                         {"", "layer_background_get_id", {"'bg'"}, "bg"},
                         {"", "layer_background_alpha", {"@bg", "1.5"}},
                         {"", "layer_tile_create", {"'t'", "-500", "32", "@sp", "0", "0", "8", "8"}},
                         {"", "layer_x", {"'t'", "500"}},
                     });
  game.events = {{EVENT_DRAW,
                  DRAW_NORMAL,
                  {{"fill", "draw_getpixel_ext", {"2", "2"}}, {"tile", "draw_getpixel_ext", {"2", "34"}}},
                  true}};
  const std::vector<std::string> lines = Run(game);
  // Opaque red, then opaque green (0xAABBGGRR).
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "fill 4278190335", "tile 4278255360"})) << log_;
}

// A tilemap of the data file is found by its layer's name and read in place;
// cells keep whole words (no index check without a tileset), a resize keeps
// them by place, and a restart builds the room again from the file's cells,
// each element with the id it has in the room resource.
TEST_F(LayerWalksProgram, DataFileTilemapsAreFoundByTheirLayerAndRestartFromTheFile) {
  probe_game::Game game;
  datafile::RoomLayerRecord ground = Layer("Ground", 4, 4, 900);
  ground.mapWidth = 2;
  ground.mapHeight = 2;
  ground.tileData = {1, 0x10000002, 0x80000003, 4};
  datafile::RoomLayerRecord sky = ground;
  sky.name = "Sky";
  sky.id = 6;
  game.layers = {ground, sky, Layer("b", 12, 2, 0)};
  game.layers[2].instances = {100001};
  game.createEnds = false;
  game.calls = {
      {"", "layer_tilemap_get_id", {"'ground'"}, "t"},
      {"cells", "tilemap_get", {"@t", "1", "0"}},
      {"", "tilemap_get", {"@t", "0", "1"}},
      {"outside", "tilemap_get", {"@t", "2", "0"}},
      {"set", "tilemap_set", {"@t", "2147483647", "1", "1"}},
      {"whole word", "tilemap_get", {"@t", "1", "1"}},
      {"", "tilemap_set_width", {"@t", "3"}},
      {"kept", "tilemap_get", {"@t", "1", "0"}},
      {"new", "tilemap_get", {"@t", "2", "0"}},
      {"", "layer_tilemap_get_id", {"'sky'"}, "t2"},
      {"", "layer_tilemap_destroy", {"@t2"}},
      {"destroyed", "layer_tilemap_get_id", {"'sky'"}},
      {"", "layer_tilemap_create", {"'ground'", "0", "0", "-1", "2", "2"}},
      {"still the file's", "layer_tilemap_get_id", {"'ground'"}},
      {"", "alarm_set", {"0", "2"}},
  };
  game.calls[2].label = "cells";
  game.events = {{EVENT_ALARM, 0, {{"", "variable_instance_set", {"100001", "'persistent'", "1"}},
                                   {"", "alarm_set", {"1", "2"}},
                                   {"", "room_restart", {}}}, false},
                 {EVENT_ALARM, 1, {{"", "layer_tilemap_get_id", {"'ground'"}, "t"},
                                   {"restarted", "tilemap_get", {"@t", "1", "1"}},
                                   {"restarted width", "tilemap_get_width", {"@t"}},
                                   {"restarted sky", "layer_tilemap_get_id", {"'sky'"}}}, true}};
  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {"status 0",
                                             "cells 268435458",
                                             "cells 2147483651",
                                             "outside -1",
                                             "set 1",
                                             "whole word 2147483647",
                                             "kept 268435458",
                                             "new 0",
                                             "destroyed -1",
                                             "still the file's 0",
                                             "restarted 4",
                                             "restarted width 2",
                                             "restarted sky 1"};
  EXPECT_EQ(lines, expected) << log_;
}

// Instances of equal depth placed A, B, C: without layers the passes walk
// the depth-sorted list from its last instance, so C runs first and A
// draws on top; on an instances layer they stand in the file's order, A at
// the front, and run A, B, C.
TEST_F(LayerWalksProgram, EqualDepthsRunBackToFrontWithoutLayersAndInFileOrderOnALayer) {
  const struct {
    bool layered;
    std::vector<std::string> expected;
  } cases[] = {
      {false, {"me 100003", "me 100002", "me 100001"}},
      {true, {"me 100001", "me 100002", "me 100003"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layered ? "on a layer" : "without layers");
    probe_game::Game game;
    if (c.layered) {
      game.layers = {Layer("b", 12, 2, 0)};
      game.layers[0].instances = {100001, 100002, 100003};
    }
    game.places = {{1, 1}, {2, 2}, {3, 3}};
    game.createEnds = false;
    game.scripts = {{"scr_me",
                     {},
                     "push.s \"game: me \"\nconv.s.v\npush.v self.@id\ncall &string 1\nadd.v.v\n"
                     "call &show_debug_message 1\npopz.v\n"}};
    game.calls = {{"", "alarm_set", {"0", "2"}}};
    // One frame is drawn before the alarm ends the game: Draw Begin, then Draw.
    game.events = {{EVENT_DRAW, DRAW_NORMAL, {{"", "script_execute", {"0"}}}, false},
                   {EVENT_DRAW, DRAW_BEGIN, {{"", "script_execute", {"0"}}}, false},
                   {EVENT_ALARM, 0, {}, true}};
    std::vector<std::string> expected = {"status 0"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Run(game), expected) << log_;
  }
}

}  // namespace
