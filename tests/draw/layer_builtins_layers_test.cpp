// layer_builtins_layers_test.cpp -- the layer built-ins through their
// registered rows: defaults and exact messages for wrong counts and missing
// layers, lookups by name and depth, making and destroying layers and the
// instances on them, and the target room choosing a resource instead of the
// running room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object_lists.h"
#include "tests/object/object_test_support.h"
#include "layer_builtins_fixture.h"

using namespace layertest;
using builtin_test::Row0;

namespace {

using Layers = LayerBuiltins;

TEST_F(Layers, WrongCountsAndMissingLayersGiveTheDefaultAndTheirMessages) {
  const std::string wrong = "() - wrong number of arguments";
  std::vector<Case> cases = {
      {"layer_get_id", {}, -1, "layer_get_id" + wrong, ""},
      {"layer_get_id", {"nope"}, -1, "", ""},
      {"layer_get_depth", {}, -1, "layer_get_depth" + wrong, ""},
      {"layer_get_depth", {"nope"}, -1, "", "layer_get_depth() - layer not found in current room\n"},
      {"layer_create", {}, -1, "layer_create() - must have at least 1 argument", ""},
      {"layer_destroy", {1, 2}, -1, "layer_destroy" + wrong, ""},
      {"layer_destroy", {"nope"}, -1, "", "layer_destroy() - layer not found in current room\n"},
      {"layer_destroy_instances", {}, -1, "layer_destroy_instances() - takes one argument", ""},
      {"layer_destroy_instances", {999}, -1, "", "layer_destroy_instances() - can't find specified layer\n"},
      {"layer_add_instance", {1}, -1, "layer_add_instance" + wrong, ""},
      {"layer_add_instance", {"nope", 100001}, -1,
       "layer_add_instance() - could not find specified layer in current room", ""},
      {"layer_add_instance", {"Instances", 5}, -1, "layer_add_instance() - could not find specified instance", ""},
      {"layer_has_instance", {1}, -1, "layer_has_instance" + wrong, ""},
      {"layer_has_instance", {"nope", 0}, -1, "",
       "layer_has_instance() - could not find specified layer in current room\n"},
      {"layer_has_instance", {"Instances", 123456}, -1, "",
       "layer_has_instance() - could not find specified instance\n"},
      {"layer_set_visible", {1}, -1, "layer_set_visible" + wrong, ""},
      {"layer_set_visible", {"nope", 1}, -1, "",
       "layer_set_visible() - could not find specified layer in current room\n"},
      {"layer_get_visible", {}, 0, "layer_get_visible" + wrong, ""},
      {"layer_get_visible", {"nope"}, 0, "", "layer_get_visible() - could not find specified layer in current room\n"},
      {"layer_exists", {}, 0, "layer_exists" + wrong, ""},
      {"layer_exists", {"nope"}, 0, "", ""},
      {"layer_exists", {"instances"}, 1, "", ""},
  };
  // The fourteen plain getters and setters: their own name in the message,
  // silent for a missing layer.
  struct Plain {
    const char* name;
    int args;
    double fallback;
  } plain[] = {{"layer_x", 2, -1},           {"layer_y", 2, -1},
               {"layer_get_x", 1, 0},        {"layer_get_y", 1, 0},
               {"layer_hspeed", 2, -1},      {"layer_vspeed", 2, -1},
               {"layer_get_hspeed", 1, 0},   {"layer_get_vspeed", 1, 0},
               {"layer_script_begin", 2, -1}, {"layer_script_end", 2, -1},
               {"layer_shader", 2, -1},      {"layer_get_script_begin", 1, -1},
               {"layer_get_script_end", 1, -1}, {"layer_get_shader", 1, -1}};
  for (const Plain& p : plain) {
    cases.push_back({p.name, {1, 2, 3}, p.fallback, std::string(p.name) + wrong, ""});
    std::vector<QXRValue> miss = {"nope"};
    if (p.args == 2) miss.push_back(5);
    cases.push_back({p.name, miss, p.fallback, "", ""});
  }
  RunCases(cases);
  EXPECT_EQ(Row0(Call("layer_get_id_at_depth", {})), std::vector<double>{-1});
  EXPECT_EQ(TakeError(), "layer_get_id_at_depth() - takes a single argument");
  EXPECT_EQ(LiveLayer(kInstancesLayer)->m_xoffset, 0.0f);  // nothing changed by the misses
}

TEST_F(Layers, NamesMatchIgnoringCaseFromTheFrontAndDepthListsSkipDynamicLayers) {
  EXPECT_EQ(Num("layer_get_id", {"BACKGROUND"}), kBackgroundLayer);
  const int twin = static_cast<int>(Num("layer_create", {50, "background"}));
  EXPECT_EQ(Num("layer_get_id", {"Background"}), twin);  // depth 50 stands before depth 100
  const int a = static_cast<int>(Num("layer_create", {100}));
  const int b = static_cast<int>(Num("layer_create", {100}));
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(LiveLayer(a)->m_pNext, LiveLayer(b));  // the second after the first
  EXPECT_EQ(LiveLayer(a)->m_pName, nullptr);
  CInstance* i = live->AddInstance(0, 0, 100, parent);  // a dynamic layer of depth 100
  ASSERT_TRUE(CLayerManager::GetLayerFromID(live.get(), i->m_layerId)->m_dynamic);
  EXPECT_EQ(Row0(Call("layer_get_id_at_depth", {100})), (std::vector<double>{kBackgroundLayer, 1.0 * a, 1.0 * b}));
  EXPECT_EQ(Row0(Call("layer_get_id_at_depth", {77})), std::vector<double>{-1});
  live->AddInstance(0, 0, 77, parent);
  EXPECT_EQ(Row0(Call("layer_get_id_at_depth", {77})), std::vector<double>{-1});  // only a dynamic layer there
  EXPECT_EQ(Num("layer_get_depth", {"assets"}), -100);
  EXPECT_EQ(Num("layer_get_depth", {kTilesLayer}), 200);
}

TEST_F(Layers, FieldsReadBackAsStored) {
  EXPECT_EQ(Num("layer_x", {"Assets", 2.5}), -1);
  Call("layer_y", {kAssetsLayer, -3.25});
  Call("layer_hspeed", {kAssetsLayer, 0.1});
  Call("layer_vspeed", {kAssetsLayer, 7});
  Call("layer_shader", {kAssetsLayer, 4});
  Call("layer_set_visible", {kAssetsLayer, 0});
  EXPECT_EQ(Num("layer_get_x", {"assets"}), 2.5);
  EXPECT_EQ(Num("layer_get_y", {kAssetsLayer}), -3.25);
  EXPECT_EQ(Num("layer_get_hspeed", {kAssetsLayer}), static_cast<double>(0.1f));  // stored as f32
  EXPECT_EQ(Num("layer_get_vspeed", {kAssetsLayer}), 7);
  EXPECT_EQ(Num("layer_get_shader", {kAssetsLayer}), 4);
  EXPECT_EQ(Num("layer_get_visible", {kAssetsLayer}), 0);

  // Scripts: -1 clears and makes no layer-script instance; another value makes it.
  ASSERT_EQ(CLayerManager::m_pScriptInstance, nullptr);
  Call("layer_script_begin", {kAssetsLayer, -1});
  EXPECT_EQ(CLayerManager::m_pScriptInstance, nullptr);
  Call("layer_script_end", {kAssetsLayer, 3});
  EXPECT_NE(CLayerManager::m_pScriptInstance, nullptr);
  EXPECT_EQ(Num("layer_get_script_begin", {kAssetsLayer}), -1);
  EXPECT_EQ(Num("layer_get_script_end", {kAssetsLayer}), 3);
}

TEST_F(Layers, InstancesJoinLeaveAndAreFoundByIdOrObject) {
  CInstance* kid = AddOn(kAssetsLayer, child);
  CInstance* loner = live->AddInstance(0, 0, 40, other);
  EXPECT_EQ(Num("layer_has_instance", {"Assets", kid->m_id}), 1);
  EXPECT_EQ(Num("layer_has_instance", {"Assets", loner->m_id}), -1);  // elsewhere: the default stands
  EXPECT_EQ(Num("layer_has_instance", {"Assets", parent}), 1);        // a child of that object
  EXPECT_EQ(Num("layer_has_instance", {"Assets", other}), -1);
  EXPECT_EQ(TakeLog(), "");

  // Moving the instance: its old dynamic layer goes, it stands at the front
  // with the layer's depth; adding it again gives it a new front element.
  const int dynamic = loner->m_layerId;
  EXPECT_EQ(Num("layer_add_instance", {"Assets", loner->m_id}), -1);
  EXPECT_EQ(LiveLayer(dynamic), nullptr);
  EXPECT_EQ(loner->m_layerId, kAssetsLayer);
  EXPECT_EQ(loner->m_depth, -100);
  CLayer* assets = LiveLayer(kAssetsLayer);
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(assets->m_elements.head)->m_pInstance, loner);
  const int count = assets->m_elements.count;
  Call("layer_add_instance", {"Assets", kid->m_id});
  EXPECT_EQ(static_cast<CLayerInstanceElement*>(assets->m_elements.head)->m_pInstance, kid);
  EXPECT_EQ(assets->m_elements.count, count);

