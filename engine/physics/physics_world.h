// physics_world.h -- the room physics world on Box2D: a room's world with its
// pixel/metre scale, the fixture definitions scripts build and bind, the body
// wrapper of an instance, joints by id, the contacts of a step turned into
// Collision events, and the debug drawing. Everything runs on the main thread.
//
// Units: metres = pixels x scale; a body angle in radians is image_angle x
// -0.017453292. Every value a script hands over is checked here before Box2D
// sees it (the library aborts on its own assertions).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <vector>

struct CInstance;
class CRoom;
class CPhysicsWorld;
class CSoftParticles;

constexpr float kPhysicsDegToRad = 0.017453292f;
constexpr float kPhysicsRadToDeg = 57.295776f;
constexpr int kPhysicsCategories = 32;
constexpr int kPhysicsMaxManifolds = 8;
constexpr int kPhysicsMaxPolygonPoints = 8;

// Whether every value is a finite number.
bool Physics_Finite(std::initializer_list<float> values);
// Whether the library can make a polygon of these points: at least 3 left
// after welding near ones, and an area.
bool Physics_PolygonHullValid(const std::vector<b2Vec2>& points);

// ---- what the library may be given
// Every number a script (or a data file) hands to the library is checked
// against these first. The library aborts on its own assertions, and beyond
// these ranges the products its solver forms (mass x speed x restitution,
// inverse inertia x torque) overflow, and the NaN that follows spreads to
// every body touching the one it starts in.
constexpr float kPhysicsMaxLength = 1e5f;       // metres: positions, sizes, points, anchors, lengths
constexpr float kPhysicsMaxSpeed = 1e6f;        // metres or radians per second; gravity in m/s^2
constexpr float kPhysicsMaxCoefficient = 1000;  // friction and restitution
constexpr float kPhysicsMaxDensity = 1e6f;
constexpr float kPhysicsMaxDamping = 1e6f;
constexpr float kPhysicsMaxForce = 1e12f;       // forces, impulses, torques, motor forces and torques
constexpr float kPhysicsMaxForceLoad = 1e20f;   // forces or torques summed over one step
constexpr float kPhysicsMaxMass = 1e20f;
constexpr float kPhysicsMaxInertia = 1e30f;
constexpr float kPhysicsMaxSpring = 1000;       // spring frequency (Hz) and damping ratio
constexpr float kPhysicsMaxRatio = 1e6f;        // pulley and gear ratios, image scales
constexpr float kPhysicsMaxAngle = 1e9f;        // degrees or radians, as the value is given
constexpr float kPhysicsMinScale = 1e-6f, kPhysicsMaxScale = 1e6f;  // metres per pixel
// A dynamic body with mass has at least this much, and one that turns at
// least this rotational inertia about its centre of mass, so that their
// inverses stay within reach of the forces above.
constexpr float kPhysicsMinMass = 1e-9f;
constexpr float kPhysicsMinInertia = 1e-15f;
// The library finds a body's inertia about its centre of mass by taking
// mass x distance^2 from the inertia about the body's origin, in single
// precision: it must keep this share of the latter, or rounding eats it
// (and the library aborts when nothing is left).
constexpr double kPhysicsMinCentredInertiaShare = 1e-5;

// Whether low <= value <= high (never for NaN).
inline bool Physics_InRange(float value, float low, float high) { return value >= low && value <= high; }
// Reports "<caller>: <what> <value> is not a number from <low> to <high>"
// (non-fatal) and answers false unless the value is in the range.
bool Physics_CheckRange(const char* caller, const char* what, float value, float low, float high);
// The same for a length or position in pixels, whose metres (pixels x
// scale) must lie within kPhysicsMaxLength either side of 0.
bool Physics_CheckLength(const char* caller, const char* what, float pixels, float scale);
// A non-fatal report made of caller, ": " and the formatted text.
void Physics_Refuse(const char* caller, const char* format, ...) __attribute__((format(printf, 2, 3)));

