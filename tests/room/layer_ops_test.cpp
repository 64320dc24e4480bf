// layer_ops_test.cpp -- the layer manager's operations on a live room:
// instances joining, leaving and moving between layers, dynamic layers,
// depth changes of layers with and without merging, and a long random run
// that checks the list invariants after every operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/datafile/game_header.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/instance_commands.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

namespace {

class LayerOps : public ::testing::Test {
 protected:
  void SetUp() override {
    g_isVireo = true;
    Object_Init();
    INITIALIZE_Instance_Class();
    Room_Init();
    Room_Install();
    object = Object_Add();
    // A fixed starting value gives the instances of each test the same ids, whatever ran before.
    room_maxid = 100000;
    CLayerManager::InstallRoomHooks();
    CLayerManager::Init();
    room = new CRoom();
  }
  void TearDown() override {
    // The layers go first, while the room and the instance class still exist, since their elements
    // refer to instances.
    CLayerManager::CleanRoomLayers(room);
    delete room;
    Room_Free();
    FINALIZE_Instance_Class();
    CLayerManager::Close();
    g_RoomHooks = RoomHooks();
  }

  // Given a depth and not a layer, the room puts the instance on a dynamic layer of that depth.
  // Tests that want a named layer call the AddInstance overload that takes a CLayer.
  CInstance* Add(int depth) { return room->AddInstance(0, 0, depth, object); }
  // Goes by the layer id stored in the instance, not by its element, so comparing the result with
  // an element's m_pLayer tests that the two agree. An id that is not in the room gives null.
  CLayer* LayerOf(const CInstance* i) { return CLayerManager::GetLayerFromID(room, i->m_layerId); }
  std::vector<int> Depths() {
    std::vector<int> d;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext) d.push_back(l->m_depth);
    return d;
  }
  // Returns instance ids from front to back and leaves out other kinds of element.
  static std::vector<int> InstanceIds(const CLayer* layer) {
    std::vector<int> ids;
    for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
      if (e->m_type == eLayerElement_Instance) ids.push_back(static_cast<CLayerInstanceElement*>(e)->m_instanceID);
    return ids;
  }
  // The flag must change before the call, because UpdateInstanceActivation places the element by
  // the flag's new value. Going round SetDeactivated tests the manager directly, without the
  // hooks.
  void SetActive(CInstance* i, bool active) {
    i->m_deactivated = !active;
    CLayerManager::UpdateInstanceActivation(room, i);
  }

  int object = 0;
  CRoom* room = nullptr;
};

TEST_F(LayerOps, DepthChangeLeavesNamedLayerForDynamicOnes) {
  CLayer* named = CLayerManager::AddLayer(room, 0, "Instances");
  CLayer* other50 = CLayerManager::AddLayer(room, 50, "fifty");
  CInstance* i = room->AddInstance(0, 0, named, object);
  EXPECT_EQ(LayerOf(i), named);
  i->m_depth = 50;
  // A layer named "fifty" already has this depth, yet the instance does not join it: a depth
  // change looks only for a dynamic layer and makes one if there is none.
  CLayerManager::ChangeInstanceDepth(room, i);
  CLayer* dyn50 = LayerOf(i);
  ASSERT_NE(dyn50, nullptr);
  EXPECT_TRUE(dyn50->m_dynamic);
  EXPECT_EQ(dyn50->m_pPrev, other50);  // after the other layers of depth 50
  EXPECT_EQ(named->m_elements.count, 0);  // an emptied named layer stays
  i->m_depth = 0;
  // This empties the dynamic layer of 50, which is removed at once, so dyn50 must not be used from
  // here on.
  CLayerManager::ChangeInstanceDepth(room, i);
  EXPECT_NE(LayerOf(i), named);
  EXPECT_TRUE(LayerOf(i)->m_dynamic);
  EXPECT_EQ(LayerOf(i)->m_depth, 0);
  // The two zeros are the empty named layer and the new dynamic one; the 50 is the layer named
  // "fifty".
  EXPECT_EQ(Depths(), (std::vector<int>{0, 0, 50}));  // the dynamic layer of 50 is gone
}