  // Taking it off through its registered row.
  auto remove = [&](QXRValue layer, int id) { return Call("layer_remove_instance", {layer, id}); };
  remove("Background", kid->m_id);
  EXPECT_EQ(TakeLog(), "layer_remove_instance() - instance not on specified layer\n");
  remove("Assets", kid->m_id);
  EXPECT_FALSE(kid->m_onLayer);
  remove("Assets", kid->m_id);
  EXPECT_EQ(TakeLog(), "layer_remove_instance() - instance not on any layer\n");
  remove("Assets", 5);
  EXPECT_EQ(TakeError(), "layer_remove_instance() - could not find specified instance");
}

TEST_F(Layers, DestroyingALayerOrItsInstances) {
  CInstance* a = AddOn(kAssetsLayer, parent);
  CInstance* b = AddOn(kAssetsLayer, parent);
  CLayer* assets = LiveLayer(kAssetsLayer);
  const int others = assets->m_elements.count - 2;
  Call("layer_destroy_instances", {"Assets"});
  EXPECT_TRUE(a->m_marked);
  EXPECT_TRUE(b->m_marked);
  EXPECT_EQ(assets->m_elements.count, others);  // the tile and the sprite stay
  // A dynamic layer emptied this way stays.
  CInstance* c = live->AddInstance(0, 0, 33, parent);
  const int dynamic = c->m_layerId;
  Call("layer_destroy_instances", {dynamic});
  EXPECT_TRUE(c->m_marked);
  ASSERT_NE(LiveLayer(dynamic), nullptr);
  EXPECT_EQ(LiveLayer(dynamic)->m_elements.count, 0);

  CInstance* d = AddOn(kBackgroundLayer, parent);
  Call("layer_destroy", {"background"});
  EXPECT_EQ(LiveLayer(kBackgroundLayer), nullptr);
  EXPECT_TRUE(d->m_marked);
  EXPECT_EQ(Num("layer_exists", {kBackgroundLayer}), 0);
}

