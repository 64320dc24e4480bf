// physics_world.cpp -- the room physics world: creation and copy, the game
// step (sub-steps, write-back, contact dispatch), paths, gravity, the 32
// collision categories and the destruction order.
#include "engine/physics/physics_world.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/object/collision.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/instance_world.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/physics/soft_particles.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/core/profiler.h"

// Drives one Box2D world per room and keeps instances and bodies in step. Each body's user data
// points to its instance, whose wrapper points back to the body, and most loops here skip bodies
// that lack either link. A game step enters at Physics_Step and runs Update: paths move instances,
// the library advances, body positions are copied back to the instances, and only then are contact
// events sent. Whether two fixtures may touch is decided by category words stored in their user
// data, which have to be refreshed when a slot's mask grows. Physics_Install connects all this to
// the room and instance hooks.
bool CPhysicsWorld::ms_debugMode = false;
char CPhysicsWorld::ms_debugTraceMsg[512] = "";

bool Physics_Finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

CPhysicsWorld* Physics_CurrentWorld() {
  return Run_Room ? static_cast<CPhysicsWorld*>(Run_Room->m_pPhysicsWorldObject) : nullptr;
}

CPhysicsObject* Physics_Object(CInstance* instance) { return instance ? instance->m_pPhysicsObject : nullptr; }

namespace {

constexpr int kMaxSubSteps = 10000;

// Box2D keeps user data as an integer, so the address is cast back; the result can be null and
// callers test for it.
CInstance* BodyInstance(b2Body* body) {
  return reinterpret_cast<CInstance*>(body->GetUserData().pointer);
}

}  // namespace

CPhysicsWorld::CPhysicsWorld(float scale, int updateSpeed) : m_updateSpeed(updateSpeed), m_scale(scale) {
  // This gravity is a placeholder: CreateWorld sets the room's own right after construction.
  m_pWorld = new b2World(b2Vec2(0, 10));
  Init();
}

// Copies the settings and gravity only. Bodies, joints, categories and the paused state are not
// carried over.
CPhysicsWorld::CPhysicsWorld(CPhysicsWorld* source)
    : m_updateSpeed(source->m_updateSpeed), m_iterations(source->m_iterations), m_scale(source->m_scale) {
  m_pWorld = new b2World(source->m_pWorld->GetGravity());
  Init();
}

// Shared by both constructors, and needs m_pWorld to exist already. The filter and the destruction
// listener are members, so the library holds addresses inside this object.
void CPhysicsWorld::Init() {
  m_paused = false;
  m_pCurrentContact = nullptr;
  m_pContactListener = new CRunnerContactListener(this);
  m_pWorld->SetContactListener(m_pContactListener);
  m_pWorld->SetContactFilter(&m_contactFilter);
  m_pWorld->SetDestructionListener(&m_destructionListener);
  for (PhysicsCategory& c : m_categories) c = PhysicsCategory{};
  m_pDebugRender = new CPhysicsDebugRender(this);
  m_pWorld->SetDebugDraw(m_pDebugRender);
  m_pParticles = new CSoftParticles(this);
}

CPhysicsWorld::~CPhysicsWorld() {
  if (m_pWorld) {
    delete m_pParticles;  // particle groups go first
    m_pParticles = nullptr;
    // Destroying a body ends its touching contacts, which the library reports to the contact
    // listener, so it must be detached before it is deleted.
    m_pWorld->SetContactListener(nullptr);
    delete m_pContactListener;
    m_pContactListener = nullptr;
    // Every wrapper of this world goes, whether its room runs or not: a
    // wrapper must never outlive the library objects it names.
    DestroyBodies();
    // Takes the joints still left after the bodies' wrappers went. The b2World destructor tells no
    // destruction listener, so a joint left to it would keep a wrapper naming freed memory.
    DestroyJoints();
    m_pWorld->SetDestructionListener(nullptr);
    delete m_pWorld;
    m_pWorld = nullptr;
  }
  delete m_pDebugRender;
  m_pDebugRender = nullptr;
  m_contacts.Clear();
}