TEST_F(LayerOps, FractionalDepthsShareTheTruncatedDynamicLayer) {
  struct Case {
    float a, b;
    // Depths are cut toward zero, not rounded down. Rounding down would take -0.5 to -1 and 0.25
    // to 0, which are two layers, and would put -3.9 on -4 where -3 is expected.
    int layerDepth;
  } cases[] = {{10.7f, 10.2f, 10}, {-0.5f, 0.25f, 0}, {-3.9f, -3.1f, -3}};
  for (const Case& c : cases) {
    // Both start on one dynamic layer of depth 99. It survives the first move because b still
    // stands on it, and goes with the second.
    CInstance* a = Add(99);
    CInstance* b = Add(99);
    a->m_depth = c.a;
    b->m_depth = c.b;
    CLayerManager::ChangeInstanceDepth(room, a);
    CLayerManager::ChangeInstanceDepth(room, b);
    EXPECT_EQ(LayerOf(a), LayerOf(b));
    EXPECT_EQ(LayerOf(a)->m_depth, c.layerDepth);
    room->DeleteInstance(a);
    room->DeleteInstance(b);
    EXPECT_EQ(room->m_layerCount, 0);  // the last one out removes the dynamic layer
  }
}

TEST_F(LayerOps, DeactivatedInstancesStandAtTheBack) {
  CLayer* layer = CLayerManager::AddLayer(room, 0, "l");
  CInstance* a = room->AddInstance(0, 0, layer, object);
  CInstance* d1 = room->AddInstance(0, 0, layer, object);
  CInstance* b = room->AddInstance(0, 0, layer, object);
  CInstance* d2 = room->AddInstance(0, 0, layer, object);
  // New instances join at the front, so the list runs from the newest to the oldest.
  EXPECT_EQ(InstanceIds(layer), (std::vector<int>{d2->m_id, b->m_id, d1->m_id, a->m_id}));
  SetActive(d1, false);
  EXPECT_EQ(InstanceIds(layer).back(), d1->m_id);
  SetActive(d1, true);
  // Reactivation puts the element at the front and not back in its old place between b and a.
  EXPECT_EQ(InstanceIds(layer).front(), d1->m_id);

  // Put A, D1, B, D2 in place by hand, then sort: A, B, D2, D1.
  d1->m_deactivated = d2->m_deactivated = true;
  auto* ea = room->m_InstanceElementLookup.Find(a->m_id)->v;
  auto* eb = room->m_InstanceElementLookup.Find(b->m_id)->v;
  auto* e1 = room->m_InstanceElementLookup.Find(d1->m_id)->v;
  auto* e2 = room->m_InstanceElementLookup.Find(d2->m_id)->v;
  // Unlinking an element and pushing it to the back, once for each of the four, leaves them in the
  // order of this list. The flags were set without telling the manager, so the layer now breaks
  // the rule that deactivated instances stand last, which gives the sort something to do.
  for (CLayerElementBase* e : {static_cast<CLayerElementBase*>(ea), static_cast<CLayerElementBase*>(e1),
                               static_cast<CLayerElementBase*>(eb), static_cast<CLayerElementBase*>(e2)}) {
    LayerElements_Unlink(layer->m_elements, e);
    LayerElements_PushBack(layer->m_elements, e);
  }
  CLayerManager::SortDeactivatedInstances(layer);
  // Active instances keep their order, while the deactivated ones come out reversed: D1, D2
  // becomes D2, D1.
  EXPECT_EQ(InstanceIds(layer), (std::vector<int>{a->m_id, b->m_id, d2->m_id, d1->m_id}));
}

