// instance.cpp -- the life of an instance: construction, destruction, the id
// table, its object and object changes, copying and activation.
#include "engine/script/js_global.h"
#include "engine/object/instance.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/object/collision.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

// Keeps each instance consistent with the places that refer to it: its object's lists, the id
// table, the collision structures and the list of all instances. The constructor takes the
// object's defaults and links the instance, but leaves the id table to Instance_AddToIDTable; the
// destructor undoes all of these links. SetObjectIndex moves between objects at once, while
// ChangeObjectIndex switches the object and queues the instance, and RelinkObjectTypes later moves
// it between the lists. World and physics work goes through g_InstanceWorldHooks, whose entries
// may be null.
InstanceWorldHooks g_InstanceWorldHooks;

Hash<CInstance>* CInstance::ms_ID2Instance = nullptr;
// An event pass takes the current value as its limit and raises the counter. If it stands at 5,
// the pass visits instances up to 5, and one built during the pass gets 6 and is skipped.
int64_t CInstance::ms_CurrentCreateCounter = 0;
int32_t CInstance::ms_markedCount = 0;
CInstance* CInstance::ms_pFirstInstance = nullptr;

namespace {

// Ids are handed out in sequence, and two ids less than this apart never
// share a bucket: a room's instances mostly have one each, and a lookup
// reads one node.
constexpr int kIdTableBuckets = 4096;

// Makes the table on first use, so inserting does not depend on INITIALIZE_Instance_Class having
// run. Lookup and removal test the pointer themselves and never create it.
Hash<CInstance>& IdTable() {
  if (!CInstance::ms_ID2Instance) CInstance::ms_ID2Instance = new Hash<CInstance>(kIdTableBuckets);
  return *CInstance::ms_ID2Instance;
}

// The object's defaults that both object setters take.
void TakeObjectDefaults(CInstance* self, CObjectZU* object, bool takeDepth) {
  self->m_maskIndex = object->m_maskIndex;
  if (takeDepth) self->m_depth = static_cast<float>(object->m_depth);
  self->m_solid = object->IsSolid();
  self->m_visible = object->IsVisible();
  self->m_persistent = object->IsPersistent();
  self->SetSpriteIndex(object->m_spriteIndex);
}

}  // namespace

CInstance::CInstance(float x, float y, int id, int objectIndex, bool joinLists)
    : QXObjectBase(g_nInstanceVariables, static_cast<int>(VALUE_UNSET)) {
  // Flat variable cells, one per instance variable slot of the game.
  if (m_numVars > 0) {
    m_yyvars = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * static_cast<size_t>(m_numVars)));
    for (int i = 0; i < m_numVars; ++i) RValue_SetUnset(&m_yyvars[i]);
  }
  m_capacity = m_numVars;
  // The alarm array has no default values in the class, so it is filled here.
  for (int32_t& a : m_alarm) a = -1;
  // The links have no default values either. They must point at themselves before SetObjectIndex
  // below hands the instance to the collision code, since Unlink follows both pointers.
  m_testLink.Init(this);
  m_dirtyLink.Init(this);
  m_iterLink.Init(this);
  m_createCounter = ms_CurrentCreateCounter;
  // Runs while the position and the id are still 0, so nothing it calls may rely on them.
  SetObjectIndex(objectIndex, joinLists);
  m_x = m_xstart = m_xprevious = x;
  m_y = m_ystart = m_yprevious = y;
  m_id = id;
  SlotTable_Register(this);
  JS_AddBuiltinVariableAccessors(this);
  m_kind = OBJECT_KIND_INSTANCE;
  // Pushed at the front. The head is the one instance with a null m_pAllPrev, which the destructor
  // uses to tell it apart.
  m_pAllNext = ms_pFirstInstance;
  if (ms_pFirstInstance) ms_pFirstInstance->m_pAllPrev = this;
  ms_pFirstInstance = this;
}