void CPhysicsWorld::DestroyBodies() {
  for (b2Body* body = m_pWorld->GetBodyList(); body;) {
    b2Body* next = body->GetNext();
    CInstance* inst = BodyInstance(body);
    // The last test matters when the instance's wrapper now belongs to a different body: deleting
    // it here would destroy the wrong one. A body that fails the test stays until the world itself
    // is deleted.
    if (inst && inst->m_pPhysicsObject && inst->m_pPhysicsObject->m_pBody == body) {
      // The wrapper's destructor may destroy gear joints and other bodies'
      // joints, never another body: the next body stays valid.
      delete inst->m_pPhysicsObject;
      inst->m_pPhysicsObject = nullptr;
    }
    body = next;
  }
}

void CPhysicsWorld::DestroyJoints() {
  // Gear joints first: each names two others.
  for (int pass = 0; pass < 2; ++pass) {
    for (b2Joint* j = m_pWorld->GetJointList(); j;) {
      b2Joint* next = j->GetNext();
      // True for gear joints in pass 0 and for all other kinds in pass 1.
      if ((pass == 0) == (j->GetType() == e_gearJoint)) {
        // A joint with a wrapper goes through the factory, so that wrapper and joint disappear
        // together; one without is handed straight to the library.
        if (CPhysicsJoint* w = CPhysicsJointFactory::FindJoint(j)) CPhysicsJointFactory::DestroyJoint(this, w->m_id);
        else m_pWorld->DestroyJoint(j);
      }
      j = next;
    }
  }
}

void CPhysicsWorld::DeleteJoint(int id) { CPhysicsJointFactory::DestroyJoint(this, static_cast<unsigned>(id)); }

void CPhysicsWorld::DestroyGearsUsing(b2Joint* joint) {
  for (b2Joint* j = m_pWorld->GetJointList(); j;) {
    b2Joint* next = j->GetNext();
    if (j != joint && j->GetType() == e_gearJoint) {
      auto* gear = static_cast<b2GearJoint*>(j);
      if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) {
        if (next == j) next = nullptr;
        CPhysicsJoint* w = CPhysicsJointFactory::FindJoint(j);
        if (w) CPhysicsJointFactory::DestroyJoint(this, w->m_id);
        else m_pWorld->DestroyJoint(j);
        // The walk still ends, because each restart follows the removal of one gear joint.
        next = m_pWorld->GetJointList();  // the list changed: start over
      }
    }
    j = next;
  }
}

// ---- the game step

void CPhysicsWorld::Update(int stepRate, bool withPaths) {
  // The rate is a divisor below; at zero or less even the paths stand still.
  if (stepRate <= 0) return;
  // Paths come before the pause test, so they keep advancing in a paused world. They also come
  // before the previous positions are stored, so those already include a path's move.
  if (withPaths) UpdatePaths();
  // A paused step clears no forces, and so leaves the force and torque loads standing too.
  if (m_paused) return;
  StorePreviousPositions();
  if (m_updateSpeed > 0) {
    // The number of library steps owed to this game step. An update speed of 60 at a rate of 30
    // gives 2, while a speed of 60 at a rate of 40 gives 1.5.
    float c = static_cast<float>(m_updateSpeed) / static_cast<float>(stepRate);
    const float d = 1.0f / static_cast<float>(m_updateSpeed);
    // A script's speed cannot stall the game: at most kMaxSubSteps library
    // steps per game step.
    for (int n = 0; c > 0 && n < kMaxSubSteps; ++n) {
      // The last round takes only the remaining fraction: 1.5 becomes one step of 1/60 s and one
      // of 1/120 s, together the 1/40 s of the game step. Time beyond the sub-step limit is
      // dropped, not carried over.
      m_pWorld->Step(c > 1 ? d : c * d, m_iterations, m_iterations);
      if (m_pParticles) m_pParticles->Step(c > 1 ? d : c * d);
      c -= 1;
    }
  }
  // Needed even when no sub-step ran, as with an update speed of 0, or forces would pile up from
  // step to step. TransferPhysicalPositions resets the matching load sums.
  m_pWorld->ClearForces();
  TransferPhysicalPositions();
  // Sent last so that event code sees the instances where their bodies now are.
  DispatchContactEvents();
}

// Called once per game step, before the sub-steps, so the difference to the current position
// covers the whole game step.
void CPhysicsWorld::StorePreviousPositions() {
  for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
    CInstance* inst = BodyInstance(body);
    if (!inst || !inst->m_pPhysicsObject) continue;
    inst->m_pPhysicsObject->m_prevX = body->GetPosition().x;
    inst->m_pPhysicsObject->m_prevY = body->GetPosition().y;
  }
}