// What the library would make of a dynamic body's mass.
enum class PhysicsMass { Usable, TooLight, InertiaLost, InertiaTooSmall };
struct PhysicsMassPart {
  const b2Shape* shape;
  float density;
};
// The verdict on a body made of these parts (shapes in the body's frame);
// fixed rotation leaves the inertia out.
PhysicsMass Physics_CheckMass(const std::vector<PhysicsMassPart>& parts, bool fixedRotation);
// The body's own fixtures as parts, with one left out, one given a new
// density or one more added (null for none).
std::vector<PhysicsMassPart> Physics_MassParts(const b2Body* body, const b2Fixture* without = nullptr,
                                               const b2Fixture* changed = nullptr, float density = 0,
                                               const b2Shape* added = nullptr, float addedDensity = 0);
// Reports why the body of the instance would not be usable ("<caller>: ...")
// and answers false; true (no report) when it would.
bool Physics_ReportMass(const char* caller, const CInstance* instance, PhysicsMass verdict);

// ---- fixture definitions (kept by id, bound to instances later)

enum class FixtureShape { None, Circle, Box, Edge, Polygon, Chain };

class CPhysicsFixture {
 public:
  CPhysicsFixture();
  ~CPhysicsFixture();
  CPhysicsFixture(const CPhysicsFixture&) = delete;
  CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

  // The shape setters (metres) refuse (false, the old shape kept) values
  // beyond kPhysicsMaxLength or not finite, radii or half extents not above
  // 0, circles and boxes of no more than 4 x b2_epsilon square metres, and
  // edges no longer than the library's linear slop.
  bool SetCircleShape(float radius);
  bool SetBoxShape(float halfWidth, float halfHeight);
  bool SetEdgeShape(float x1, float y1, float x2, float y2);
  void SetPolygonShape();
  void SetChainShape(bool loop);
  // Appends a point (metres) to a polygon or chain; false when refused (not
  // a point shape, a point beyond kPhysicsMaxLength, a ninth polygon point,
  // or a polygon that stops being convex and clockwise; a refused point is
  // not kept).
  bool AddShapePoint(float x, float y);
  // Whether the polygon points so far are convex and clockwise on screen.
  bool CheckPolygonIntegrity() const;
  // Turns the point list into the library shape before a binding; false
  // (with the report made) when the points cannot make one.
  bool Finalise(CInstance* instance);
  void DeleteShape();

  FixtureShape m_kind = FixtureShape::None;
  float m_linearDamping = 0;
  float m_angularDamping = 0;
  bool m_awake = true;
  std::vector<b2Vec2> m_points;
  bool m_kinematic = false;
  bool m_loop = false;
  int m_id = 0;
  b2FixtureDef m_def;  // shape owned (null = none yet)
};

class CPhysicsFixtureFactory {
 public:
  static CPhysicsFixture* CreateFixture();
  static CPhysicsFixture* FindFixture(unsigned id);
  static bool DestroyFixture(unsigned id);
  // Deletes every definition (program end; tests).
  static void Clear();
  static int ms_LastFixtureID;
};

// ---- the body wrapper of one instance

class CPhysicsObject {
 public:
  CPhysicsObject(CPhysicsWorld* world, b2Body* body);
  // Releases the joints on the body (gear joints over them first), then the
  // body and its fixtures.
  ~CPhysicsObject();
  CPhysicsObject(const CPhysicsObject&) = delete;
  CPhysicsObject& operator=(const CPhysicsObject&) = delete;