CInstance::~CInstance() {
  RemoveFromActiveLists(this);
  if (m_pPhysicsObject && g_InstanceWorldHooks.destroyPhysicsBody) g_InstanceWorldHooks.destroyPhysicsBody(this);
  m_pPhysicsObject = nullptr;
  if (m_pObject) m_pObject->RemoveInstance(this);
  // While an object change is pending, the instance still stands in the previous object's lists,
  // so both objects are asked to drop it. RemoveInstance must therefore accept an instance that it
  // does not list.
  if (m_pPreviousObject && m_pPreviousObject != m_pObject) m_pPreviousObject->RemoveInstance(this);
  m_pObject = nullptr;
  m_pPreviousObject = nullptr;
  CollisionRemove(this);
  // An instance deleted while still listed by id must not leave its entry
  // behind as a dangling pointer.
  Instance_RemoveFromIDTable(this);
  // A state being posed or drawn (an event script destroyed the instance)
  // goes once that pose or draw returns.
  CSkeletonInstance::Release(m_pSkeletonAnimation);
  m_pSkeletonAnimation = nullptr;
  if (m_pAllPrev)
    m_pAllPrev->m_pAllNext = m_pAllNext;
  else if (ms_pFirstInstance == this)
    ms_pFirstInstance = m_pAllNext;
  if (m_pAllNext) m_pAllNext->m_pAllPrev = m_pAllPrev;
  // The base destructor releases the collector slot and the variables.
}

// Without rekey the table is not touched, so an entry already there stays under the old id, where
// Instance_RemoveFromIDTable, searching by m_id, will not find it.
void CInstance::SetID(int id, bool rekey) {
  if (rekey) {
    Hash<CInstance>& table = IdTable();
    // The old entry has to be found before m_id is overwritten.
    if (Hash<CInstance>::Node* n = table.FindNode(m_id)) table.DeleteNode(n);
    m_id = id;
    table.Insert(id, this);
  } else {
    m_id = id;
  }
}

void CInstance::SetObjectIndex(int index, bool joinLists) {
  m_objectIndex = index;
  if (m_pObject) {
    m_pObject->RemoveInstance(this);
    m_pObject = nullptr;
  }
  // Only the stored index turns from -1 into 0; the lookup below still gets -1.
  if (index == -1) m_objectIndex = 0;
  CObjectZU* object = Object_Data(index);
  // With an unknown object the instance keeps its index but has no object, joins no lists and
  // takes no defaults.
  if (!object) return;
  m_pObject = object;
  if (joinLists) object->AddInstance(this);
  TakeObjectDefaults(this, object, true);
  m_bboxDirty = true;
  CollisionMarkDirty(this);
}

void CInstance::ChangeObjectIndex(int index) {
  g_InstanceChangeArray.AddUnique(this);
  m_objectIndex = index;
  // Only the first change is remembered. Changing from A to B to C before the lists are applied
  // keeps A here, since A's lists still hold the instance.
  if (!m_pPreviousObject) m_pPreviousObject = m_pObject;
  CObjectZU* object = Object_Data(index);
  // The instance is already queued, so RelinkObjectTypes will still take it out of the old
  // object's lists.
  if (!object) {
    m_pObject = nullptr;
    return;
  }
  m_pObject = object;
  TakeObjectDefaults(this, object, !g_isVireo);
  if (!g_isVireo) g_InstanceChangeDepth.AddUnique(this);
  // The old object's body goes; the new object's settings make the new one.
  if (g_InstanceWorldHooks.rebuildPhysicsBody) g_InstanceWorldHooks.rebuildPhysicsBody(this);
  m_bboxDirty = true;
  CollisionMarkDirty(this);
}

void CInstance::RelinkObjectTypes() {
  if (m_pPreviousObject) {
    m_pPreviousObject->RemoveInstance(this);
    m_pPreviousObject = nullptr;
  }
  // The new object lists it once, and only while it is active: a
  // deactivated instance joins them when it is activated again, and one
  // reactivated in this stage has joined them already.
  if (m_pObject) {
    m_pObject->RemoveInstance(this);
    if (!m_deactivated) m_pObject->AddInstance(this);
  }
  if (!m_deactivated) World_ResortActive(this);
}

