// soft_particles.h -- the soft-body particles of a physics world, on a layer
// of our own over the rigid-body library: a compacting particle store (index
// order kept; destroyed particles leave at the next step), groups filled on
// a grid from a circle or polygon, a pressure pass between neighbours, and
// push-out from the world's fixtures.
//
// Flags honoured: particle flag 2 (zombie: removed at the next step), 4
// (wall: never moves), 32 (viscous: neighbours share velocity); group flag 2
// (rigid: the group moves as one body). Other flags are kept and reported
// back but change nothing. Positions are metres here; the world's scale
// converts for scripts.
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
constexpr uint32_t kParticleViscous = 1u << 5;
constexpr uint32_t kParticleGroupRigid = 1u << 1;
// No world holds more particles than this, whatever its maximum count.
constexpr int kParticleHardCap = 100000;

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
  std::vector<SoftParticleGroup*> m_slots;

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

  int Add(uint32_t flags, const b2Vec2& p, const b2Vec2& v, const std::array<uint8_t, 4>& colour, int32_t user,
          int group);
  void Compact();
  void RegroupRanges();
  void Reorder(const std::vector<int>& order);
  void DestroyInShape(const b2Shape& shape, const b2Transform& xf);
  void PushOutOfFixtures();
  void WriteData(IBuffer* buffer, uint32_t dataFlags, int first, int count);
  b2Vec2 GroupCentre(const SoftParticleGroup& g) const;
  b2Vec2 GroupVelocity(const SoftParticleGroup& g) const;
  void DrawQuads(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame, bool transformed,
                 float xscale, float yscale, float angle, uint32_t colour);

  CPhysicsWorld* m_pWorld;
  GroupDef m_def;
};