  // Each setter and force answers false and changes nothing when a value
  // lies outside the ranges above (the caller reports those); the ones
  // taking a caller report, under its name, what the body itself refuses.
  //
  // Mass, local centre (metres) and rotational inertia about the origin;
  // refused when the library's inverse mass or inertia about the centre
  // would not be usable (reported).
  bool SetMass(float mass, float centreX, float centreY, float inertia, const char* caller = "physics_mass_properties");
  bool SetPosition(float x, float y);
  bool SetRotation(float degrees);
  bool SetLinearVelocity(float vx, float vy);
  bool SetAngularVelocity(float degreesPerSecond);
  // Forces and torques also answer false (reported) once what this step
  // received passes kPhysicsMaxForceLoad.
  bool ApplyForce(float px, float py, float fx, float fy, const char* caller = "physics_apply_force");
  bool ApplyImpulse(float px, float py, float fx, float fy);
  bool ApplyLocalForce(float px, float py, float fx, float fy, const char* caller = "physics_apply_local_force");
  bool ApplyLocalImpulse(float px, float py, float fx, float fy);
  bool ApplyTorque(float t, const char* caller = "physics_apply_torque");
  bool ApplyAngularImpulse(float i);
  bool SetLinearDamping(float v);
  bool SetAngularDamping(float v);
  // Turning fixed rotation off gives the body its inertia back: refused
  // (reported) when it would not be usable.
  bool SetFixedRotation(bool on, const char* caller = "phy_fixed_rotation");
  int GetFixtureIndex(b2Fixture* fixture);
  // False when no fixture has the index, or (reported) when the body left
  // would not have a usable mass.
  bool RemoveFixture(int index, const char* caller = "physics_remove_fixture");
  b2Fixture* Fixture(int index) const;
  float GetFriction(int index) const;
  float GetDensity(int index) const;
  float GetRestitution(int index) const;
  bool SetFriction(int index, float v);
  // Refused (reported) when the body would not have a usable mass.
  bool SetDensity(int index, float v, const char* caller = "physics_set_density");
  bool SetRestitution(int index, float v);
  void DebugRenderShapes(float k) const;
  void DebugRenderJoints(float k) const;

  CPhysicsWorld* m_pWorld;
  b2Body* m_pBody;
  float m_visualOffsetX = 0, m_visualOffsetY = 0;  // pixels, in the body's frame
  float m_prevX = 0, m_prevY = 0;                  // metres
  int m_collisionCategory = -1;
  int m_nextFixtureIndex = 0;
  std::map<int, b2Fixture*> m_fixtures;
  // The sizes of the forces and torques given since the library last
  // cleared them.
  float m_forceLoad = 0, m_torqueLoad = 0;

 private:
  // Whether the load may take one more force or torque of that size.
  bool TakeLoad(float& load, float amount, const char* caller);
};

// ---- joints

// Kinds as scripts and the value table number them (the rope is a distance
// joint of the library with a free minimum).
enum PhysicsJointKind : int {
  kJointRevolute = 1,
  kJointPrismatic = 2,
  kJointDistance = 3,
  kJointPulley = 4,
  kJointGear = 6,
  kJointWheel = 7,
  kJointWeld = 8,
  kJointFriction = 9,
  kJointRope = 10,
};

class CPhysicsJoint {
 public:
  CPhysicsWorld* m_pWorld = nullptr;
  b2Joint* m_pJoint = nullptr;
  int m_id = 0;
  int m_kind = 0;
  // Spring settings as scripts give them (the library keeps stiffness and
  // damping): distance, wheel and weld joints.
  float m_frequency = 0;
  float m_dampingRatio = 0;

  void EnableMotor(bool on);
  float GetValue(int kind) const;
  // False (with the report) when the value is refused.
  bool SetValue(int kind, float value);
  // Stiffness and damping of the library from frequency and ratio.
  void ApplySpring();
};

class CPhysicsJointFactory {
 public:
  static CPhysicsJoint* CreateJoint(CPhysicsWorld* world, const b2JointDef& def, int kind);
  static bool DestroyJoint(CPhysicsWorld* world, unsigned id);
  static CPhysicsJoint* FindJoint(unsigned id);
  static CPhysicsJoint* FindJoint(b2Joint* joint);
  // Drops the wrapper of a library joint the library has destroyed itself.
  static void Forget(b2Joint* joint);
  static void Clear();
  static int ms_LastJointID;
};

// ---- contacts of one game step

struct PhysicsWorldManifold {
  b2Vec2 normal;
  b2Vec2 points[2];
};

// A contact as the library reported it: its manifold (points in the
// shapes' own frames) and where the two bodies stood then, with the shapes'
// radii, from which its points and normal in the world are worked out.
struct PhysicsRecordedManifold {
  b2Manifold manifold;
  b2Transform placeA, placeB;
  float radiusA = 0, radiusB = 0;
};

struct PhysicsContactEntry {
  int manifoldCount = 0;
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  PhysicsRecordedManifold manifolds[kPhysicsMaxManifolds];

