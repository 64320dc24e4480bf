// layer_state_program_test.cpp -- rooms, layers and built-in arrays as the
// running program keeps them: a save that names resources the game lacks
// loads back, element destroys take any kind of element, a destroyed layer
// lets its deactivated instances go to no layer, depth writes move an
// instance between layers, indexes outside an argument row's range address
// argument 0, and a started room's layers run their scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;
using probe_game::NthElement;

// A layer holding instances: "inst", id 20, at depth.
datafile::RoomLayerRecord InstanceLayer(int depth, std::vector<int32_t> instances) {
  datafile::RoomLayerRecord layer;
  layer.name = "inst";
  layer.id = 20;
  layer.type = 2;
  layer.depth = depth;
  layer.instances = std::move(instances);
  return layer;
}

class LayerStateProgram : public probe_game::LoggedProgramTest {};

// Elements that name a sprite, tileset or shader the game does not have are
// saved as they are and read back as they were; each loaded element goes to
// the front of its layer, so the groups come back as tiles, sprites,
// tilemaps, backgrounds, each in the reverse of its saved order.
TEST_F(LayerStateProgram, ASaveNamingMissingResourcesLoadsBackWithEachElementAtTheFront) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.createEnds = false;
  game.calls = {
      {"", "layer_sprite_create", {"'assets'", "1", "0", "0"}, "s1"},
      {"", "layer_sprite_change", {"@s1", "999"}},
      {"", "layer_sprite_create", {"'assets'", "2", "0", "0"}},
      {"", "layer_tile_create", {"'assets'", "0", "0", "998", "0", "0", "8", "8"}, "t"},
      {"", "layer_background_create", {"'assets'", "997"}},
      {"", "layer_tilemap_create", {"'assets'", "0", "0", "996", "2", "2"}},
      {"", "layer_shader", {"'assets'", "995"}},
      {"", "real", {"1"}, "phase"},
      {"", "alarm_set", {"0", "2"}},
      {"", "game_save", {"'layers.sav'"}},
      // What the save does not hold: gone again once it is loaded.
      {"", "layer_sprite_change", {"@s1", "5"}},
      {"", "real", {"2"}, "phase"},
      {"", "game_load", {"'layers.sav'"}},
  };
  std::vector<Call> after = {{"phase", "real", {"@phase"}},
                             {"elements", "array_length_1d", {"@all"}},
                             {"shader", "layer_get_shader", {"'assets'"}}};
  const std::vector<std::string> reads = {"layer_tile_get_sprite", "layer_sprite_get_sprite", "layer_sprite_get_x",
                                          "tilemap_get_tileset", "layer_background_get_sprite"};
  std::vector<Call> first = NthElement("'assets'", 0, "e");
  after.insert(after.begin(), first.begin(), first.end());
  for (size_t i = 0; i < reads.size(); ++i) {
    std::vector<Call> nth = NthElement("'assets'", static_cast<int>(i), "e");
    after.insert(after.end(), nth.begin(), nth.end());
    after.push_back({std::to_string(i) + " type", "layer_get_element_type", {"@e"}});
    after.push_back({std::to_string(i) + " " + reads[i], reads[i], {"@e"}});
  }
  after.push_back({"first sprite", "layer_sprite_get_sprite", {"@s1"}});
  game.events = {{EVENT_ALARM, 0, after, true}};

  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {
      "status 0",
      "phase 1",
      "elements 5",
      "shader 995",
      "0 type 7",
      "0 layer_tile_get_sprite 998",
      "1 type 4",
      "1 layer_sprite_get_sprite 999",
      "2 type 4",
      "2 layer_sprite_get_x 2",
      "3 type 5",
      "3 tilemap_get_tileset 996",
      "4 type 1",
      "4 layer_background_get_sprite 997",
      // Loaded elements take new ids: the old one names none.
      "first sprite -1",
  };
  EXPECT_EQ(lines, expected) << log_;
  EXPECT_EQ(log_.find("damaged"), std::string::npos) << log_;
}

// Each kind's destroy call removes the element of the id whatever its kind:
// an instance element goes, its instance stays and belongs to no layer.
TEST_F(LayerStateProgram, ElementDestroysTakeInstanceElementsToo) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer(), InstanceLayer(0, {100001})};
  for (const char* destroy :
       {"layer_sprite_destroy", "layer_background_destroy", "layer_tilemap_destroy", "layer_tile_destroy"}) {
    std::vector<Call> element = NthElement("'inst'", 0, "e");
    game.calls.insert(game.calls.end(), element.begin(), element.end());
    game.calls.push_back({"", destroy, {"@e"}});
    game.calls.push_back({std::string(destroy) + " on layer", "layer_has_instance", {"'inst'", "100001"}});
    game.calls.push_back({std::string(destroy) + " layer", "variable_instance_get", {"100001", "'layer'"}});
    game.calls.push_back({"", "layer_add_instance", {"'inst'", "100001"}});
  }
  game.calls.push_back({"back on its layer", "layer_has_instance", {"'inst'", "100001"}});
  // The index is not masked to its 19 bits.
  game.calls.push_back({"tile index", "tile_set_index", {"0", "524288"}});

  const std::vector<std::string> lines = Run(game);
  const std::vector<std::string> expected = {
      "status 0",
      "layer_sprite_destroy on layer -1",
      "layer_sprite_destroy layer -1",
      "layer_background_destroy on layer -1",
      "layer_background_destroy layer -1",
      "layer_tilemap_destroy on layer -1",
      "layer_tilemap_destroy layer -1",
      "layer_tile_destroy on layer -1",
      "layer_tile_destroy layer -1",
      "back on its layer 1",
      "tile index 524288",
  };
  EXPECT_EQ(lines, expected) << log_;
}

