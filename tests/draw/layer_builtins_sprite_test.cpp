// layer_builtins_sprite_test.cpp -- the sprite-element built-ins through
// their registered rows: silent misses with each getter's default, the
// fields of a made element, lookups by name and by layer, and elements made
// while a target room is set belonging to that room's resource.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_builtins_fixture.h"

using namespace layertest;

namespace {

using LayerSprites = LayerBuiltins;

// Collects every miss as a Case and runs them in one go. The two trailing strings are separate
// channels: wrong counts put their text in the first, while a missing layer on creation puts its
// message in the second.
TEST_F(LayerSprites, MissesAndWrongCountsGiveTheDefaults) {
  // A real element of the wrong kind. It shows that the built-ins check the element's type and not
  // merely that the id exists.
  const int tilemap = CLayerManager::GetElementFromName(live.get(), "Tiles")->m_id;
  const std::string wrong = "() - wrong number of arguments";
  struct Getter {
    const char* name;
    // The two scales fall back to 1, the other getters to -1.
    double fallback;
  } getters[] = {{"layer_sprite_get_sprite", -1}, {"layer_sprite_get_index", -1}, {"layer_sprite_get_speed", -1},
                 {"layer_sprite_get_xscale", 1},  {"layer_sprite_get_yscale", 1}, {"layer_sprite_get_angle", -1},
                 {"layer_sprite_get_blend", -1},  {"layer_sprite_get_alpha", -1}, {"layer_sprite_get_x", -1},
                 {"layer_sprite_get_y", -1}};
  std::vector<Case> cases;
  // Three ways to miss: no argument, an unknown id and a tilemap's id. A wrong count gives -1 even
  // for the scales, whose fallback of 1 applies only to the other two.
  for (const Getter& g : getters) {
    cases.push_back({g.name, {}, -1, std::string(g.name) + wrong, ""});
    cases.push_back({g.name, {9999}, g.fallback, "", ""});
    cases.push_back({g.name, {tilemap}, g.fallback, "", ""});
  }
  for (const char* setter : {"layer_sprite_change", "layer_sprite_index", "layer_sprite_speed", "layer_sprite_xscale",
                             "layer_sprite_yscale", "layer_sprite_angle", "layer_sprite_blend", "layer_sprite_alpha",
                             "layer_sprite_x", "layer_sprite_y"}) {
    // Setters return -1 on success too, so only the error text tells a wrong count from a
    // completed call.
    cases.push_back({setter, {1, 2, 3}, -1, std::string(setter) + wrong, ""});
    cases.push_back({setter, {tilemap, 10}, -1, "", ""});  // a tilemap changes nothing
  }
  cases.push_back({"layer_sprite_get_id", {"Assets"}, -1, "layer_sprite_get_id" + wrong, ""});
  cases.push_back({"layer_sprite_get_id", {"nope", "spr_tree"}, -1, "", ""});
  cases.push_back({"layer_sprite_get_id", {"Assets", ""}, -1, "", ""});  // nameless elements never match
  cases.push_back({"layer_sprite_get_id", {"Tiles", "tiles"}, -1, "", ""});
  // The existence test answers 0 on a wrong count, where the other built-ins here give -1.
  cases.push_back({"layer_sprite_exists", {}, 0, "layer_sprite_exists" + wrong, ""});
  cases.push_back({"layer_sprite_exists", {"Background", SpriteElement()}, 0, "", ""});  // on another layer
  cases.push_back({"layer_sprite_exists", {"Assets", SpriteElement()}, 1, "", ""});
  cases.push_back({"layer_sprite_create", {"Assets", 0, 0}, -1, "layer_sprite_create" + wrong, ""});
  cases.push_back({"layer_sprite_create", {"nope", 0, 0, 1}, -1, "",
                   "layer_sprite_create() - could not find specified layer in current room\n"});
  cases.push_back({"layer_sprite_destroy", {1, 2}, -1, "layer_sprite_destroy" + wrong, ""});
  RunCases(cases);
  // layer_sprite_x was called on the tilemap with 10 above; an unchanged 0 proves the call was
  // ignored and did not just return -1.
  EXPECT_EQ(static_cast<CLayerTilemapElement*>(CLayerManager::GetElementFromID(live.get(), tilemap))->m_x, 0.0f);
}

// Follows one element from creation through every setter to its destruction.
TEST_F(LayerSprites, AMadeElementKeepsWhatItIsGiven) {
  // Layer and element names are both matched without regard to case.
  EXPECT_EQ(Num("layer_sprite_get_id", {"ASSETS", "SPR_TREE"}), SpriteElement());
  const int made = static_cast<int>(Num("layer_sprite_create", {"Assets", 12.5, -4, 99}));  // no such sprite
  // A new element goes to the head of its layer's list.
  EXPECT_EQ(LiveLayer(kAssetsLayer)->m_elements.head->m_id, made);
  struct Read {
    const char* name;
    double value;
  } fresh[] = {{"layer_sprite_get_sprite", 99}, {"layer_sprite_get_index", 0},  {"layer_sprite_get_speed", 1},
               {"layer_sprite_get_xscale", 1},  {"layer_sprite_get_yscale", 1}, {"layer_sprite_get_angle", 0},
               {"layer_sprite_get_blend", 4294967295.0}, {"layer_sprite_get_alpha", 1}, {"layer_sprite_get_x", 12.5},
               {"layer_sprite_get_y", -4}};
  // The default blend is 4294967295, all 32 bits set and read as unsigned, so it cannot be
  // confused with the -1 of a miss.
  for (const Read& r : fresh) EXPECT_EQ(Num(r.name, {made}), r.value) << r.name;
  EXPECT_EQ(static_cast<CLayerSpriteElement*>(CLayerManager::GetElementFromID(live.get(), made))->m_speedType, 0);

  struct Write {
    const char* setter;
    double value;
    const char* getter;
  } writes[] = {{"layer_sprite_change", 2, "layer_sprite_get_sprite"}, {"layer_sprite_index", 1.5, "layer_sprite_get_index"},
                {"layer_sprite_speed", -2, "layer_sprite_get_speed"},  {"layer_sprite_xscale", 3, "layer_sprite_get_xscale"},
                {"layer_sprite_yscale", 0.25, "layer_sprite_get_yscale"}, {"layer_sprite_angle", 90, "layer_sprite_get_angle"},
                {"layer_sprite_blend", 0x00FF00, "layer_sprite_get_blend"}, {"layer_sprite_alpha", 2, "layer_sprite_get_alpha"},
                {"layer_sprite_x", -7, "layer_sprite_get_x"},         {"layer_sprite_y", 8, "layer_sprite_get_y"}};
  // Since each setter returns -1 either way, the getter is what proves the write. Values are
  // stored as given: an alpha of 2 is not clamped to 1.
  for (const Write& w : writes) {
    EXPECT_EQ(Num(w.setter, {made, w.value}), -1) << w.setter;
    EXPECT_EQ(Num(w.getter, {made}), w.value) << w.setter;
  }
  Call("layer_sprite_destroy", {made});
  // Once destroyed, the id gives the miss defaults again. The scale had been set to 3, so reading
  // 1 shows that no old value survives.
  EXPECT_EQ(Num("layer_sprite_get_x", {made}), -1);
  EXPECT_EQ(Num("layer_sprite_get_xscale", {made}), 1);
}

TEST_F(LayerSprites, MadeWithATargetRoomTheElementBelongsToItsResource) {
  // A static that redirects the built-ins from the running room to room 1, for getters as well as
  // creation. It stays in force until set back to -1 below.
  CLayerManager::m_nTargetRoom = 1;
  const int made = static_cast<int>(Num("layer_sprite_create", {"Other", 1, 2, 3}));
  CRoom* next = Room_Data(1);
  // Fatal, because the element is dereferenced two lines further on.
  ASSERT_NE(CLayerManager::GetElementFromID(next, made), nullptr);
  EXPECT_EQ(CLayerManager::GetElementFromID(live.get(), made), nullptr);
  // An element made in a room resource gets no runtime data; the one made in the running room
  // further down does.
  EXPECT_FALSE(CLayerManager::GetElementFromID(next, made)->m_bRuntimeDataInitialised);
  EXPECT_EQ(Num("layer_sprite_get_x", {made}), 1);
  CLayerManager::m_nTargetRoom = -1;
  EXPECT_EQ(Num("layer_sprite_get_x", {made}), -1);  // the running room has no such element
  const int here = static_cast<int>(Num("layer_sprite_create", {"Assets", 1, 2, 3}));
  EXPECT_TRUE(CLayerManager::GetElementFromID(live.get(), here)->m_bRuntimeDataInitialised);
  CRoom started;
  // Copying the resource's layers into a new room carries the element along under the same id.
  CLayerManager::DuplicateRoomLayers(&started, next);
  EXPECT_NE(CLayerManager::GetElementFromID(&started, made), nullptr);
  // Cleans the copied layers while the local room still exists.
  CLayerManager::CleanRoomLayers(&started);
}

}  // namespace