  int PointCount() const;
  // The manifold holding point n and the point's index in it; false when
  // there is no point n.
  bool FindPoint(int n, int* manifold, int* local) const;
  // Manifold m's points and normal in the world, worked out when first asked
  // for: most recorded contacts are never read, and a step records thousands.
  const PhysicsWorldManifold& WorldManifold(int m) const;

 private:
  friend class ContactsStack;
  mutable PhysicsWorldManifold m_world[kPhysicsMaxManifolds];
  mutable uint8_t m_workedOut = 0;  // a bit per manifold whose m_world is set
};

// The entries of one game step in the order their fixture pairs first
// appeared, with a table from each pair (either order) to its entry, so a
// push costs the same however many pairs the step has.
class ContactsStack {
 public:
  void Push(b2Contact* contact);
  PhysicsContactEntry* Pop();
  void Clear();
  int Count() const { return m_count; }
  PhysicsContactEntry& At(int i) { return m_entries[size_t(i)]; }

 private:
  // Small, so the table stays in the cache: the pair itself is read from
  // the entry when the tag (more bits of the pair's hash) matches.
  struct Slot {
    uint32_t entry = 0;
    uint16_t generation = 0;  // a slot of an older generation is empty
    uint16_t tag = 0;
  };
  // The slot holding the pair (either order), or the empty slot where it
  // belongs.
  Slot& Find(const b2Fixture* a, const b2Fixture* b);
  void Rehash(size_t slots);

  std::vector<PhysicsContactEntry> m_entries = std::vector<PhysicsContactEntry>(10);
  int m_count = 0;
  std::vector<Slot> m_slots = std::vector<Slot>(32);
  uint16_t m_generation = 1;
};

class CRunnerContactListener : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : m_pWorld(world) {}
  void BeginContact(b2Contact* contact) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
  CPhysicsWorld* m_pWorld;
};

// The 32-bit category and mask words live in each fixture's user data (the
// library's filter keeps only 16 bits); the group rule comes first.
class CRunnerContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// Keeps wrappers and contact entries from naming library objects the library
// destroyed with a body.
class CRunnerDestructionListener : public b2DestructionListener {
 public:
  explicit CRunnerDestructionListener(CPhysicsWorld* world) : m_pWorld(world) {}
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;
  CPhysicsWorld* m_pWorld;
};

// ---- debug drawing

class CPhysicsDebugRender : public b2Draw {
 public:
  explicit CPhysicsDebugRender(CPhysicsWorld* world) : m_pWorld(world) {}
  static uint32_t TranslateColour(const b2Color& c);
  void DrawPolygon(const b2Vec2* vertices, int32 n, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 n, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;
  // Soft particles: outline circles in their own colours (red | green << 8 |
  // blue << 16); a missing colour array draws in the current colour.
  void DrawParticles(const b2Vec2* centres, float radius, const uint8_t (*colours)[4], int n);
  CPhysicsWorld* m_pWorld;
};

// ---- the world

struct PhysicsCategory {
  int object = -1;  // -1: free
  uint64_t bits = 0;
  uint64_t mask = 0;
};

class CPhysicsWorld {
 public:
  CPhysicsWorld(float scale, int updateSpeed);
  explicit CPhysicsWorld(CPhysicsWorld* source);
  ~CPhysicsWorld();
  CPhysicsWorld(const CPhysicsWorld&) = delete;
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  void Update(int stepRate, bool withPaths);
  void UpdatePaths();
  void StorePreviousPositions();
  void TransferPhysicalPositions();
  static void ApplyVisualOffset(float angle, const b2Vec2& offset, b2Vec2& out);
  // False (nothing changed) beyond kPhysicsMaxSpeed either way.
  bool SetGravity(float x, float y);

  int GetCollisionCategory(int object) const;
  int AssignCollisionCategory(int object);
  int FindBaseObjectForCollisions(int object, int pairCount) const;
  int BuildCollisionBits(int object);
  // Gives every fixture whose words fell behind its body's slot (a mask grew
  // since the last refresh) the slot's words again; the others keep theirs.
  void UpdateInstantiatedShapesCollisionBits();
  // The category and mask words of a slot (none for -1) as a fixture's user
  // data holds them.
  uintptr_t CategoryWord(int slot) const;
  // Writes the slot's words (or none) into the fixture's user data.
  void SetFixtureCategory(b2Fixture* fixture, int slot) const;