// A deactivated instance on a destroyed layer is not destroyed; it belongs
// to no layer, also once reactivated, as does an instance taken off its
// layer on purpose.
TEST_F(Layers, ADeactivatedInstanceOfADestroyedLayerStaysOnNoLayerWhenReactivated) {
  CInstance* resting = AddOn(kAssetsLayer, parent);
  resting->SetDeactivated(true);
  const int count = LiveLayer(kAssetsLayer)->m_elements.count;
  ASSERT_EQ(LiveLayer(kAssetsLayer)->m_elements.tail,
            static_cast<CLayerElementBase*>(live->m_InstanceElementLookup.Find(resting->m_id)->v));
  Call("layer_destroy", {kAssetsLayer});
  EXPECT_FALSE(resting->m_marked);
  EXPECT_FALSE(resting->m_onLayer);
  EXPECT_GT(count, 0);
  const int layers = live->m_layerCount;
  resting->SetDeactivated(false);
  EXPECT_FALSE(resting->m_onLayer);
  EXPECT_EQ(resting->m_layerId, -1);
  EXPECT_EQ(live->m_layerCount, layers);

  CInstance* off = AddOn(kInstancesLayer, parent);
  builtin_test::Call(F_LayerRemoveInstance, {kInstancesLayer, off->m_id});
  off->SetDeactivated(true);
  off->SetDeactivated(false);
  EXPECT_FALSE(off->m_onLayer);
}

