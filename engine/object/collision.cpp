// collision.cpp -- the collision pass: the tree of instance boxes kept up to
// date through a dirty list, the test list of instances that may have new
// collisions, the candidate pairs and their Collision events.
#include "engine/object/collision.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/memory_manager.h"
#include "engine/core/profiler.h"
#include "engine/datafile/game_options.h"
#include "engine/object/collision_tests.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/sprite/sprite.h"

CollisionTree* g_tree = nullptr;

namespace {

constexpr int kNodesPerBlock = 1024;

// A circular intrusive list of instances through one of their links.
struct InstanceList {
  SInstanceLink sentinel;
  InstanceList() { sentinel.Init(nullptr); }
  bool Holds(const SInstanceLink& link) const { return link.m_pList == this; }
  // Moves the link to the head of this list.
  void MoveToHead(SInstanceLink& link) {
    if (link.Linked()) link.Unlink();
    link.LinkBefore(sentinel.m_pNext, this);
  }
  void Remove(SInstanceLink& link) {
    if (Holds(link)) link.Unlink();
  }
  void Clear() {
    while (sentinel.m_pNext != &sentinel) sentinel.m_pNext->Unlink();
  }
};

InstanceList s_test_list;
InstanceList s_dirty_list;
int32_t s_collisionTestNumber = 0;

struct CollisionPair {
  CInstance* first;
  CInstance* second;
};
CollisionPair* s_collisions = nullptr;
int s_usedCollisions = 0;
int s_collisionsLen = 0;

void push_back(const CollisionPair& pair) {
  if (s_usedCollisions == s_collisionsLen) {
    int len = 2 * std::max(s_collisionsLen, 32);
    s_collisions = static_cast<CollisionPair*>(MEM_REALLOC(s_collisions, sizeof(CollisionPair) * len));
    if (!s_collisions) {
      fputs("Out of memory: collision pairs\n", stderr);
      abort();
    }
    s_collisionsLen = len;
  }
  s_collisions[s_usedCollisions++] = pair;
}

bool HasCollisionsFlag(const CInstance* instance) {
  return instance->m_pObject && (instance->m_pObject->m_flags & OBJECT_COLLISIONS) != 0;
}

void MakeTreeIfMissing() {
  if (!g_tree) g_tree = new CollisionTree(kNodesPerBlock);
}

void TreeRemove(CInstance* instance, const tagQXRECT& box) {
  CollisionTree::Rect r = Collision_TreeRect(box);
  g_tree->Remove(r.m_min, r.m_max, instance, true);
}

void TreeInsert(CInstance* instance) {
  CollisionTree::Rect r = Collision_TreeRect(instance->m_bbox);
  g_tree->Insert(r.m_min, r.m_max, instance);
}

// The search callback of the fast pass; never stops the search.
bool collisionResult(CInstance* found, void* context) {
  auto* tester = static_cast<CInstance*>(context);
  if (found == tester) return true;
  // Both objects are needed for the event lookups: an instance whose object
  // index names no object takes no part.
  CObjectZU* testerObject = tester->m_pObject;
  CObjectZU* foundObject = found->m_pObject;
  if (!testerObject || !foundObject) return true;
  if (!testerObject->GetEventRecursive(EVENT_COLLISION, found->m_objectIndex) &&
      !foundObject->GetEventRecursive(EVENT_COLLISION, tester->m_objectIndex))
    return true;
  if (found->m_collisionTestNumber == s_collisionTestNumber) return true;
  push_back(CollisionPair{tester, found});
  return true;
}

void PutBack(CInstance* a) {
  a->SetPosition(a->m_xprevious, a->m_yprevious);
  a->SetPathPosition(a->m_pathPositionPrevious);
}

// What one overlapping pair does: when either is solid both go back to their
// previous places, each gets its collision event with the other, then a solid
// pair moves on once more and goes back again if it still overlaps.
void CollidePair(CInstance* a, CInstance* b) {
  if (a->m_solid || b->m_solid) {
    PutBack(a);
    PutBack(b);
  }
  Perform_Event(a, b, EVENT_COLLISION, b->m_objectIndex);
  Perform_Event(b, a, EVENT_COLLISION, a->m_objectIndex);
  if (a->m_solid || b->m_solid) {
    a->Adapt_Path();
    a->SetPosition(a->m_x + a->m_hspeed, a->m_y + a->m_vspeed);
    b->Adapt_Path();
    b->SetPosition(b->m_x + b->m_hspeed, b->m_y + b->m_vspeed);
    if (a->Collision_Instance(b, true)) {
      PutBack(a);
      PutBack(b);
    }
  }
}

void processCollision(const CollisionPair& pair) {
  CInstance* a = pair.first;
  CInstance* b = pair.second;
  if (!a->Collision_Instance(b, true) || a->m_deactivated || b->m_deactivated) return;
  if (option_use_fast_collision) CollisionMarkTest(b);
  CollidePair(a, b);
}

void FastPass() {
  s_usedCollisions = 0;
  InstanceList keep;
  if (g_tree) {
    UpdateTree();
    SInstanceLink* sentinel = &s_test_list.sentinel;
    while (sentinel->m_pNext != sentinel) {
      SInstanceLink* link = sentinel->m_pNext;
      CInstance* inst = link->m_pInstance;
      link->Unlink();
      if (!inst->IsLive()) continue;
      CollisionTree::Rect r = Collision_TreeRect(inst->m_bbox);
      int count = 0;
      g_tree->Search(g_tree->Root(), r, count, collisionResult, inst);
      CSprite* sprite = Collision_Sprite(inst);
      if (inst->m_precise && sprite && sprite->m_numb >= 2) keep.MoveToHead(inst->m_testLink);
      inst->m_collisionTestNumber = s_collisionTestNumber;
    }
  }
  ++s_collisionTestNumber;
  s_test_list.Clear();
  while (keep.sentinel.m_pNext != &keep.sentinel) s_test_list.MoveToHead(*keep.sentinel.m_pNext);
  for (int i = 0; i < s_usedCollisions; ++i) processCollision(s_collisions[i]);
}

bool Eligible(const CInstance* inst, int64_t taken) {
  return !inst->m_marked && !inst->m_deactivated && inst->m_createCounter <= taken;
}

void PairListPass() {
  for (int p = 0; p < obj_col_numb; ++p) {
    // A copy: a collision event may rebuild the pair table (a parent or an
    // event changed), which frees the array this entry lies in.
    const ObjectCollisionPair pair = obj_col_pairs.pairs[p];
    if (!pair.active || !pair.firstObject || !pair.secondObject) continue;
    if (!pair.firstObject->m_Instances.m_pFirst) continue;
    int64_t taken = CInstance::ms_CurrentCreateCounter++;
    for (auto* na = pair.firstObject->m_Instances.m_pFirst; na; na = na->m_pNext) {
      CInstance* a = na->m_pObj;
      if (!a || !Eligible(a, taken)) continue;
      for (auto* nb = pair.secondObject->m_Instances.m_pFirst; nb; nb = nb->m_pNext) {
        CInstance* b = nb->m_pObj;
        if (!b || !Eligible(b, taken)) continue;
        if (a->Collision_Instance(b, true)) CollidePair(a, b);
      }
    }
  }
}

}  // namespace

