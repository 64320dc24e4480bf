// soft_particles.h -- the soft-body particles of a physics world, on a layer
// of our own over the rigid-body library: a compacting particle store (index
// order kept; destroyed particles leave at the next step), groups filled on
// a grid from a circle or polygon, and a step that finds neighbours on a
// spatial grid, pushes compressed particles apart, and trades impulses with
// the world's bodies: what a body's surface gives a particle, the body gets
// back, equal and opposite, at the particle's mass.
//
// Particle flags (bits as scripts give them):
//   0 water: pressure and damping only          2 zombie: leaves at the next step
//   4 wall: never moves, holds others and bodies 8 spring: pairs keep their length
//   16 elastic: triangles keep their shape       32 viscous: neighbours share velocity
//   64 powder: grains keep a stride apart        128 tensile: neighbours cohere
//   256 colour mixing: touching colours blend    512 destruction listener (kept only)
//   1024 barrier: pairs are lines none crosses   2048 static pressure: deep liquid holds
//   4096 reactive: touching spring particles join 8192 repulsive: other groups pushed off
//   16384, 32768 contact listeners and 65536, 131072 contact filters (kept only)
// Group flags: 1 solid (others' particles pushed out, by depth), 2 rigid (moves
// as one body), 4 may be empty (an empty group keeps its slot), 8 destroyed at
// the next step with its particles, 16 depth to be measured again.
// Positions are metres here; the world's scale converts for scripts.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

class CPhysicsWorld;
class IBuffer;
class CSprite;

constexpr uint32_t kParticleZombie = 1u << 1;
constexpr uint32_t kParticleWall = 1u << 2;
constexpr uint32_t kParticleSpring = 1u << 3;
constexpr uint32_t kParticleElastic = 1u << 4;
constexpr uint32_t kParticleViscous = 1u << 5;
constexpr uint32_t kParticlePowder = 1u << 6;
constexpr uint32_t kParticleTensile = 1u << 7;
constexpr uint32_t kParticleColourMixing = 1u << 8;
constexpr uint32_t kParticleDestructionListener = 1u << 9;
constexpr uint32_t kParticleBarrier = 1u << 10;
constexpr uint32_t kParticleStaticPressure = 1u << 11;
constexpr uint32_t kParticleReactive = 1u << 12;
constexpr uint32_t kParticleRepulsive = 1u << 13;
constexpr uint32_t kParticleGroupSolid = 1u << 0;
constexpr uint32_t kParticleGroupRigid = 1u << 1;
constexpr uint32_t kParticleGroupCanBeEmpty = 1u << 2;
constexpr uint32_t kParticleGroupWillBeDestroyed = 1u << 3;
constexpr uint32_t kParticleGroupNeedsUpdateDepth = 1u << 4;
// Sub-steps of one step at most (fast or fine liquids take more).
constexpr int kParticleMaxIterations = 8;
// No world holds more particles than this, whatever its maximum count.
constexpr int kParticleHardCap = 100000;

// Two particles held at a rest length (spring and barrier particles).
struct SoftParticlePair {
  int a = 0, b = 0;
  float rest = 0, strength = 1;
};

// Three particles holding their triangle's shape (elastic particles): the
// rest offsets from the triangle's centre.
struct SoftParticleTriad {
  int a = 0, b = 0, c = 0;
  b2Vec2 pa{0, 0}, pb{0, 0}, pc{0, 0};
  float strength = 1;
};

struct SoftParticleGroup {
  int first = 0, count = 0;
  uint32_t flags = 0;
  float strength = 1;
  b2Vec2 position{0, 0};
  float angle = 0;
  int32_t userData = 0;
};

class CSoftParticles {
 public:
  explicit CSoftParticles(CPhysicsWorld* world);
  ~CSoftParticles();
  CSoftParticles(const CSoftParticles&) = delete;
  CSoftParticles& operator=(const CSoftParticles&) = delete;

  // One library step of dt seconds (after the bodies stepped).
  void Step(float dt);
  // The sub-steps the next step of dt seconds takes.
  int Iterations(float dt) const;