  // Bodies (returns the fixture index, -1 on failure, reported under the
  // caller's name). Refused: an instance or offset beyond kPhysicsMaxLength
  // once in metres, definition values out of range, and a dynamic body
  // whose mass would not be usable.
  int CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY,
                 const char* caller = "physics_fixture_bind");
  void DestroyBody(CPhysicsObject* object);
  void InvalidateFixture(b2Fixture* fixture);
  bool TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) const;
  void DestroyBodies();
  void DestroyJoints();
  void DeleteJoint(int id);
  // Destroys the gear joints built over joint (before joint itself goes).
  void DestroyGearsUsing(b2Joint* joint);

  // Joints: the new id, -1 when refused (reported).
  int CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by, bool collide);
  int CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by, float maxLength,
                      bool collide);
  int CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower, float upper,
                          bool enableLimit, float maxMotorTorque, float motorSpeed, bool enableMotor, bool collide);
  int CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                           float lower, float upper, bool enableLimit, float maxMotorForce, float motorSpeed,
                           bool enableMotor, bool collide);
  int CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gax, float gay, float gbx, float gby, float lax,
                        float lay, float lbx, float lby, float ratio, bool collide);
  int CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                       bool enableMotor, float maxMotorTorque, float motorSpeed, float frequency, float dampingRatio,
                       bool collide);
  int CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle, float frequency,
                      float dampingRatio, bool collide);
  int CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce, float maxTorque,
                          bool collide);
  int CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* j1, CPhysicsJoint* j2, float ratio);

  // Contacts.
  void RegisterContactResult(b2Contact* contact) { m_contacts.Push(contact); }
  void DispatchContactEvents();
  PhysicsContactEntry* GetValidCollisionData(CInstance* i) const;
  int GetCurrentContactPointCount(CInstance* i) const;
  bool GetCurrentContactPosition(CInstance* i, int n, float& x, float& y) const;
  bool GetCurrentContactNormal(CInstance* i, int n, float& x, float& y) const;

  void DebugRender(unsigned flags);

  // Debug mode: library release-assertion reports and their trace text.
  static void SetDebugMode();
  static void SetTraceMsg(const char* text);
  // Reports text when the condition fails, in debug mode only.
  static void ReleaseAssert(bool condition, const char* text);
  static bool ms_debugMode;
  static char ms_debugTraceMsg[512];

  ContactsStack m_contacts;
  PhysicsContactEntry* m_pCurrentContact = nullptr;
  b2World* m_pWorld = nullptr;
  CSoftParticles* m_pParticles = nullptr;
  CPhysicsDebugRender* m_pDebugRender = nullptr;
  CRunnerContactListener* m_pContactListener = nullptr;
  CRunnerContactFilter m_contactFilter;
  CRunnerDestructionListener m_destructionListener{this};
  int m_updateSpeed = 0;
  int m_iterations = 10;
  float m_scale = 0.1f;
  bool m_paused = false;
  PhysicsCategory m_categories[kPhysicsCategories];
  bool m_masksChanged = false;  // a slot's mask grew since the last refresh

 private:
  void Init();
  // Wakes both bodies; the shared first step of every creator.
  static void Wake(CPhysicsObject* a, CPhysicsObject* b);
};

// The instance's body wrapper, the room's world.
CPhysicsObject* Physics_Object(CInstance* instance);
// The running room's world, null without one.
CPhysicsWorld* Physics_CurrentWorld();
// Deletes the instance's body wrapper (its joints and body go with it).
void Physics_DestroyBody(CInstance* instance);
// The body an object's physics settings describe, for a new instance in a
// room with a world; RebuildBody drops the old body first.
void Physics_CreateInstanceBody(CInstance* instance, CRoom* room);
void Physics_RebuildBody(CInstance* instance);
// One game step of the room's world; false when the room has none.
bool Physics_Step(CRoom* room, int rate, bool anyPath);
// Fills the room's and the instances' physics hooks (start-up).
void Physics_Install();
