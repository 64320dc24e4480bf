// layer_builtins_tile_test.cpp -- the tile-element built-ins through their
// registered rows: the quoted-name count messages, silent misses with each
// getter's default, one- and two-argument existence tests, the region as an
// array, and colour words kept whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_builtins_fixture.h"

using namespace layertest;
using builtin_test::Row0;

namespace {

using LayerTiles = LayerBuiltins;

// The data file's tile of the assets layer.
int DataTile(CRoom* room) {
  // Returns the first tile met from the head of the list. Because new elements are put at the
  // head, call this before making tiles on the same layer. The room must have the assets layer.
  for (CLayerElementBase* e = CLayerManager::GetLayerFromID(room, kAssetsLayer)->m_elements.head; e; e = e->m_pNext)
    if (e->m_type == eLayerElement_Tile) return e->m_id;
  // Reached when the layer holds no tile.
  return -1;
}

// The tile counterpart of the sprite misses, with a sprite element as the existing id of the wrong
// kind.
TEST_F(LayerTiles, MissesAndWrongCountsGiveTheDefaultsAndTheirMessages) {
  const int sprite = SpriteElement();
  const std::string wrong = "() - wrong number of arguments";
  struct Getter {
    const char* name;
    // Used for unknown ids and wrong kinds: 1 for scales, 0 for visibility, -1 for the rest.
    double fallback;
  } getters[] = {{"layer_tile_get_sprite", -1}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1},
                 {"layer_tile_get_blend", -1},  {"layer_tile_get_alpha", -1}, {"layer_tile_get_x", -1},
                 {"layer_tile_get_y", -1},      {"layer_tile_get_visible", 0}};
  std::vector<Case> cases;
  for (const Getter& g : getters) {
    // The name stands in quotes inside the message, as in "layer_tile_get_x"() - wrong number of
    // arguments. The result is -1 even where the fallback is 1 or 0.
    cases.push_back({g.name, {}, -1, "\"" + std::string(g.name) + "\"" + wrong, ""});
    cases.push_back({g.name, {9999}, g.fallback, "", ""});
    cases.push_back({g.name, {sprite}, g.fallback, "", ""});
  }
  for (const char* setter : {"layer_tile_change", "layer_tile_xscale", "layer_tile_yscale", "layer_tile_blend",
                             "layer_tile_alpha", "layer_tile_x", "layer_tile_y", "layer_tile_visible"}) {
    cases.push_back({setter, {1}, -1, "\"" + std::string(setter) + "\"" + wrong, ""});
    cases.push_back({setter, {sprite, 5}, -1, "", ""});
  }
  // One and two arguments are both valid, so zero and three are the nearest wrong counts on either
  // side.
  cases.push_back({"layer_tile_exists", {}, 0, "layer_tile_exists() - takes one or two parameters", ""});
  cases.push_back({"layer_tile_exists", {1, 2, 3}, 0, "layer_tile_exists() - takes one or two parameters", ""});
  cases.push_back({"layer_tile_exists", {sprite}, 0, "", ""});
  cases.push_back({"layer_tile_exists", {"nope", sprite}, 0, "", ""});
  // Create, destroy and the two region built-ins leave their names unquoted, unlike the getters
  // and setters above.
  cases.push_back({"layer_tile_create", {"Assets"}, -1, "layer_tile_create" + wrong, ""});
  cases.push_back({"layer_tile_create", {"nope", 0, 0, 1, 0, 0, 8, 8}, -1, "",
                   "layer_tile_create() - could not find specified layer in current room\n"});
  cases.push_back({"layer_tile_destroy", {}, -1, "layer_tile_destroy" + wrong, ""});
  cases.push_back({"layer_tile_region", {sprite}, -1, "layer_tile_region" + wrong, ""});
  cases.push_back({"layer_tile_region", {sprite, 1, 2, 3, 4}, -1, "", ""});
  cases.push_back({"layer_tile_get_region", {}, -1, "layer_tile_get_region" + wrong, ""});
  // A miss gives the plain number -1 and not an array, so callers must check before indexing the
  // result.
  cases.push_back({"layer_tile_get_region", {sprite}, -1, "", ""});
  RunCases(cases);
}