// The instance commands and activation reach the layers through the seams
// the layer manager serves: instance_create_layer finds its layer by id and
// by name, and deactivating an instance moves its element to the back.
TEST_F(LayerOps, InstanceCommandsFindLayersAndActivationMovesElements) {
  CLayer* layer = CLayerManager::AddLayer(room, 10, "Walkers");
  // The commands take no room argument and act on the running room, so it has to be set first. It
  // is cleared at the end because TearDown deletes this room.
  Run_Room_Set(room);
  CInstance* byId = Command_Create_Layer(object, 0, 0, layer->m_id);
  CInstance* byName = Command_Create_Layer(object, 0, 0, "Walkers");
  ASSERT_NE(byId, nullptr);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(LayerOf(byId), layer);
  EXPECT_EQ(LayerOf(byName), layer);
  EXPECT_EQ(InstanceIds(layer), (std::vector<int>{byName->m_id, byId->m_id}));
  byName->SetDeactivated(true);
  EXPECT_EQ(InstanceIds(layer), (std::vector<int>{byId->m_id, byName->m_id}));
  byName->SetDeactivated(false);
  EXPECT_EQ(InstanceIds(layer), (std::vector<int>{byName->m_id, byId->m_id}));
  Run_Room_Set(nullptr);
}

TEST_F(LayerOps, ChangeLayerDepthPlacesAndMerges) {
  // Smaller equal depth: before the other; greater equal depth: after it.
  CLayer* l0 = CLayerManager::AddLayer(room, 0, "a");
  CLayer* l10 = CLayerManager::AddLayer(room, 10, "b");
  CLayer* l20 = CLayerManager::AddLayer(room, 20, "c");
  // Coming down from 20, the layer stops in front of the one it meets at 10. The next call comes
  // up from 0 and stops behind both, so the list ends as c, b, a, all at depth 10.
  CLayerManager::ChangeLayerDepth(room, l20, 10, false);
  EXPECT_EQ(l20->m_pNext, l10);
  CLayerManager::ChangeLayerDepth(room, l0, 10, false);
  EXPECT_EQ(room->m_pLastLayer, l0);
  EXPECT_TRUE(CLayerManager::IsLayerListInOrder(room));

  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge);
    CInstance* at5 = Add(5);
    CInstance* at8 = Add(8);
    CLayer* moving = LayerOf(at5);
    CLayer* met = LayerOf(at8);
    int before = room->m_layerCount;
    // The layer moves from 5 to 8, where another dynamic layer stands. With merge its elements go
    // to that layer and it is removed itself, so moving dangles afterwards and only met may be
    // used.
    CLayerManager::ChangeLayerDepth(room, moving, 8, merge);
    if (merge) {
      EXPECT_EQ(room->m_layerCount, before - 1);
      EXPECT_EQ(LayerOf(at5), met);
      // Merged elements are added behind those already there, unlike new instances, which join at
      // the front.
      EXPECT_EQ(InstanceIds(met), (std::vector<int>{at8->m_id, at5->m_id}));
    } else {
      EXPECT_EQ(room->m_layerCount, before);
      EXPECT_EQ(met->m_pNext, moving);
    }
    // Deleting both instances also removes their dynamic layers, so the next round starts again
    // with just the three named ones.
    room->DeleteInstance(at5);
    room->DeleteInstance(at8);
  }
}