void CPhysicsWorld::ApplyVisualOffset(float angle, const b2Vec2& offset, b2Vec2& out) {
  if (offset.x == 0 && offset.y == 0) {
    out = offset;
    return;
  }
  const float c = std::cos(angle), s = std::sin(angle);
  // A plain rotation by the body angle: offset (10, 0) at a quarter turn becomes (0, 10).
  out.Set(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
}

void CPhysicsWorld::TransferPhysicalPositions() {
  // Pixels per metre: at a scale of 0.1 this is 10, so a body at 3 metres puts its instance at 30
  // pixels.
  const float k = 1.0f / m_scale;
  for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
    CInstance* inst = BodyInstance(body);
    if (!inst || !inst->m_pPhysicsObject) continue;
    const float a = body->GetAngle();
    b2Vec2 offset;
    ApplyVisualOffset(a, b2Vec2(inst->m_pPhysicsObject->m_visualOffsetX, inst->m_pPhysicsObject->m_visualOffsetY),
                      offset);
    // The offset is in pixels already and must not be scaled. The body overrules the instance
    // here, so an x or y changed without moving the body is lost.
    inst->m_x = body->GetPosition().x * k + offset.x;
    inst->m_y = body->GetPosition().y * k + offset.y;
    // Image angles turn the other way from body angles: 0.5 radians becomes about -28.6 degrees.
    inst->SetImageAngle(a * -kPhysicsRadToDeg);
    inst->m_bboxDirty = true;
    CollisionMarkDirty(inst);
    inst->m_pPhysicsObject->m_forceLoad = inst->m_pPhysicsObject->m_torqueLoad = 0;  // forces were cleared
  }
}

void CPhysicsWorld::UpdatePaths() {
  CRoom* room = Run_Room;
  if (!room) return;
  for (CInstance* inst = room->m_Active.first; inst;) {
    // Read before the end-of-path event, which may change the list.
    CInstance* next = inst->m_pNext;
    if (inst->m_pathIndex >= 0) {
      if (inst->Adapt_Path()) Perform_Event(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
      // Fetched only after the event, whose code may have removed or rebuilt the body.
      CPhysicsObject* o = inst->m_pPhysicsObject;
      // A dynamic body is left to the solver, and its instance is put back on it after the step.
      // Other bodies follow the path, unless the position is not finite.
      if (o && o->m_pBody->GetType() != b2_dynamicBody && Physics_Finite({inst->m_x, inst->m_y}))
        o->SetPosition(inst->m_x * m_scale, inst->m_y * m_scale);
    }
    inst = next;
  }
}

bool CPhysicsWorld::SetGravity(float x, float y) {
  // Both components are checked before either is used, so a refusal leaves the old gravity whole.
  if (!Physics_InRange(x, -kPhysicsMaxSpeed, kPhysicsMaxSpeed) || !Physics_InRange(y, -kPhysicsMaxSpeed, kPhysicsMaxSpeed))
    return false;
  m_pWorld->SetGravity(b2Vec2(x, y));
  // Zero gravity gives a sleeping body nothing new to react to, so nothing is woken.
  if (x == 0 && y == 0) return true;
  for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext())
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);  // also restarts its sleep time
  return true;
}

// ---- collision categories

int CPhysicsWorld::GetCollisionCategory(int object) const {
  // The object must be a real index: -1 marks a free slot and would match one.
  for (int i = 0; i < kPhysicsCategories; ++i)
    if (m_categories[i].object == object) return i;
  return -1;
}

// Returns the slot the object already has, or else claims the first free one; -1, with a report,
// when all are taken.
int CPhysicsWorld::AssignCollisionCategory(int object) {
  int slot = GetCollisionCategory(object);
  if (slot >= 0) return slot;
  for (int i = 0; i < kPhysicsCategories; ++i) {
    if (m_categories[i].object != -1) continue;
    m_categories[i].object = object;
    // One bit per slot, so slot 5 gets the value 32. The mask stays empty until BuildCollisionBits
    // links the slot to others.
    m_categories[i].bits = uint64_t(1) << i;
    m_categories[i].mask = 0;
    return i;
  }
  char text[512];
  const char* name = Object_Name(object);
  std::snprintf(text, sizeof text,
                "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
                "overheads where possible.",
                name ? name : "<undefined>");
  Error_Show_Action(text, false);
  return -1;
}