// A deactivated instance on a destroyed layer is not destroyed; it belongs
// to no layer, also once reactivated (no dynamic layer takes it).
TEST_F(LayerStateProgram, ADestroyedLayersDeactivatedInstanceStaysOnNoLayerWhenReactivated) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer(), InstanceLayer(100, {})};
  game.calls = {
      {"", "object_add", {}, "obj"},
      {"", "instance_create_layer", {"0", "0", "'inst'", "@obj"}, "other"},
      {"", "instance_deactivate_object", {"@obj"}},
      {"", "layer_destroy", {"'inst'"}},
      {"", "instance_activate_object", {"@obj"}},
      {"exists", "instance_exists", {"@other"}},
      {"inst exists", "layer_exists", {"'inst'"}},
      {"", "layer_remove_instance", {"'assets'", "@other"}},
      // So does one given a layer id no layer has.
      {"", "variable_instance_set", {"@other", "'layer'", "77"}},
      {"", "instance_deactivate_object", {"@obj"}},
      {"", "instance_activate_object", {"@obj"}},
      {"", "layer_remove_instance", {"'assets'", "@other"}},
  };
  const std::vector<std::string> lines = Run(game);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "exists 1", "inst exists 0"})) << log_;
  const std::string line = "layer_remove_instance() - instance not on any layer\n";
  size_t at = log_.find(line);
  ASSERT_NE(at, std::string::npos) << log_;
  EXPECT_NE(log_.find(line, at + 1), std::string::npos) << log_;
}

// A depth write moves the instance to a dynamic layer of the new depth,
// never back to the named layer it left; `layer` reads -1 on a dynamic one.
TEST_F(LayerStateProgram, DepthWritesMoveTheInstanceToADynamicLayer) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer(), InstanceLayer(0, {100001})};
  game.calls = {
      {"named", "variable_instance_get", {"100001", "'layer'"}},
      {"", "variable_instance_set", {"100001", "'depth'", "50.7"}},
      {"depth", "variable_instance_get", {"100001", "'depth'"}},
      {"on named layer", "layer_has_instance", {"'inst'", "100001"}},
      {"layer at 50", "variable_instance_get", {"100001", "'layer'"}},
      {"", "variable_instance_set", {"100001", "'depth'", "0"}},
      {"on named layer at 0", "layer_has_instance", {"'inst'", "100001"}},
      {"", "layer_remove_instance", {"'assets'", "100001"}},
  };
  const std::vector<std::string> lines = Run(game);
  // The instance takes its layer's depth.
  const std::vector<std::string> expected = {"status 0",          "named 20",       "depth 50",
                                             "on named layer -1", "layer at 50 -1", "on named layer at 0 -1"};
  EXPECT_EQ(lines, expected) << log_;
  // On a layer still, a dynamic one.
  EXPECT_NE(log_.find("layer_remove_instance() - instance not on specified layer\n"), std::string::npos) << log_;
}

// An argument index outside 0-15 writes argument 0; the game goes on.
TEST_F(LayerStateProgram, ArgumentIndexesOutsideTheRowsWriteArgumentZero) {
  probe_game::Game game;
  game.scripts = {{"scr_arguments",
                   {},
                   "pushi 20\npush.d 7\npop.i.d self.@argument[]\npushi -3\npush.d 8\npop.i.d self.@argument[]\n"
                   "push.v self.@argument0\npush.v self.@argument1\nadd.v.v\nret.v\n"}};
  game.calls = {{"sum", "script_execute", {"0", "1", "100"}}};
  const std::vector<std::string> lines = Run(game);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "sum 108"})) << log_;
}

// The instance layer scripts run as is made whenever a room starts with a
// layer that has a script (the header's collector flag is clear): a room
// whose layers are copied from a resource given a begin script, and a
// persistent room resumed with the script it was given.
TEST_F(LayerStateProgram, StartedRoomsRunTheirLayersScripts) {
  const struct {
    const char* name;
    std::vector<Call> setUp;
  } cases[] = {
      {"copied from the resource",
       {{"", "layer_set_target_room", {"0"}},
        {"", "layer_script_begin", {"'assets'", "0"}},
        {"", "layer_reset_target_room", {}}}},
      {"persistent, resumed",
       {{"", "variable_instance_set", {"100001", "'room_persistent'", "1"}},
        {"", "layer_script_begin", {"'assets'", "0"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.createEnds = false;
    game.calls = {{"", "real", {"0"}}};
    game.scripts = {{"scr_begin", {{"begun", "layer_get_name", {"'assets'"}}}, "call &game_end 0\npopz.v\n"}};
    // Game Start: the room starts again before it is first drawn.
    std::vector<Call> start = c.setUp;
    start.push_back({"", "room_restart", {}});
    game.events = {{EVENT_OTHER, 2, start}};
    const std::vector<std::string> lines = Run(game);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "status 0") << log_;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "begun assets"), lines.end()) << log_;
  }
}

}  // namespace