TEST_F(LayerOps, RemoveLayerDestroysItsActiveInstancesAndLookupsMiss) {
  CLayer* layer = CLayerManager::AddLayer(room, 0, "doomed");
  CInstance* live = room->AddInstance(0, 0, layer, object);
  CInstance* off = room->AddInstance(0, 0, layer, object);
  SetActive(off, false);
  // The id is saved first because RemoveLayer frees the layer.
  int id = layer->m_id;
  CLayerManager::RemoveLayer(room, id);
  EXPECT_EQ(CLayerManager::GetLayerFromID(room, id), nullptr);
  EXPECT_TRUE(live->m_marked);
  EXPECT_FALSE(off->m_marked);  // deactivated instances are not destroyed
  EXPECT_FALSE(live->m_onLayer);
  // The deactivated instance is spared but still loses its layer, so its stored id does not name a
  // layer that is gone.
  EXPECT_EQ(off->m_layerId, -1);
  EXPECT_EQ(CLayerManager::GetNthLayerInRoom(room, -1), nullptr);
  // Valid indexes run from 0 to m_layerCount - 1. The room is empty by now, so this asks for index
  // 0 of no layers.
  EXPECT_EQ(CLayerManager::GetNthLayerInRoom(room, room->m_layerCount), nullptr);
}

TEST_F(LayerOps, AddingAnInstanceTwiceIsRefused) {
  CLayer* layer = CLayerManager::AddLayer(room, 0, "l");
  CInstance* i = room->AddInstance(0, 0, layer, object);
  i->m_onLayer = false;  // pretend it left without its element going
  // The flag says the instance is on no layer while its element is still in the list, so a refusal
  // here cannot rest on the flag alone. The refused call also leaves the flag as it was.
  CLayerManager::AddInstanceToLayer(room, layer, i);
  EXPECT_EQ(layer->m_elements.count, 1);
  EXPECT_FALSE(i->m_onLayer);
  // Makes the flag agree with the list again before TearDown cleans the layers.
  i->m_onLayer = true;
}

TEST_F(LayerOps, UpdateMovesLayersAndAdvancesFramesUpToADeactivatedInstance) {
  CLayer* layer = CLayerManager::AddLayer(room, 0, "l");
  layer->m_hspeed = 2;
  layer->m_vspeed = -1;
  CLayerSpriteElement* behind = CLayerManager::GetNewSpriteElement();
  behind->m_speedType = 1;
  behind->m_imageSpeed = 0.5f;
  CLayerManager::AddNewElement(room, layer, behind, true);
  CInstance* off = room->AddInstance(0, 0, layer, object);
  SetActive(off, false);  // now at the back, behind the sprite
  CLayerSpriteElement* front = CLayerManager::GetNewSpriteElement();
  front->m_speedType = 1;
  front->m_imageSpeed = 0.5f;
  CLayerManager::AddNewElement(room, layer, front, true);
  // The list now reads front, off, behind. UpdateLayers stops advancing frames at the first
  // deactivated instance, relying on nothing active standing behind it.
  LayerElements_Unlink(layer->m_elements, behind);  // behind the deactivated instance
  LayerElements_PushBack(layer->m_elements, behind);
  for (int step = 0; step < 3; ++step) CLayerManager::UpdateLayers(room);
  // Three updates add 2 and -1 each time, giving 6 and -3. The front sprite gains 0.5 per update
  // and reaches 1.5, while the one past the deactivated instance stays at 0.
  EXPECT_EQ(layer->m_xoffset, 6.0f);
  EXPECT_EQ(layer->m_yoffset, -3.0f);
  EXPECT_EQ(front->m_imageIndex, 1.5f);
  EXPECT_EQ(behind->m_imageIndex, 0.0f);
}