void BuildTreeWhenMissing() {
  if (!g_tree) RebuildTree();
}

void DestroyTree() {
  delete g_tree;
  g_tree = nullptr;
}

CollisionTree::Rect Collision_TreeRect(const tagQXRECT& box) {
  CollisionTree::Rect r;
  r.m_min[0] = std::min(box.left, box.right);
  r.m_max[0] = std::max(box.left, box.right);
  r.m_min[1] = std::min(box.top, box.bottom);
  r.m_max[1] = std::max(box.top, box.bottom);
  return r;
}

void HandleCollision() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_HANDLE_COLLISION);
  if (option_use_fast_collision)
    FastPass();
  else
    PairListPass();
}

void CleanCollisions() {
  delete g_tree;
  g_tree = new CollisionTree(kNodesPerBlock);
  s_test_list.Clear();
  s_dirty_list.Clear();
}

void RebuildTree() {
  delete g_tree;
  g_tree = new CollisionTree(kNodesPerBlock);
  if (!g_RunInstances) return;
  for (CInstance* inst = g_RunInstances->m_Active.first; inst; inst = inst->m_pNext) {
    if (!inst->IsLive() || !HasCollisionsFlag(inst)) continue;
    // The tree is new: the box goes in directly (a removal first would
    // search the whole tree for every instance).
    if (inst->m_bboxDirty) inst->Compute_BoundingBox(false);
    TreeInsert(inst);
  }
}

void UpdateTree() {
  SInstanceLink* sentinel = &s_dirty_list.sentinel;
  while (sentinel->m_pNext != sentinel) {
    SInstanceLink* link = sentinel->m_pNext;
    CInstance* inst = link->m_pInstance;
    link->Unlink();
    if (inst->IsLive()) inst->Compute_BoundingBox(true);
  }
}

void CollisionInsert(CInstance* instance) {
  if (!option_use_fast_collision) return;
  MakeTreeIfMissing();
  // A new instance is normally in no tree: an entry under its previous box
  // is dropped, but without the whole-tree retry that would make every
  // insertion cost as much as a scan of the room.
  CollisionTree::Rect old = Collision_TreeRect(instance->m_bbox);
  instance->Compute_BoundingBox(false);
  g_tree->Remove(old.m_min, old.m_max, instance, false);
  if (instance->IsLive() && HasCollisionsFlag(instance)) TreeInsert(instance);
  s_test_list.MoveToHead(instance->m_testLink);
}

void CollisionMarkDirty(CInstance* instance) {
  if (!option_use_fast_collision) return;
  s_dirty_list.MoveToHead(instance->m_dirtyLink);
  s_test_list.MoveToHead(instance->m_testLink);
}

void CollisionMarkTest(CInstance* instance) {
  if (!option_use_fast_collision) return;
  s_test_list.MoveToHead(instance->m_testLink);
}

void CollisionRemove(CInstance* instance) {
  // Whatever the option says now, a dying instance must leave no entry or
  // list link behind (the option may have been on when it was entered).
  if (g_tree) TreeRemove(instance, instance->m_bbox);
  s_dirty_list.Remove(instance->m_dirtyLink);
  s_test_list.Remove(instance->m_testLink);
}

void CollisionUpdate(CInstance* instance, const tagQXRECT& oldBox) {
  if (!option_use_fast_collision || !instance->IsLive() || !HasCollisionsFlag(instance)) return;
  MakeTreeIfMissing();
  TreeRemove(instance, oldBox);
  TreeInsert(instance);
}

bool CollisionIsRemoved(CInstance*) { return false; }

void FINALIZE_Collision() {
  delete g_tree;
  g_tree = nullptr;
  s_test_list.Clear();
  s_dirty_list.Clear();
  if (s_collisions) MEM_FREE(s_collisions);
  s_collisions = nullptr;
  s_usedCollisions = s_collisionsLen = 0;
}