void CInstance::SetDeactivated(bool flag) {
  // Must run before the flag is overwritten, because it compares the old state with the new one:
  // only a real reactivation marks the instance.
  if (option_use_fast_collision && m_deactivated && !flag) CollisionMarkDirty(this);
  m_deactivated = flag;
  if (g_isVireo && g_InstanceWorldHooks.layerActivation) g_InstanceWorldHooks.layerActivation(this, !flag);
}

CSkeletonInstance* CInstance::SkeletonAnimation() {
  CSprite* s = Sprite_Data(m_spriteIndex);
  const bool skeleton = s != nullptr && s->m_kind == SPRITE_SKELETON && s->m_pSkeletonSprite != nullptr &&
                        s->m_pSkeletonSprite->HasData();
  // The state is kept only if both its sprite and its serial still match, so a new serial on the
  // same sprite also replaces it. The skeleton test comes first because s may be null when it
  // fails.
  if (m_pSkeletonAnimation != nullptr &&
      (!skeleton || m_pSkeletonAnimation->m_spriteSerial != s->m_pSkeletonSprite->m_serial ||
       m_pSkeletonAnimation->m_pOwner != s)) {
    CSkeletonInstance::Release(m_pSkeletonAnimation);
    m_pSkeletonAnimation = nullptr;
  }
  if (skeleton && m_pSkeletonAnimation == nullptr) {
    m_pSkeletonAnimation = new CSkeletonInstance(s->m_pSkeletonSprite);
    // Recorded for the comparison above; a state with another owner is released and made again on
    // the next call.
    m_pSkeletonAnimation->m_pOwner = s;
  }
  return m_pSkeletonAnimation;
}

// Copies field by field and leaves the physics body, the creation counter and the list links as
// this instance's own. A shared body would be destroyed by both destructors.
void CInstance::Assign(CInstance* source, bool joinLists) {
  if (!source || source == this) return;
  if (m_pObject) m_pObject->RemoveInstance(this);
  m_carried = false;
  // The id table is not updated, so two instances can carry the same id until the caller sorts
  // that out.
  m_id = source->m_id;
  m_spriteIndex = source->m_spriteIndex;
  // The skeleton state is copied with the instance.
  CSkeletonInstance::Release(m_pSkeletonAnimation);
  m_pSkeletonAnimation = nullptr;
  if (source->m_pSkeletonAnimation != nullptr) {
    m_pSkeletonAnimation = new CSkeletonInstance(source->m_pSkeletonAnimation);
  }
  m_imageIndex = source->m_imageIndex;
  m_imageSpeed = source->m_imageSpeed;
  m_imageScaleX = source->m_imageScaleX;
  m_imageScaleY = source->m_imageScaleY;
  m_imageAngle = source->m_imageAngle;
  m_imageAlpha = source->m_imageAlpha;
  m_imageBlend = source->m_imageBlend;
  m_maskIndex = source->m_maskIndex;
  m_depth = source->m_depth;
  m_precise = source->m_precise;
  m_x = source->m_x;
  m_y = source->m_y;
  m_xstart = source->m_xstart;
  m_ystart = source->m_ystart;
  m_xprevious = source->m_xprevious;
  m_yprevious = source->m_yprevious;
  m_direction = source->m_direction;
  m_speed = source->m_speed;
  m_friction = source->m_friction;
  m_gravityDirection = source->m_gravityDirection;
  m_gravity = source->m_gravity;
  m_hspeed = source->m_hspeed;
  m_vspeed = source->m_vspeed;
  m_bboxDirty = source->m_bboxDirty;
  if (m_bboxDirty) CollisionMarkDirty(this);
  m_bbox = source->m_bbox;
  m_visible = source->m_visible;
  m_solid = source->m_solid;
  m_persistent = source->m_persistent;
  // Set directly instead of through SetObjectIndex, which would overwrite the values just copied
  // with the object's defaults.
  m_objectIndex = source->m_objectIndex;
  m_pObject = source->m_pObject;
  if (joinLists && m_pObject) m_pObject->AddInstance(this);
  memcpy(m_alarm, source->m_alarm, sizeof m_alarm);
  if (source->m_yyvarsMap) AssignVars(source);
  if (m_yyvars && source->m_yyvars) {
    // Only cells that both instances have are copied: with 5 here and 3 in the source, cells 0 to
    // 2 are replaced and 3 and 4 keep their values.
    int n = m_numVars < source->m_numVars ? m_numVars : source->m_numVars;
    for (int i = 0; i < n; ++i) {
      if (&m_yyvars[i] == &source->m_yyvars[i]) continue;
      // The old value is released and the cell set to unset first, so the copy does not write over
      // a value that still holds something.
      FREE_RValue(&m_yyvars[i]);
      RValue_SetUnset(&m_yyvars[i]);
      COPY_RValue(&m_yyvars[i], &source->m_yyvars[i]);
    }
  }
  m_marked = source->m_marked;
  m_deactivated = source->m_deactivated;
  m_pathIndex = source->m_pathIndex;
  m_pathPosition = source->m_pathPosition;
  m_pathPositionPrevious = source->m_pathPositionPrevious;
  m_pathSpeed = source->m_pathSpeed;
  m_pathScale = source->m_pathScale;
  m_pathOrientation = source->m_pathOrientation;
  m_pathEndAction = source->m_pathEndAction;
  m_pathXStart = source->m_pathXStart;
  m_pathYStart = source->m_pathYStart;
  m_timelineIndex = source->m_timelineIndex;
  m_timelinePositionPrevious = source->m_timelinePositionPrevious;
  m_timelinePosition = source->m_timelinePosition;
  m_timelineSpeed = source->m_timelineSpeed;
  m_timelineRunning = source->m_timelineRunning;
  m_timelineLoop = source->m_timelineLoop;
  m_pCreationCode = source->m_pCreationCode;
  m_pPreCreationCode = source->m_pPreCreationCode;
  m_outsideRoom = source->m_outsideRoom;
  m_layerId = source->m_layerId;
}