// Saves slots by letting an object share its ancestor's. It climbs while the parent appears in
// exactly as many collision pairs as the object: with 3 pairs, a parent with 3 and a grandparent
// with 1, the parent is the answer. Only the counts are compared, not the partners.
int CPhysicsWorld::FindBaseObjectForCollisions(int object, int pairCount) const {
  int current = object;
  for (;;) {
    CObjectZU* o = Object_Data(current);
    if (!o || o->m_parentIndex < 0 || !Object_Data(o->m_parentIndex)) break;
    const int parent = o->m_parentIndex;
    int count = 0;
    for (int r = 0; r < obj_col_numb; ++r) {
      const ObjectCollisionPair& p = obj_col_pairs.pairs[r];
      // A parent paired with itself counts once, as BuildCollisionBits counts such a pair.
      if (p.first == parent || p.second == parent) ++count;
    }
    if (count != pairCount) break;
    current = parent;
  }
  return current;
}

// Returns the slot for the object's fixtures, or -1 when it collides with nothing or no slot is
// free.
int CPhysicsWorld::BuildCollisionBits(int object) {
  std::vector<int> partners;
  for (int r = 0; r < obj_col_numb; ++r) {
    const ObjectCollisionPair& p = obj_col_pairs.pairs[r];
    if (p.first == object) partners.push_back(p.second);
    else if (p.second == object) partners.push_back(p.first);
  }
  if (partners.empty()) return -1;
  const int base = FindBaseObjectForCollisions(object, static_cast<int>(partners.size()));
  const int slot = AssignCollisionCategory(base);
  if (slot < 0) return -1;
  for (int p : partners) {
    for (int s = 0; s < kPhysicsCategories; ++s) {
      // A partner that holds no slot of its own is passed over.
      if (m_categories[s].object != p) continue;
      const uint64_t mine = m_categories[slot].mask, theirs = m_categories[s].mask;
      // Both masks grow together because the contact filter wants agreement from both sides.
      // Linking slots 0 and 3 adds 8 to the mask of slot 0 and 1 to that of slot 3.
      m_categories[slot].mask |= m_categories[s].bits;
      m_categories[s].mask |= m_categories[slot].bits;
      // Set only on real growth, so building another instance of an object already linked causes
      // no refresh.
      if (m_categories[slot].mask != mine || m_categories[s].mask != theirs) m_masksChanged = true;
    }
  }
  return slot;
}

// Packs the category into the low 32 bits and the mask into the high 32, so it relies on a 64-bit
// uintptr_t. Slot 3 with a mask of 1 gives 0x100000008; a slot out of range gives 0, which matches
// nothing.
uintptr_t CPhysicsWorld::CategoryWord(int slot) const {
  uint64_t bits = 0, mask = 0;
  if (slot >= 0 && slot < kPhysicsCategories) {
    bits = m_categories[slot].bits & 0xFFFFFFFFu;
    mask = m_categories[slot].mask & 0xFFFFFFFFu;
  }
  return static_cast<uintptr_t>(bits | (mask << 32));
}

void CPhysicsWorld::SetFixtureCategory(b2Fixture* fixture, int slot) const {
  // Must be written before the filter call below, since ShouldCollide reads this word when the
  // contacts are checked again.
  fixture->GetUserData().pointer = CategoryWord(slot);
  // Same filter again: the library re-checks the fixture's contacts.
  fixture->SetFilterData(fixture->GetFilterData());
}

void CPhysicsWorld::UpdateInstantiatedShapesCollisionBits() {
  // Only a mask that grew can leave a fixture's words behind its slot's;
  // refreshing one touches its broad-phase proxy, so only those change.
  if (!m_masksChanged) return;
  m_masksChanged = false;
  for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
    CInstance* inst = BodyInstance(body);
    // Bodies without a category have no slot whose mask could have grown.
    if (!inst || !inst->m_pPhysicsObject || inst->m_pPhysicsObject->m_collisionCategory == -1) continue;
    const uintptr_t word = CategoryWord(inst->m_pPhysicsObject->m_collisionCategory);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      if (f->GetUserData().pointer != word) SetFixtureCategory(f, inst->m_pPhysicsObject->m_collisionCategory);
  }
}

bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  // A shared non-zero group settles the matter without categories: positive collides, negative
  // does not.
  if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
  const uint64_t wa = a->GetUserData().pointer, wb = b->GetUserData().pointer;
  const uint32_t catA = uint32_t(wa), maskA = uint32_t(wa >> 32);
  const uint32_t catB = uint32_t(wb), maskB = uint32_t(wb >> 32);
  // Each side's category must be in the other's mask. Category 1 with mask 8 meets category 8 with
  // mask 1; a zero word meets nothing.
  return (catA & maskB) != 0 && (catB & maskA) != 0;
}

// Box2D calls these two for joints and fixtures that go along with a destroyed body, not for a
// joint destroyed by an explicit call.
void CRunnerDestructionListener::SayGoodbye(b2Joint* joint) { CPhysicsJointFactory::Forget(joint); }

void CRunnerDestructionListener::SayGoodbye(b2Fixture* fixture) { m_pWorld->InvalidateFixture(fixture); }

// ---- debug mode

void CPhysicsWorld::SetDebugMode() {
  ms_debugMode = true;
  ms_debugTraceMsg[0] = 0;
}

void CPhysicsWorld::SetTraceMsg(const char* text) {
  if (!ms_debugMode || !text) return;
  std::snprintf(ms_debugTraceMsg, sizeof ms_debugTraceMsg, "%s", text);
}

// Silent unless debug mode is on. The report is not fatal, so the caller carries on after a failed
// condition. The last trace message is appended to the text.
void CPhysicsWorld::ReleaseAssert(bool condition, const char* text) {
  if (condition || !ms_debugMode) return;
  char report[1024];
  std::snprintf(report, sizeof report, "%s %s", text, ms_debugTraceMsg);
  Error_Show_Action(report, false);
}

// ---- the room's hooks

bool Physics_Step(CRoom* room, int rate, bool anyPath) {
  auto* world = room ? static_cast<CPhysicsWorld*>(room->m_pPhysicsWorldObject) : nullptr;
  if (!world) return false;
  {
    ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_PHYSICS_WORLD_UPDATE);
    world->Update(rate, anyPath);
  }
  return true;
}

void Physics_DestroyBody(CInstance* instance) {
  if (!instance || !instance->m_pPhysicsObject) return;
  delete instance->m_pPhysicsObject;
  // Cleared so that a second call does nothing and no later code follows a dangling wrapper.
  instance->m_pPhysicsObject = nullptr;
}

// Without a running room the old body still goes and no new one is made.
void Physics_RebuildBody(CInstance* instance) {
  Physics_DestroyBody(instance);
  if (Run_Room) Physics_CreateInstanceBody(instance, Run_Room);
}

namespace {

void* CreateWorld(float scale, int speed, float gx, float gy) {
  // All three values are checked before anything is allocated; a refusal returns null, and the
  // room gets no world. The speed needs no check, as Update takes no library steps when it is zero
  // or less.
  if (!Physics_CheckRange("The room's physics world", "scale", scale, kPhysicsMinScale, kPhysicsMaxScale) ||
      !Physics_CheckRange("The room's physics world", "gravity x", gx, -kPhysicsMaxSpeed, kPhysicsMaxSpeed) ||
      !Physics_CheckRange("The room's physics world", "gravity y", gy, -kPhysicsMaxSpeed, kPhysicsMaxSpeed))
    return nullptr;
  auto* w = new CPhysicsWorld(scale, speed);
  w->SetGravity(gx, gy);
  return w;
}
void* CopyWorld(void* w) { return new CPhysicsWorld(static_cast<CPhysicsWorld*>(w)); }
// The cast back to the real type is what makes the destructor run; deleting through void* would
// not.
void DestroyWorld(void* w) { delete static_cast<CPhysicsWorld*>(w); }

}  // namespace

void Physics_Install() {
  g_RoomHooks.createPhysicsWorld = CreateWorld;
  g_RoomHooks.copyPhysicsWorld = CopyWorld;
  g_RoomHooks.destroyPhysicsWorld = DestroyWorld;
  g_RoomHooks.createPhysicsBody = Physics_CreateInstanceBody;
  g_InstanceWorldHooks.destroyPhysicsBody = Physics_DestroyBody;
  g_InstanceWorldHooks.rebuildPhysicsBody = Physics_RebuildBody;
}
