// instance.h -- CInstance, one live game thing of a room: its built-in state
// (position, sprite and animation, motion, alarms, path and timeline), its
// script variables, the id table and the setters that keep the derived
// values (speeds, bounding box) consistent.
#pragma once

#include <cstdint>

#include "engine/core/hash_table.h"
#include "engine/core/script_object.h"
#include "engine/core/target_ids.h"
#include "engine/sprite/sprite_rect.h"

class IBuffer;
struct CObjectZU;
struct CCode;
struct CPhysicsObject;
class CSkeletonInstance;
struct tagIConsole;

// A node of an intrusive circular list of instances (collision test list,
// collision dirty list, visit lists). Unlinked, it points at itself and its
// list is null.
struct SInstanceLink {
  SInstanceLink* m_pNext;
  SInstanceLink* m_pPrev;
  void* m_pList;          // the list it stands in, null when unlinked
  CInstance* m_pInstance; // the instance holding the node

  void Init(CInstance* owner) {
    m_pNext = m_pPrev = this;
    m_pList = nullptr;
    m_pInstance = owner;
  }
  bool Linked() const { return m_pList != nullptr; }
  // Puts the node before sentinel (at the tail of sentinel's list).
  void LinkBefore(SInstanceLink* sentinel, void* list) {
    m_pNext = sentinel;
    m_pPrev = sentinel->m_pPrev;
    sentinel->m_pPrev->m_pNext = this;
    sentinel->m_pPrev = this;
    m_pList = list;
  }
  void Unlink() {
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    m_pNext = m_pPrev = this;
    m_pList = nullptr;
  }
};

constexpr int INSTANCE_ALARM_COUNT = 12;

struct CInstance : QXObjectBase {
  // Builds an instance of object objectIndex at (x, y) with the given id;
  // with joinLists it enters its object's instance lists. The room enters it
  // in the id table and its own lists.
  CInstance(float x, float y, int id, int objectIndex, bool joinLists);
  ~CInstance() override;
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  // ---- identity and object
  // Without rekey just sets the id; with it, moves the id-table entry too.
  void SetID(int id, bool rekey);
  void SetObjectIndex(int index, bool joinLists);
  // The instance-change command: takes the new object's defaults at once,
  // moves between object lists when the deferred lists are applied.
  void ChangeObjectIndex(int index);
  // Applies a pending object change (from the object-change list).
  void RelinkObjectTypes();
  void SetDeactivated(bool flag);
  // Makes this instance a copy of source (ids, built-in state, variables).
  void Assign(CInstance* source, bool joinLists);

  // ---- sprite and box
  void SetSpriteIndex(int index);
  // The skeleton state of the instance's sprite: made on first need while
  // the sprite is a skeleton sprite with data, made again when the sprite
  // changed, null (the state released) for any other sprite.
  CSkeletonInstance* SkeletonAnimation();
  // Frames of the sprite (0 without one).
  int GetImageNumber() const;
  void Set_MaskIndex(int index);
  void SetImageScaleX(float v);
  void SetImageScaleY(float v);
  void SetImageAngle(float v);
  void SetPosition(float x, float y);
  void Compute_BoundingBox(bool updateTree);
  // Marks the box for recomputation and the instance for the collision tree.
  void MarkBoxDirty();

  // ---- collision tests (engine/object/collision_tests.cpp); precise asks
  // for the pixel-exact answer where the sprite has one
  bool Collision_Point(float x, float y, bool precise);
  bool Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Line(float x1, float y1, float x2, float y2, bool precise);
  bool Collision_Instance(CInstance* other, bool precise);
  // The pair test of an instance with a skeleton state: its bounding-box
  // attachments against the other's skeleton or collision sprite.
  bool Collision_Skeleton(CInstance* other, bool precise);

  // ---- motion (degrees; y grows downwards)
  void SetDirection(float d);
  void SetSpeed(float s);
  void SetHspeed(float h);
  void SetVspeed(float v);
  void Compute_Speed1();  // direction and speed from hspeed and vspeed
  void Compute_Speed2();  // hspeed and vspeed from direction and speed
  void AddTo_Speed(float dir, float amount);
  void Adapt_Speed();     // one step of friction and gravity

  // ---- paths
  // Starts following a path; a missing or empty path, or a negative scale,
  // leaves the instance without one.
  void Assign_Path(int path, float speed, float scale, float orientation, bool relative, int endAction);
  // One step along the path; true when the end was reached with a non-zero
  // path speed (the motion stage raises End Of Path).
  bool Adapt_Path();
  void SetPathPosition(float p);
  void SetPathPositionPrevious(float p);
  void SetPathSpeed(float s) { m_pathSpeed = s; }

  // ---- alarms: n outside 0-11 reads -1 and writes nothing
  int GetTimer(int n) const { return n >= 0 && n < INSTANCE_ALARM_COUNT ? m_alarm[n] : -1; }
  void SetTimer(int n, int v) {
    if (n >= 0 && n < INSTANCE_ALARM_COUNT) m_alarm[n] = v;
  }