// A few thousand random operations; after each one every layer's list is
// well linked, counted and free of loops, deactivated instances stand behind
// every other element, every instance stands on the layer it names, the maps
// hold exactly the elements, and the layers stay in depth order.
TEST_F(LayerOps, RandomOperationsKeepTheListsSound) {
  // The fixed seed makes a failing run repeatable, and the traced step number tells how far it
  // got.
  std::mt19937 rng(20261216);
  std::vector<CInstance*> live;
  std::vector<CLayer*> named;
  for (int d : {-10, 0, 10}) named.push_back(CLayerManager::AddLayer(room, d, "named"));
  // n must be above 0, since a remainder by zero is undefined. The calls keep to this: live is
  // tested for empty first, and the three named layers keep the layer count above 0.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    int op = pick(8);
    if (live.empty() || op == 0) {
      // Two times in three the instance gets a depth from -15 to 15 in steps of 5, so dynamic
      // layers often share a depth with the named ones at -10, 0 and 10.
      live.push_back(pick(3) ? Add(pick(7) * 5 - 15) : room->AddInstance(0, 0, named[pick(3)], object));
    } else {
      CInstance* i = live[pick(static_cast<int>(live.size()))];
      switch (op) {
        case 1:
          room->DeleteInstance(i);
          live.erase(std::find(live.begin(), live.end(), i));
          break;
        case 2:
        case 3:
          // Passing the current deactivated flag as the new active state toggles the instance.
          SetActive(i, i->m_deactivated);
          break;
        case 4:
          // Gives -10 to 10 in steps of one half, so fractional depths and their truncation are
          // covered: -0.5 and 0.5 both lead to depth 0.
          i->m_depth = static_cast<float>(pick(41) - 20) / 2.0f;
          CLayerManager::ChangeInstanceDepth(room, i);
          break;
        case 5: {
          auto* e = room->m_InstanceElementLookup.Find(i->m_id)->v;
          // The target may be the layer the element already stands on, so moving to the same layer
          // is tried too.
          CLayerManager::MoveElement(room, e, named[pick(3)]);
          break;
        }
        case 6: {
          CLayer* l = CLayerManager::GetNthLayerInRoom(room, pick(room->m_layerCount));
          // Only dynamic layers change depth, since named holds pointers that must stay valid for
          // the whole run. A merge may free l, so it is not touched after the call.
          if (l->m_dynamic) CLayerManager::ChangeLayerDepth(room, l, pick(7) * 5 - 15, pick(2) == 0);
          break;
        }
        default:
          for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext) CLayerManager::SortDeactivatedInstances(l);
          break;
      }
    }
    ASSERT_TRUE(CLayerManager::IsLayerListInOrder(room));
    int layers = 0, elements = 0;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext, ++layers) {
      // Comes before the walk below, which would not end on a looped list.
      ASSERT_FALSE(CLayerManager::ElementsHaveLoop(&l->m_elements));
      ASSERT_EQ(CLayerManager::GetLayerFromID(room, l->m_id), l);
      int n = 0;
      bool seenDeactivated = false;
      const CLayerElementBase* prev = nullptr;
      for (CLayerElementBase* e = l->m_elements.head; e; prev = e, e = e->m_pNext, ++n) {
        ASSERT_EQ(e->m_pPrev, prev);
        ASSERT_EQ(e->m_pLayer, l);
        ASSERT_EQ(CLayerManager::GetElementFromID(room, e->m_id), e);
        // The cast holds because this test puts nothing but instances on its layers. Another kind
        // of element would need a type check here.
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        bool deactivated = ie->m_pInstance && ie->m_pInstance->m_deactivated;
        ASSERT_TRUE(deactivated || !seenDeactivated) << "an element stands behind a deactivated instance";
        seenDeactivated = seenDeactivated || deactivated;
      }
      ASSERT_EQ(l->m_elements.tail, prev);
      ASSERT_EQ(l->m_elements.count, n);
      elements += n;
    }
    ASSERT_EQ(layers, room->m_layerCount);
    // Together with the lookups below, which find an element for every live instance, equal totals
    // rule out leftover elements of deleted instances.
    ASSERT_EQ(static_cast<int>(live.size()), elements);
    for (CInstance* i : live) {
      ASSERT_TRUE(i->m_onLayer);
      auto* found = room->m_InstanceElementLookup.Find(i->m_id);
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(found->v->m_pInstance, i);
      // Compares the layer the element stands on with the one named by the instance's stored id. A
      // move that updates only one of them fails here.
      ASSERT_EQ(found->v->m_pLayer, LayerOf(i));
    }
  }
}

}  // namespace