TEST_F(LayerTiles, TilesAreMadeReadAndFoundByLayer) {
  const int data = DataTile(live.get());
  EXPECT_EQ(Num("layer_tile_exists", {data}), 1);
  EXPECT_EQ(Num("layer_tile_exists", {"Assets", data}), 1);
  // With two arguments the tile must be on the named layer; existing elsewhere in the room is not
  // enough.
  EXPECT_EQ(Num("layer_tile_exists", {"Background", data}), 0);  // on another layer
  EXPECT_EQ(Num("layer_tile_get_sprite", {data}), 2);

  // After the layer come the position (3, 4), the sprite 5 and the region 16, 32, 8, 8, as the
  // reads below confirm.
  const int made = static_cast<int>(Num("layer_tile_create", {"Background", 3, 4, 5, 16, 32, 8, 8}));
  EXPECT_EQ(LiveLayer(kBackgroundLayer)->m_elements.head->m_id, made);
  EXPECT_EQ(Row0(Call("layer_tile_get_region", {made})), (std::vector<double>{16, 32, 8, 8}));
  struct Read {
    const char* name;
    double value;
  } fresh[] = {{"layer_tile_get_sprite", 5}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1},
               {"layer_tile_get_blend", 4294967295.0}, {"layer_tile_get_alpha", 1}, {"layer_tile_get_x", 3},
               {"layer_tile_get_y", 4}, {"layer_tile_get_visible", 1}};
  for (const Read& r : fresh) EXPECT_EQ(Num(r.name, {made}), r.value) << r.name;

  struct Write {
    const char* setter;
    double value;
    const char* getter;
    // Kept apart from the written value because visibility is stored as a truth value: writing 0.5
    // reads back as 1.
    double read;
  } writes[] = {{"layer_tile_change", 6, "layer_tile_get_sprite", 6},
                {"layer_tile_xscale", 2, "layer_tile_get_xscale", 2},
                {"layer_tile_yscale", -1, "layer_tile_get_yscale", -1},
                {"layer_tile_blend", 16777215, "layer_tile_get_blend", 16777215},
                // The whole colour word is kept, not rounded through single precision.
                {"layer_tile_blend", 4294967295.0, "layer_tile_get_blend", 4294967295.0},
                {"layer_tile_blend", 4294967294.0, "layer_tile_get_blend", 4294967294.0},
                {"layer_tile_alpha", 1.5, "layer_tile_get_alpha", 1.5},
                {"layer_tile_x", -2, "layer_tile_get_x", -2},
                {"layer_tile_y", 9.5, "layer_tile_get_y", 9.5},
                {"layer_tile_visible", 0, "layer_tile_get_visible", 0},
                {"layer_tile_visible", 0.5, "layer_tile_get_visible", 1}};
  // The writes run in order on the same tile, so each read must follow its own write. For blend,
  // single precision would turn 4294967294 into 4294967296, which the exact comparison would
  // catch.
  for (const Write& w : writes) {
    EXPECT_EQ(Num(w.setter, {made, w.value}), -1) << w.setter;
    EXPECT_EQ(Num(w.getter, {made}), w.read) << w.setter << " " << w.value;
  }
  // Replaces all four region values at once; there is no setter for a single one in this test.
  Call("layer_tile_region", {made, 1, 2, 3, 4});
  EXPECT_EQ(Row0(Call("layer_tile_get_region", {made})), (std::vector<double>{1, 2, 3, 4}));
  Call("layer_tile_destroy", {made});
  // Destroying the tile ends its id: the existence test gives 0 and the region falls back from an
  // array to -1.
  EXPECT_EQ(Num("layer_tile_exists", {made}), 0);
  EXPECT_EQ(Num("layer_tile_get_region", {made}), -1);
}

}  // namespace