// Clamps to the range 0 to 1: 1.25 is stored as 1 and -0.5 as 0.
void CInstance::SetPathPosition(float p) { m_pathPosition = p < 0 ? 0 : (p > 1 ? 1 : p); }
void CInstance::SetPathPositionPrevious(float p) { m_pathPositionPrevious = p < 0 ? 0 : (p > 1 ? 1 : p); }

void INITIALIZE_Instance_Class() { IdTable(); }

void FINALIZE_Instance_Class() {
  if (!CInstance::ms_ID2Instance) return;
  Hash<CInstance>& table = *CInstance::ms_ID2Instance;
  // Each instance leaves the table before it is deleted, so its destructor
  // finds no entry of its own.
  while (Hash<CInstance>::Node* n = table.First()) {
    // The instance pointer is taken out first, because the node must not be read after DeleteNode.
    CInstance* instance = n->m_pObj;
    table.DeleteNode(n);
    delete instance;
  }
  table.Clear();
}

CInstance* Instance_Find(int id) { return CInstance::ms_ID2Instance ? CInstance::ms_ID2Instance->Find(id) : nullptr; }

void Instance_AddToIDTable(CInstance* instance) {
  if (instance) IdTable().Insert(instance->m_id, instance);
}

void Instance_RemoveFromIDTable(CInstance* instance) {
  if (!instance || !CInstance::ms_ID2Instance) return;
  // Several instances can share an id after Assign, so the walk goes on from the first match until
  // the node holds this very instance. The entry of another instance with the same id is left in
  // place.
  for (Hash<CInstance>::Node* n = CInstance::ms_ID2Instance->FindNode(instance->m_id); n; n = n->m_pNext) {
    if (n->m_pObj == instance && n->m_ID == instance->m_id) {
      CInstance::ms_ID2Instance->DeleteNode(n);
      return;
    }
  }
}
