// collision.h -- the collision pass of a step: the tree of instance boxes
// with its dirty and test lists, kept by the instances themselves as they
// move, change and die, and the Collision events with the solid put-back.
#pragma once

#include "engine/object/rtree.h"
#include "engine/sprite/sprite_rect.h"

struct CInstance;

using CollisionTree = RTree<CInstance*, int, float, 6, 2>;
extern CollisionTree* g_tree;  // null until an instance or a room makes it

// The collision pass of a step (tree under fast collision, else the object
// pair list).
void HandleCollision();
// Deletes the tree, makes an empty one, empties the test and dirty lists.
void CleanCollisions();
// A new tree holding every live instance of the running room's active list.
void RebuildTree();
// Builds the tree from the room when there is none.
void BuildTreeWhenMissing();
// Drops the tree; the next insertion or room start makes a new one.
void DestroyTree();
// Re-places the boxes of the dirty list.
void UpdateTree();
void CollisionInsert(CInstance* instance);
void CollisionMarkDirty(CInstance* instance);
void CollisionMarkTest(CInstance* instance);
void CollisionRemove(CInstance* instance);
void CollisionUpdate(CInstance* instance, const tagQXRECT& oldBox);
bool CollisionIsRemoved(CInstance* instance);
// The box of an instance as the tree stores it (min <= max).
CollisionTree::Rect Collision_TreeRect(const tagQXRECT& box);

// Frees the tree and empties the lists (teardown).
void FINALIZE_Collision();