  // ---- saving
  void Serialise(IBuffer* buffer);
  // False (and the instance left as read so far) when the data is short or
  // holds a variable count other than this instance's.
  bool DeSerialise(IBuffer* buffer, bool joinLists);
  void Dump(tagIConsole* console);

  bool IsLive() const { return !m_marked && !m_deactivated; }

  // ---- fields
  bool m_bboxDirty = true;
  bool m_visible = true;
  bool m_solid = false;
  bool m_persistent = false;
  bool m_marked = false;
  bool m_deactivated = false;
  bool m_destroyRun = false;   // Destroy has run (runs once)
  bool m_carried = false;      // took over a carried persistent instance's state
  bool m_created = false;      // its PreCreate and Create have run
  int64_t m_createCounter = 0;
  int32_t m_id = 0;
  int32_t m_objectIndex = 0;
  CObjectZU* m_pObject = nullptr;
  CPhysicsObject* m_pPhysicsObject = nullptr;
  CSkeletonInstance* m_pSkeletonAnimation = nullptr;
  int32_t m_spriteIndex = -1;
  float m_imageIndex = 0;
  float m_imageSpeed = 1;
  float m_imageScaleX = 1;
  float m_imageScaleY = 1;
  float m_imageAngle = 0;
  float m_imageAlpha = 1;
  uint32_t m_imageBlend = 0xFFFFFF;
  int32_t m_maskIndex = -1;
  bool m_precise = false;
  float m_x = 0, m_y = 0;
  float m_xstart = 0, m_ystart = 0;
  float m_xprevious = 0, m_yprevious = 0;
  float m_direction = 0;
  float m_speed = 0;
  float m_friction = 0;
  float m_gravityDirection = 270;
  float m_gravity = 0;
  float m_hspeed = 0;
  float m_vspeed = 0;
  tagQXRECT m_bbox{0, 0, 0, 0};
  int32_t m_alarm[INSTANCE_ALARM_COUNT];
  int32_t m_pathIndex = -1;
  float m_pathPosition = 0;
  float m_pathPositionPrevious = 0;
  float m_pathSpeed = 0;
  float m_pathScale = 1;
  float m_pathOrientation = 0;
  int32_t m_pathEndAction = 0;
  float m_pathXStart = 0, m_pathYStart = 0;
  int32_t m_timelineIndex = -1;
  float m_timelinePositionPrevious = 0;
  float m_timelinePosition = 0;
  float m_timelineSpeed = 1;
  bool m_timelineRunning = false;
  bool m_timelineLoop = false;
  bool m_outsideRoom = false;
  CCode* m_pCreationCode = nullptr;
  CCode* m_pPreCreationCode = nullptr;
  CObjectZU* m_pPreviousObject = nullptr;  // whose lists it stands in while a change is pending
  int32_t m_mouseOver = 2;
  int32_t m_layerId = -1;
  bool m_onLayer = false;
  CInstance* m_pNext = nullptr;  // room's active or deactivated list
  CInstance* m_pPrev = nullptr;
  float m_depth = 0;
  float m_listDepth = 0;          // depth it was sorted into the room's list at
  int32_t m_collisionTestNumber = -1;
  SInstanceLink m_testLink;
  SInstanceLink m_dirtyLink;
  SInstanceLink m_iterLink;
  // Every constructed instance, whichever room or list holds it: the
  // collector's roots (an instance is never the collector's to free).
  CInstance* m_pAllNext = nullptr;
  CInstance* m_pAllPrev = nullptr;

  // ---- statics
  static Hash<CInstance>* ms_ID2Instance;  // id table (512 buckets)
  static int64_t ms_CurrentCreateCounter;
  static int32_t ms_markedCount;
  static CInstance* ms_pFirstInstance;  // head of the list of every instance
};

// Creates the id table (program start); a second call keeps it.
void INITIALIZE_Instance_Class();
// Deletes every instance of the id table and empties it.
void FINALIZE_Instance_Class();
// The instance with that id in the id table, or null.
CInstance* Instance_Find(int id);
// Enters / removes an instance in the id table (rooms do this).
void Instance_AddToIDTable(CInstance* instance);
void Instance_RemoveFromIDTable(CInstance* instance);

// One step of the animation: advances the image index and wraps it at the
// image count (GetImageNumber), raising Animation End on a wrap; without a
// sprite the count is 0 and every step wraps.
void Instance_Animate(CInstance* instance);
// The box of an instance drawn with a skeleton: its bounding-box
// attachments in the current pose (the instance published as the skeleton
// layer's current instance meanwhile). False without a skeleton state or
// when the pose gives none.
bool Instance_SkeletonBox(CInstance* instance, tagQXRECT* box);

// Integer conversion of positions and box coordinates: truncation with fast
// collisions outside compatibility mode, else rounding to nearest (ties to
// even).
int Instance_ConvertPosition(double v);
// Reduces an angle in degrees into 0 to below 360 (a non-number gives 0).
float Instance_ReduceDirection(float d);
