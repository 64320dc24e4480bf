// layer_builtins_query_test.cpp -- the layer built-ins of no element kind
// through their registered rows: messages and defaults, the target room,
// listings, names, layer depths with their instances, element moves,
// activation by layer, the forced depth; and a long random run of layer
// built-ins after each of which the lists and maps are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/object/instance.h"
#include "engine/room/deferred_changes.h"
#include "layer_builtins_fixture.h"

using namespace layertest;
using builtin_test::Row0;
using builtin_test::TextOf;

namespace {

using LayerQueries = LayerBuiltins;

// Takes ints and returns doubles because Row0 yields a vector of doubles, so a listing and its
// expected ids compare directly.
std::vector<double> Ids(std::initializer_list<int> ids) { return std::vector<double>(ids.begin(), ids.end()); }

TEST_F(LayerQueries, MissesAndWrongCountsGiveTheDefaultsAndTheirMessages) {
  // A valid element that is not an instance. Its id is fetched while the live room runs and used
  // again further down, once no room is running.
  const int sprite = SpriteElement();
  // In these rows a wrong count raises a run-time error, while a missing layer or element only
  // writes to the console or stays silent. The second argument of layer_element_move is an id: the
  // name "Background" is refused although that layer exists.
  RunCases({
      {"instance_activate_layer", {}, 0, "instance_activate_layer() - wrong number of arguments", ""},
      {"instance_activate_layer", {"nope"}, 0, "", ""},
      {"instance_deactivate_layer", {1, 2}, 0, "instance_deactivate_layer() - wrong number of arguments", ""},
      {"instance_deactivate_layer", {"nope"}, 0, "", ""},
      {"layer_get_all", {1}, -1, "layer_get_all() - doesn't take any arguments", ""},
      {"layer_get_all_elements", {}, -1, "layer_get_all_elements() - takes one argument", ""},
      {"layer_get_all_elements", {"nope"}, -1, "", "layer_get_all_elements() - can't find specified layer\n"},
      {"layer_get_name", {}, -1, "layer_get_name() - takes a layer name or ID", ""},
      {"layer_get_name", {"nope"}, -1, "", "layer_get_name() - can't find specified layer\n"},
      {"layer_depth", {1}, -1, "layer_depth() - wrong number of parameters", ""},
      {"layer_depth", {"nope", 5}, -1, "", "layer_depth() - can't find specified layer\n"},
      {"layer_get_element_layer", {}, -1, "layer_get_element_layer() - takes a single parameter", ""},
      {"layer_get_element_layer", {9999}, -1, "", "layer_get_element_layer() - can't find specified element\n"},
      {"layer_get_element_type", {1, 2}, -1, "layer_get_element_type() - takes a single parameter", ""},
      {"layer_get_element_type", {9999}, -1, "", "layer_get_element_type() - can't find specified element\n"},
      {"layer_element_move", {1}, -1, "layer_element_move() - takes two parameters", ""},
      {"layer_element_move", {9999, kAssetsLayer}, -1, "", "layer_element_move() - can't find specified element\n"},
      {"layer_element_move", {sprite, "Background"}, -1, "", "layer_element_move() - can't find target layer\n"},
      {"layer_element_move", {sprite, 4444}, -1, "", "layer_element_move() - can't find target layer\n"},
      {"layer_instance_get_instance", {}, -4, "layer_instance_get_instance() - wrong number of arguments", ""},
      {"layer_instance_get_instance", {sprite}, -4, "", ""},
      {"layer_instance_get_instance", {9999}, -4, "", ""},
      {"layer_get_element_type", {sprite}, 4, "", ""},
      {"layer_get_element_type", {CLayerManager::GetElementFromName(live.get(), "Tiles")->m_id}, 5, "", ""},
  });
  // The calls whose result the caller prepares, and those without a count check.
  QXRValue r(77.0);
  // Called directly rather than through Call, so that r can hold 77 beforehand; finding 77
  // afterwards shows the function left the result alone. The argument pointer is null, so the
  // count has to be rejected before anything is read.
  F_LayerForceDrawDepth(r, nullptr, nullptr, 1, nullptr);
  EXPECT_EQ(r.val, 77);
  EXPECT_EQ(TakeError(), "layer_force_draw_depth() - takes two parameters");
  F_LayerSetTargetRoom(r, nullptr, nullptr, 0, nullptr);  // nothing to read: nothing changes
  EXPECT_EQ(r.val, 77);
  EXPECT_EQ(CLayerManager::m_nTargetRoom, -1);
  // Extra arguments raise no error here; the -1 is the target room itself, still unset.
  EXPECT_EQ(Num("layer_get_target_room", {1, 2}), -1);
  EXPECT_EQ(TakeError(), "");

  // With the target at -1 and no running room there is no room to resolve to, so even the valid
  // sprite id fails. The element calls report an invalid room, whereas layer_get_all and
  // layer_get_name give -1 silently.
  Run_Room_Set(nullptr);
  RunCases({
      {"layer_get_all", {}, -1, "", ""},
      {"layer_get_element_layer", {sprite}, -1, "", "layer_get_element_layer() - room is invalid\n"},
      {"layer_get_element_type", {sprite}, -1, "", "layer_get_element_type() - room is invalid\n"},
      {"layer_element_move", {sprite, 1}, -1, "", "layer_element_move() - room is invalid\n"},
      {"layer_get_name", {"Assets"}, -1, "", ""},
  });
  Run_Room_Set(live.get());
}

TEST_F(LayerQueries, TheTargetRoomStaysUntilReset) {
  Call("layer_set_target_room", {1000});
  EXPECT_EQ(Num("layer_get_target_room", {}), 1000);  // not checked
  // No room has index 1000, so the listing comes from the running room. The order is by depth, not
  // id: -100, 0, 100, 200 gives 12, 11, 10, 13.
  EXPECT_EQ(Row0(Call("layer_get_all", {})), Ids({kAssetsLayer, kInstancesLayer, kBackgroundLayer, kTilesLayer}));
  Call("layer_set_target_room", {1});
  EXPECT_EQ(Row0(Call("layer_get_all", {})), Ids({kOtherLayer}));
  // The sprite goes into the resource of room 1, so its id can be found only while that room is
  // the target; after the reset the same id is reported missing.
  const int made = static_cast<int>(Num("layer_sprite_create", {"Other", 0, 0, 1}));
  EXPECT_EQ(Num("layer_get_element_layer", {made}), kOtherLayer);
  Call("layer_reset_target_room", {});
  EXPECT_EQ(Num("layer_get_target_room", {}), -1);
  EXPECT_EQ(Num("layer_get_element_layer", {made}), -1);
  EXPECT_EQ(TakeLog(), "layer_get_element_layer() - can't find specified element\n");
}

TEST_F(LayerQueries, ListingsAndNames) {
  live->AddInstance(0, 0, 33, parent);  // a dynamic layer, left out
  EXPECT_EQ(Row0(Call("layer_get_all", {})), Ids({kAssetsLayer, kInstancesLayer, kBackgroundLayer, kTilesLayer}));
  CRoom empty;
  // A room without layers gives an empty array, which callers can tell from the -1 given when
  // there is no room at all.
  Run_Room_Set(&empty);
  QXRValue none = Call("layer_get_all", {});
  EXPECT_EQ(RValue_Kind(&none), static_cast<uint32_t>(VALUE_ARRAY));
  EXPECT_TRUE(Row0(none).empty());
  // The later calls need the live room again, and the running room must not stay pointed at the
  // local one, which ends with this test.
  Run_Room_Set(live.get());

  const int made = static_cast<int>(Num("layer_tile_create", {"Assets", 0, 0, 1, 0, 0, 8, 8}));
  std::vector<double> elements;
  // Walks from head to tail because the listing must keep that order; the new tile is expected
  // first, since created elements join at the front.
  for (CLayerElementBase* e = LiveLayer(kAssetsLayer)->m_elements.head; e; e = e->m_pNext) elements.push_back(e->m_id);
  EXPECT_EQ(Row0(Call("layer_get_all_elements", {"assets"})), elements);
  EXPECT_EQ(elements.front(), made);
  EXPECT_EQ(TextOf(Call("layer_get_name", {"ASSETS"})), "Assets");  // as the layer stores it
  EXPECT_EQ(TextOf(Call("layer_get_name", {kTilesLayer})), "Tiles");
  // Created with a depth only, so the layer has no name stored; the result is then empty text and
  // not the -1 of a missing layer.
  const int nameless = static_cast<int>(Num("layer_create", {3}));
  EXPECT_EQ(TextOf(Call("layer_get_name", {nameless})), "");
}

TEST_F(LayerQueries, LayerDepthsCarryTheirInstancesOnce) {
  CInstance* a = AddOn(kAssetsLayer, parent);
  CInstance* b = AddOn(kAssetsLayer, parent);
  // Starts the queue from a known state, so the counts below come from layer_depth alone.
  g_InstanceChangeDepth.Clear();
  g_InstanceChangeDepth.AddUnique(a);  // already queued
  Call("layer_depth", {"Assets", -100});  // its own depth: nothing
  EXPECT_EQ(g_InstanceChangeDepth.count, 1);
  Call("layer_depth", {"Assets", 150});
  EXPECT_EQ(LiveLayer(kAssetsLayer)->m_depth, 150);
  EXPECT_EQ(a->m_depth, 150);
  EXPECT_EQ(b->m_depth, 150);
  // One entry for a from before plus one for b: a also changed depth but is not queued twice.
  EXPECT_EQ(g_InstanceChangeDepth.count, 2);
  EXPECT_TRUE(g_InstanceChangeDepth.Contains(b));
  EXPECT_TRUE(CLayerManager::IsLayerListInOrder(live.get()));
  EXPECT_EQ(LiveLayer(kAssetsLayer)->m_pNext, LiveLayer(kTilesLayer));  // 100 < 150 < 200
  EXPECT_TRUE(a->m_onLayer);
  EXPECT_EQ(a->m_layerId, kAssetsLayer);
  UpdateActiveLists();

  // Moving an instance's element keeps the instance's depth.
  const int element = live->m_InstanceElementLookup.Find(b->m_id)->v->m_id;
  // Takes the element's id, not the instance's. The element itself is relinked and keeps its id,
  // which is why the same id is looked up again afterwards.
  Call("layer_element_move", {element, kBackgroundLayer});
  EXPECT_EQ(b->m_layerId, kBackgroundLayer);
  // Background has depth 100, yet the instance stays at 150; layer_add_instance, by contrast,
  // gives the instance the depth of its new layer.
  EXPECT_EQ(b->m_depth, 150);
  EXPECT_EQ(Num("layer_instance_get_instance", {element}), b->m_id);
  EXPECT_EQ(Num("layer_get_element_type", {element}), 2);
  EXPECT_EQ(LiveLayer(kBackgroundLayer)->m_elements.head->m_id, element);
}

TEST_F(LayerQueries, ActivationByLayerStopsAtTheOtherKind) {
  std::vector<CInstance*> on;
  for (int k = 0; k < 3; ++k) on.push_back(AddOn(kAssetsLayer, parent));
  g_InstanceActivateDeactive.Clear();
  Call("instance_deactivate_layer", {"Assets"});
  for (CInstance* i : on) EXPECT_TRUE(i->m_deactivated);
  EXPECT_EQ(g_InstanceActivateDeactive.count, 3);
  CLayer* assets = LiveLayer(kAssetsLayer);
  // The tile and the sprite from the written file remain in front, so the head can no longer be an
  // instance.
  EXPECT_NE(assets->m_elements.head->m_type, eLayerElement_Instance);  // the deactivated stand at the back
  // All deactivated: deactivating again meets one at once and stops.
  Call("instance_deactivate_layer", {"Assets"});
  EXPECT_EQ(g_InstanceActivateDeactive.count, 3);
  // The queued changes are handled before the list is cleared, so the next count of 3 belongs to
  // the activation alone.
  UpdateActiveLists();
  g_InstanceActivateDeactive.Clear();
  Call("instance_activate_layer", {kAssetsLayer});
  for (CInstance* i : on) EXPECT_FALSE(i->m_deactivated);
  EXPECT_EQ(g_InstanceActivateDeactive.count, 3);
  // The reactivated instances have left the back, so a tile or sprite is last again.
  EXPECT_NE(assets->m_elements.tail->m_type, eLayerElement_Instance);
  UpdateActiveLists();
}

TEST_F(LayerQueries, TheForcedDepthIsKeptWhetherOnOrOff) {
  EXPECT_EQ(Num("layer_is_draw_depth_forced", {}), 0);
  Call("layer_force_draw_depth", {true, -40.7});
  EXPECT_EQ(Num("layer_is_draw_depth_forced", {}), 1);
  // The fraction is cut off towards zero: -40.7 becomes -40, not -41.
  EXPECT_EQ(Num("layer_get_forced_depth", {}), -40);
  Call("layer_force_draw_depth", {false, 100});
  EXPECT_EQ(Num("layer_is_draw_depth_forced", {}), 0);
  EXPECT_EQ(Num("layer_get_forced_depth", {}), 100);
}

// Thousands of random layer built-ins; after each (and the step's handling of
// the deferred lists) every layer is well linked and counted, deactivated
// instances stand behind every other element, the maps hold exactly the
// elements, every live instance stands on the layer it names, and the layers
// keep their depth order.
TEST_F(LayerQueries, RandomRunsOfLayerBuiltinsKeepTheListsAndMapsSound) {
  // The fixed seed repeats the same run each time, so a failing step number can be reproduced. The
  // modulo in pick keeps this true across standard libraries, whose distributions may differ.
  std::mt19937 rng(20261219);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Holds just the written layers that still exist; a destroyed one is erased below so that later
  // steps do not aim at it.
  std::vector<int> named = {kAssetsLayer, kInstancesLayer, kBackgroundLayer, kTilesLayer};
  std::vector<CInstance*> live_;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int op = pick(10);
    const int layerId = named[pick(static_cast<int>(named.size()))];
    // An empty list forces an addition, because the other branch picks from live_ and pick(0)
    // would divide by zero.
    if (live_.empty() || op == 0) {
      // Half the additions name a layer; the others give a depth from -20 to 20 in tens, which
      // brings dynamic layers into the mix.
      live_.push_back(pick(2) ? AddOn(layerId, parent) : live->AddInstance(0, 0, pick(5) * 10 - 20, parent));
    } else {
      CInstance* i = live_[pick(static_cast<int>(live_.size()))];
      switch (op) {
        case 1:
          Call("layer_add_instance", {layerId, i->m_id});
          break;
        case 2: {
          auto* found = live->m_InstanceElementLookup.Find(i->m_id);
          // An instance taken off its layer has no element, so the lookup can come back null.
          if (found) Call("layer_element_move", {found->v->m_id, layerId});
          break;
        }
        case 3:
          // Depths run from -100 to 100 in steps of 25, so layers often meet at equal depths and
          // change places.
          Call("layer_depth", {layerId, pick(9) * 25 - 100});
          break;
        case 4:
          Call("instance_deactivate_layer", {layerId});
          break;
        case 5:
          Call("instance_activate_layer", {layerId});
          break;
        case 6:
          // Toggles a single instance without going through the layer, leaving layers with active
          // and deactivated instances mixed.
          i->SetDeactivated(!i->m_deactivated);
          break;
        case 7:
          // Thinned to a quarter of its turns so that layers have time to fill up.
          if (pick(4) == 0) Call("layer_destroy_instances", {layerId});
          break;
        case 8:
          // Uses the instance's own layer id, which may be a dynamic layer that named does not
          // list.
          if (i->m_onLayer) builtin_test::Call(F_LayerRemoveInstance, {i->m_layerId, i->m_id});
          break;
        default:
          // About one step in 200 gets here. The last written layer is spared, since picking from
          // an empty named would divide by zero.
          if (pick(20) == 0 && named.size() > 1) {
            Call("layer_destroy", {layerId});
            named.erase(std::find(named.begin(), named.end(), layerId));
          }
          break;
      }
    }
    // Has to come before the deletions, because the deferred lists hold pointers to instances.
    UpdateActiveLists();
    // Destroyed instances leave the room, as the step's removal of marked ones does.
    for (auto it = live_.begin(); it != live_.end();)
      if ((*it)->m_marked) {
        // Room and test list drop the instance together, so the checks below do not touch one that
        // is gone.
        live->DeleteInstance(*it);
        it = live_.erase(it);
      } else {
        ++it;
      }
    ASSERT_TRUE(CLayerManager::IsLayerListInOrder(live.get()));
    int elements = 0, layers = 0;
    for (CLayer* l = live->m_pFirstLayer; l; l = l->m_pNext, ++layers) {
      // Comes before the walk, which would not end on a looped list.
      ASSERT_FALSE(CLayerManager::ElementsHaveLoop(&l->m_elements));
      ASSERT_EQ(LiveLayer(l->m_id), l);
      int n = 0;
      bool seenDeactivated = false;
      const CLayerElementBase* prev = nullptr;
      // prev trails e by one, so after the walk it is the last element, or null for an empty
      // layer, and must equal the tail.
      for (CLayerElementBase* e = l->m_elements.head; e; prev = e, e = e->m_pNext, ++n) {
        ASSERT_EQ(e->m_pPrev, prev);
        ASSERT_EQ(e->m_pLayer, l);
        ASSERT_EQ(live->m_ElementLookup.Find(e->m_id)->v, e);
        // Can be null for an instance element too: the one holding the stored id 100001 has no
        // live instance in this test. Such an element counts as not deactivated.
        CInstance* bound =
            e->m_type == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->m_pInstance : nullptr;
        const bool deactivated = bound && bound->m_deactivated;
        // Tile, active, resting, resting passes; resting followed by a tile fails at the tile.
        ASSERT_TRUE(deactivated || !seenDeactivated) << "an element stands behind a deactivated instance";
        seenDeactivated = seenDeactivated || deactivated;
        if (e->m_type == eLayerElement_Instance) {
          auto* ie = static_cast<CLayerInstanceElement*>(e);
          // Looked up by the id in the element rather than through the instance, so unbound
          // elements are checked as well.
          ASSERT_EQ(live->m_InstanceElementLookup.Find(ie->m_instanceID)->v, ie);
        }
      }
      ASSERT_EQ(l->m_elements.tail, prev);
      ASSERT_EQ(l->m_elements.count, n);
      elements += n;
    }
    ASSERT_EQ(layers, live->m_layerCount);
    // The opposite direction: from each instance to its element. One off any layer must have no
    // entry in the map, and one on a layer must be bound to an element of exactly the layer it
    // names.
    for (CInstance* i : live_) {
      if (!i->m_onLayer) {
        ASSERT_EQ(live->m_InstanceElementLookup.Find(i->m_id), nullptr);
        continue;
      }
      auto* found = live->m_InstanceElementLookup.Find(i->m_id);
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(found->v->m_pInstance, i);
      ASSERT_EQ(found->v->m_pLayer, LiveLayer(i->m_layerId));
    }
  }
}

}  // namespace
