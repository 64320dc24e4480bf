// layer_builtins_background_test.cpp -- the background-element built-ins
// through their registered rows: a background of the data file found by its
// layer, one made by a script with its record defaults, silent misses with
// each getter's default, the shared native function of the two sprite
// setters, and destroy calls that take an element of any kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_builtins_fixture.h"

using namespace layertest;

namespace {

using LayerBackgrounds = LayerBuiltins;

TEST_F(LayerBackgrounds, MissesAndWrongCountsGiveTheDefaults) {
  const int sprite = SpriteElement();
  const std::string wrong = "() - wrong number of arguments";
  struct Getter {
    const char* name;
    double fallback;
  } getters[] = {{"layer_background_get_visible", 1}, {"layer_background_get_sprite", -1},
                 {"layer_background_get_htiled", 0},  {"layer_background_get_vtiled", 0},
                 {"layer_background_get_stretch", 0}, {"layer_background_get_xscale", 1},
                 {"layer_background_get_yscale", 1},  {"layer_background_get_blend", 0},
                 {"layer_background_get_alpha", 0},   {"layer_background_get_index", -1},
                 {"layer_background_get_speed", 0}};
  std::vector<Case> cases;
  for (const Getter& g : getters) {
    cases.push_back({g.name, {}, -1, std::string(g.name) + wrong, ""});
    cases.push_back({g.name, {9999}, g.fallback, "", ""});    // no element
    cases.push_back({g.name, {sprite}, g.fallback, "", ""});  // an element of another kind
  }
  for (const char* setter : {"layer_background_visible", "layer_background_htiled", "layer_background_vtiled",
                             "layer_background_xscale", "layer_background_yscale", "layer_background_stretch",
                             "layer_background_blend", "layer_background_alpha", "layer_background_index",
                             "layer_background_speed", "layer_background_sprite"}) {
    cases.push_back({setter, {1}, -1, std::string(setter) + wrong, ""});
    cases.push_back({setter, {sprite, 1}, -1, "", ""});
  }
  cases.push_back({"layer_background_change", {1}, -1, "layer_background_sprite" + wrong, ""});
  cases.push_back({"layer_background_get_id", {}, -1, "layer_background_get_id" + wrong, ""});
  cases.push_back({"layer_background_get_id", {"nope"}, -1, "", ""});
  cases.push_back({"layer_background_get_id", {"Tiles"}, -1, "", ""});  // named like its layer, but a tilemap
  cases.push_back({"layer_background_exists", {1}, 0, "layer_background_exists" + wrong, ""});
  cases.push_back({"layer_background_exists", {"nope", 0}, 0, "", ""});
  cases.push_back({"layer_background_create", {1}, -1, "layer_background_create" + wrong, ""});
  cases.push_back({"layer_background_create", {"nope", 1}, -1, "",
                   "layer_background_create() - could not find specified layer in current room"});
  cases.push_back({"layer_background_destroy", {}, -1, "layer_background_destroy" + wrong, ""});
  RunCases(cases);
  EXPECT_EQ(static_cast<CLayerSpriteElement*>(CLayerManager::GetElementFromID(live.get(), sprite))->m_spriteIndex, 1);
}

TEST_F(LayerBackgrounds, DataFileAndScriptBackgrounds) {
  // The data file's background carries its layer's name and its colour's low 24 bits.
  const int bg = static_cast<int>(Num("layer_background_get_id", {"background"}));
  ASSERT_GE(bg, 0);
  EXPECT_EQ(Num("layer_background_exists", {"Background", bg}), 1);
  EXPECT_EQ(Num("layer_background_exists", {"Assets", bg}), 0);  // on another layer
  EXPECT_EQ(Num("layer_background_get_blend", {bg}), 16777215);
  EXPECT_EQ(Num("layer_background_get_sprite", {bg}), 3);

  const int made = static_cast<int>(Num("layer_background_create", {"Assets", 7}));
  CLayer* assets = LiveLayer(kAssetsLayer);
  EXPECT_EQ(assets->m_elements.head->m_id, made);  // at the front: drawn first, under the rest
  EXPECT_EQ(Num("layer_background_get_id", {"Assets"}), -1);  // no name, not found by its layer
  struct Read {
    const char* name;
    double value;
  } fresh[] = {{"layer_background_get_visible", 1}, {"layer_background_get_sprite", 7},
               {"layer_background_get_htiled", 0},  {"layer_background_get_vtiled", 0},
               {"layer_background_get_stretch", 0}, {"layer_background_get_xscale", 1},
               {"layer_background_get_yscale", 1},  {"layer_background_get_blend", -1},
               {"layer_background_get_alpha", 1},   {"layer_background_get_index", 0},
               {"layer_background_get_speed", 1}};
  for (const Read& r : fresh) EXPECT_EQ(Num(r.name, {made}), r.value) << r.name;

  struct Write {
    const char* setter;
    double value;
    const char* getter;
    double read;
  } writes[] = {{"layer_background_visible", 0, "layer_background_get_visible", 0},
                {"layer_background_htiled", 1, "layer_background_get_htiled", 1},
                {"layer_background_vtiled", 1, "layer_background_get_vtiled", 1},
                {"layer_background_stretch", 1, "layer_background_get_stretch", 1},
                {"layer_background_xscale", 2.5, "layer_background_get_xscale", 2.5},
                {"layer_background_yscale", -1, "layer_background_get_yscale", -1},
                {"layer_background_blend", 0x123456, "layer_background_get_blend", 0x123456},
                {"layer_background_alpha", 0.5, "layer_background_get_alpha", 0.5},
                {"layer_background_index", 3.5, "layer_background_get_index", 3.5},
                {"layer_background_speed", 15, "layer_background_get_speed", 15},
                {"layer_background_sprite", 4, "layer_background_get_sprite", 4},
                {"layer_background_change", 9, "layer_background_get_sprite", 9}};
  for (const Write& w : writes) {
    EXPECT_EQ(Num(w.setter, {made, w.value}), -1) << w.setter;
    EXPECT_EQ(Num(w.getter, {made}), w.read) << w.setter;
  }
  EXPECT_EQ(Fn("layer_background_change"), Fn("layer_background_sprite"));

  Call("layer_background_destroy", {made});
  EXPECT_EQ(CLayerManager::GetElementFromID(live.get(), made), nullptr);
  EXPECT_EQ(Num("layer_background_get_sprite", {made}), -1);
}

// The destroy calls of the element kinds remove an element of any kind, an
// instance's too: the instance lives on, on no layer, and its emptied
// dynamic layer goes.
TEST_F(LayerBackgrounds, KindDestroyCallsRemoveElementsOfAnyKind) {
  const int sprite = SpriteElement();
  Call("layer_background_destroy", {sprite});
  EXPECT_EQ(CLayerManager::GetElementFromID(live.get(), sprite), nullptr);

  for (const char* destroy :
       {"layer_background_destroy", "layer_sprite_destroy", "layer_tile_destroy", "layer_tilemap_destroy"}) {
    SCOPED_TRACE(destroy);
    CInstance* i = live->AddInstance(0, 0, 60, parent);  // alone on a dynamic layer
    const int layer = i->m_layerId;
    const int element = live->m_InstanceElementLookup.Find(i->m_id)->v->m_id;
    EXPECT_EQ(Num(destroy, {element}), -1);
    EXPECT_FALSE(i->m_onLayer);
    EXPECT_EQ(CLayerManager::GetElementFromID(live.get(), element), nullptr);
    EXPECT_EQ(LiveLayer(layer), nullptr);
    EXPECT_FALSE(i->m_marked);
  }
}

}  // namespace