  // ---- scripts' operations (pixels and degrees in, as the world converts)
  int CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                     int32_t category);
  void DeleteParticle(int index);
  void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx, float vy,
                          float angularVelocity, uint32_t colour, float alpha, float strength, int32_t category);
  void ParticleGroupCircle(float radius);
  void ParticleGroupBox(float halfWidth, float halfHeight);
  void ParticleGroupPoly();
  void ParticleGroupAddPoint(float x, float y);
  // The new group's slot; -1 when its shape is missing or unusable.
  int EndParticleGroup();
  SoftParticleGroup* GetParticleGroup(int index) const;
  void JoinParticleGroups(int a, int b);
  void DeleteParticleGroup(int index);
  void DeleteParticleCircleRegion(float x, float y, float radius);
  void DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight);
  void DeleteParticlePolyRegion(const float* points, int count);
  void SetParticleFlags(int index, uint32_t flags);
  void SetParticleCategoryFlags(int32_t category, uint32_t flags);
  void SetParticleGroupFlags(int group, uint32_t flags);
  uint32_t GetParticleGroupFlags(int group) const;
  void GetParticleData(IBuffer* buffer, uint32_t dataFlags);
  void GetParticleDataParticle(int index, IBuffer* buffer, uint32_t dataFlags);
  void GetParticleDataGroup(int group, IBuffer* buffer, uint32_t dataFlags);
  int GetParticleGroupCount(int group) const;
  float GetParticleGroupMass(int group) const;
  float GetParticleGroupInertia(int group) const;
  float GetParticleGroupCentreX(int group) const;
  float GetParticleGroupCentreY(int group) const;
  float GetParticleGroupVelocityX(int group) const;
  float GetParticleGroupVelocityY(int group) const;
  float GetParticleGroupX(int group) const;
  float GetParticleGroupY(int group) const;
  float GetParticleGroupOmega(int group) const;
  float GetParticleGroupAngle(int group) const;
  void DrawParticles(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame);
  void DrawParticlesExt(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha);

  int Count() const { return static_cast<int>(m_pos.size()); }
  int Capacity() const;
  float ParticleMass() const;

  // World-wide settings (metres and library units).
  float m_radius = 1.0f;
  float m_density = 1.0f;
  float m_damping = 1.0f;
  float m_gravityScale = 1.0f;
  int m_maxCount = 0;  // 0: only the hard cap

  std::vector<b2Vec2> m_pos, m_vel;
  std::vector<uint32_t> m_flags;
  std::vector<std::array<uint8_t, 4>> m_colour;
  std::vector<int32_t> m_user;
  std::vector<int> m_group;  // slot, -1 none
  std::vector<float> m_depth;         // metres inside a solid group, else 0
  std::vector<float> m_staticPressure;  // kept from step to step
  std::vector<SoftParticleGroup*> m_slots;
  std::vector<SoftParticlePair> m_pairs;
  std::vector<SoftParticleTriad> m_triads;

 private:
  struct GroupDef {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 velocity{0, 0};
    float angularVelocity = 0;
    std::array<uint8_t, 4> colour{0, 0, 0, 0};
    float strength = 1;
    int32_t userData = 0;
    enum { None, Circle, Polygon } shape = None;
    float circleRadius = 0;
    std::vector<b2Vec2> points;
  };

  // Neighbours closer than a diameter; n points from a to b.
  struct Contact {
    int a, b;
    float w;
    b2Vec2 n;
  };
  // A particle within a diameter of a body's surface: q on the surface, n
  // out of the body, d the centre's distance (below 0 inside).
  struct BodyContact {
    int a;
    b2Body* body;
    b2Vec2 q, n;
    float d, w;
    float invMass, invI;  // the body's; 0 for static and kinematic bodies
  };
  // A rigid group's motion during a sub-step.
  struct RigidState {
    b2Vec2 centre, velocity;
    float omega, invMass, invI;
  };

  int Add(uint32_t flags, const b2Vec2& p, const b2Vec2& v, const std::array<uint8_t, 4>& colour, int32_t user,
          int group);
  void Compact();
  void RegroupRanges();
  void Reorder(const std::vector<int>& order);
  void DestroyInShape(const b2Shape& shape, const b2Transform& xf);
  // Pairs of pair particles touching across two groups' seam (after a join).
  void PairAcross(int group, int firstOfB, int countOfB);

  // The step, in order.
  void SubStep(float h, const b2Vec2& gravity, bool last);
  void BuildGrid();
  template <typename Visit>
  void ForCellsIn(const b2AABB& box, Visit&& visit) const;
  void FindContacts();
  void FindBodyContacts();
  void UpdateDepths();
  void SolvePressure(float h);
  void SolveDamping(float h);
  void SolvePairFlags(float h);
  void SolveSprings(float h);
  void SolveElastic(float h);
  void JoinReactive();
  void SolveRigid();
  void SolveBodyContacts(float h);
  void PushBody(const BodyContact& c, const b2Vec2& impulse);
  void SolveBarrier(float h);
  void Integrate(float h);
  void MixColours();
  // The particle's velocity change from an impulse (momentum) along n:
  // the rigid group's motion moves when it has one.
  float InvMassAt(int a, const b2Vec2& n) const;
  void ApplyParticleImpulse(int a, const b2Vec2& impulse);
  b2Vec2 VelocityOf(int a) const;
  // How an impulse between two particles is shared (2 to one of them when
  // the other is a wall particle; 1 each otherwise).
  void Shares(int a, int b, float& sa, float& sb) const;
  void WriteData(IBuffer* buffer, uint32_t dataFlags, int first, int count);
  b2Vec2 GroupCentre(const SoftParticleGroup& g) const;
  b2Vec2 GroupVelocity(const SoftParticleGroup& g) const;
  void DrawQuads(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame, bool transformed,
                 float xscale, float yscale, float angle, uint32_t colour);

  CPhysicsWorld* m_pWorld;
  GroupDef m_def;

  // Scratch of the step (kept to save allocations).
  std::vector<std::pair<uint64_t, int>> m_cells;  // (cell key, particle), sorted
  std::vector<b2Vec2> m_sorted;                   // positions in that order
  std::vector<int> m_sortedTag;                   // and what keeps pairs apart
  std::vector<Contact> m_contacts;
  std::vector<BodyContact> m_bodyContacts;
  std::vector<float> m_weight, m_pressure;
  std::vector<RigidState> m_rigid;  // by slot
  std::vector<int> m_rigidOf;       // by particle: slot of its rigid group, -1
  uint32_t m_allFlags = 0;          // every particle's flags or'ed
  float m_mass = 1;                 // a particle's, kept within bounds for the step
  float m_cellSize = 1;
};