// The target room: a resource changes, not the running copy; the running
// room's own index names its resource too; an index without a room falls
// back to the running room.
TEST_F(Layers, TheTargetRoomChoosesTheResourceOrFallsBack) {
  CRoom* next = Room_Data(1);
  CRoom* playResource = Room_Data(0);
  CLayerManager::m_nTargetRoom = 1;
  EXPECT_EQ(CLayerManager::GetTargetRoomObj(), next);
  const int made = static_cast<int>(Num("layer_create", {0, "x"}));
  EXPECT_NE(CLayerManager::GetLayerFromID(next, made), nullptr);
  EXPECT_EQ(LiveLayer(made), nullptr);
  EXPECT_EQ(Num("layer_exists", {"Other"}), 1);
  EXPECT_EQ(Num("layer_exists", {"Assets"}), 0);
  // A room built from the edited resource has the layer.
  CRoom started;
  CLayerManager::DuplicateRoomLayers(&started, next);
  EXPECT_NE(CLayerManager::GetLayerFromName(&started, "x"), nullptr);
  CLayerManager::CleanRoomLayers(&started);

  // The running room's own index: its resource, so an instance id is only
  // stored (no live instance is looked up, none is reported missing).
  CLayerManager::m_nTargetRoom = 0;
  EXPECT_EQ(CLayerManager::GetTargetRoomObj(), playResource);
  Call("layer_add_instance", {"Assets", 123456});
  EXPECT_EQ(TakeError(), "");
  CLayerElementBase* stored = playResource->m_InstanceElementLookup.Find(123456)->v;
  EXPECT_EQ(stored->m_pLayer, CLayerManager::GetLayerFromID(playResource, kAssetsLayer));
  EXPECT_EQ(playResource->m_pFirstLayer->m_elements.head, stored);
  EXPECT_EQ(live->m_InstanceElementLookup.Find(123456), nullptr);
  // Again: the old stored element goes, a new one stands at the front.
  Call("layer_add_instance", {"Background", 123456});
  EXPECT_EQ(playResource->m_InstanceElementLookup.Find(123456)->v->m_pLayer,
            CLayerManager::GetLayerFromID(playResource, kBackgroundLayer));

  CLayerManager::m_nTargetRoom = 1000;
  EXPECT_EQ(CLayerManager::GetTargetRoomObj(), live.get());
  EXPECT_EQ(Num("layer_exists", {"Assets"}), 1);
  CLayerManager::m_nTargetRoom = -1;
  Run_Room_Set(nullptr);
  EXPECT_EQ(CLayerManager::GetTargetRoomObj(), nullptr);
  EXPECT_EQ(Num("layer_create", {0}), -1);  // no room: the default
  EXPECT_EQ(Num("layer_get_depth", {"Assets"}), -1);
  EXPECT_EQ(TakeLog(), "");
  Run_Room_Set(live.get());
}

// Destroying a resource's layer leaves the live instance that shares the
// stored id alone: it was never bound to the resource's element.
TEST_F(Layers, DestroyingAResourceLayerSparesLiveInstancesWithTheStoredIds) {
  auto* placed = new CInstance(0, 0, kStoredInstance, parent, true);
  placed->m_layerId = kInstancesLayer;  // placed on the layer that stores its id
  live->AddInstance(placed);
  ASSERT_EQ(live->m_InstanceElementLookup.Find(kStoredInstance)->v->m_pInstance, placed);
  CLayerManager::m_nTargetRoom = 0;
  Call("layer_destroy_instances", {"Instances"});
  Call("layer_destroy", {"Instances"});
  EXPECT_EQ(CLayerManager::GetLayerFromID(Room_Data(0), kInstancesLayer), nullptr);
  EXPECT_FALSE(placed->m_marked);
  EXPECT_TRUE(placed->m_onLayer);
  EXPECT_EQ(placed->m_layerId, kInstancesLayer);
  EXPECT_EQ(live->m_InstanceElementLookup.Find(kStoredInstance)->v->m_pInstance, placed);
  CLayerManager::m_nTargetRoom = -1;
  Call("layer_destroy", {"Instances"});  // the running room's own layer does destroy it
  EXPECT_TRUE(placed->m_marked);
}

}  // namespace

namespace {

// A Destroy event that destroys the layer being emptied: the walk looks each
// element up again and stops once the layer is gone.
TEST_F(Layers, DestroyEventsThatRemoveTheLayerEndTheWalkSafely) {
  CObjectZU* o = Object_Data(other);
  CEvent* slot = o->QXCreateEvent(EVENT_DESTROY, 0);
  CEvent_Free(slot);
  o->m_events[EVENT_DESTROY].events[0] = object_test::RecordingEvent();
  Create_Object_Lists();
  std::vector<CInstance*> doomed;
  for (int k = 0; k < 3; ++k) doomed.push_back(AddOn(kAssetsLayer, other));
  object_test::g_ran.clear();
  object_test::g_onRun = [](CInstance*, CInstance*) { Call("layer_destroy", {kAssetsLayer}); };
  Call("layer_destroy_instances", {"Assets"});
  object_test::g_onRun = nullptr;
  EXPECT_EQ(LiveLayer(kAssetsLayer), nullptr);
  for (CInstance* i : doomed) EXPECT_TRUE(i->m_marked);
  EXPECT_EQ(object_test::g_ran.size(), 3u);
  TakeLog();
  FINALIZE_Object_Lists();
}

}  // namespace
