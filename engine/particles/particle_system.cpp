// particle_system.cpp -- the system table, emitters, particle creation and
// the per-step update. Every creation goes through one place that keeps a
// system below the particle cap, so no script count and no chain of spawns
// can make an update run without end.
#include "engine/particles/particle_system.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/colour.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/memory_manager.h"
#include "engine/core/random.h"
#include "engine/particles/effects.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_types.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room_registry.h"
#include "engine/core/profiler.h"

RParticleSystem** partsystems = nullptr;
int pscount = 0;
int g_ParticleSystemCap = kParticleSystemCapDefault;

namespace {

constexpr double kDegToRad = 0.017453292;
constexpr int kSlotStep = 100;

inline double U() { return fQXRandom(1.0); }

// Uniform in [a, b): a when the range is empty.
inline float Uniform(float a, float b) {
  double r = static_cast<double>(b) - a;
  if (r <= 0) return a;
  return static_cast<float>(a + r * U());
}

// One chance in n (n >= 1): the whole part of n * U is 0.
inline bool OneIn(int64_t n) { return static_cast<int64_t>(static_cast<double>(n) * U()) == 0; }

// The magnitude of a negative script count, kept inside int.
inline int64_t Magnitude(int n) { return -static_cast<int64_t>(n); }

void FreeParticles(RParticleSystem* s) {
  MEM_FREE(s->particles);
  s->particles = nullptr;
  s->particleSlots = 0;
  s->particleCount = 0;
}

void FreeEmitters(RParticleSystem* s) {
  MEM_FREE(s->emitters);
  s->emitters = nullptr;
  s->emitterSlots = 0;
  s->emitterCount = 0;
}

// How many of n particles the system may still take under the cap; the
// first refusal of a system is reported.
int Admit(int index, RParticleSystem* s, int64_t n) {
  int64_t room = static_cast<int64_t>(g_ParticleSystemCap) - s->particleCount;
  if (room < 0) room = 0;
  if (n <= room) return static_cast<int>(n);
  if (!s->capReported) {
    s->capReported = true;
    dbg_csol->Output("particle system %d reached its cap of %d particles: no more are made\n", index,
                     g_ParticleSystemCap);
  }
  return static_cast<int>(room);
}

// Room for n more particles (n already admitted).
void Reserve(RParticleSystem* s, int n) {
  int64_t need = static_cast<int64_t>(s->particleCount) + n;
  if (need <= s->particleSlots) return;
  int64_t slots = s->particleSlots + s->particleSlots / 2;
  if (slots < s->particleCount + kSlotStep) slots = s->particleCount + kSlotStep;
  if (slots < need) slots = need;
  if (slots > g_ParticleSystemCap && need <= g_ParticleSystemCap) slots = g_ParticleSystemCap;
  s->particles = static_cast<RParticle*>(MEM_REALLOC(s->particles, sizeof(RParticle) * static_cast<size_t>(slots)));
  s->particleSlots = static_cast<int32_t>(slots);
}

void Compute_Color(RParticle& p, const RParticleType& t) {
  const int32_t* c = t.colour;
  if (p.age < 1 || p.life < 1) {
    switch (t.colourMode) {
      case kPartColourOne:
      case kPartColourTwo:
      case kPartColourThree: p.colour = static_cast<uint32_t>(c[0]); break;
      case kPartColourRGB:
      case kPartColourHSV: {
        int v[3];
        for (int i = 0; i < 3; ++i)
          v[i] = static_cast<int>(Uniform(static_cast<float>(static_cast<uint32_t>(c[2 * i])),
                                          static_cast<float>(static_cast<uint32_t>(c[2 * i + 1]))));
        // Packed as the colour records, then turned into a colour (red low).
        p.colour = static_cast<uint32_t>(t.colourMode == kPartColourRGB
                                             ? Color_RGBToColor(Color_UnpackRGB(Color_RGB(v[0], v[1], v[2])))
                                             : Color_HSVToColor(Color_UnpackHSV(Color_HSV(v[0], v[1], v[2]))));
        break;
      }
      case kPartColourMix: p.colour = static_cast<uint32_t>(Color_Merge(c[0], c[1], static_cast<float>(U()))); break;
      default: break;
    }
    return;
  }
  if (t.colourMode == kPartColourTwo) {
    float f = static_cast<float>(p.age) / static_cast<float>(p.life);
    p.colour = static_cast<uint32_t>(Color_Merge(c[0], c[1], f < 1 ? f : 1));
  } else if (t.colourMode == kPartColourThree) {
    float f = 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life);
    if (f > 2) f = 2;
    p.colour = static_cast<uint32_t>(f < 1 ? Color_Merge(c[0], c[1], f) : Color_Merge(c[1], c[2], f - 1));
  }
}

void CreateParticle(RParticle& p, float x, float y, int type, const RParticleType& t) {
  p = RParticle{};
  p.alive = true;
  p.type = type;
  p.typeSerial = t.serial;
  p.x = p.xprev = x;
  p.y = p.yprev = y;
  p.speed = Uniform(t.speedMin, t.speedMax);
  p.direction = Uniform(t.directionMin, t.directionMax);
  p.angle = Uniform(t.angleMin, t.angleMax);
  p.life = static_cast<int32_t>(Uniform(static_cast<float>(t.lifeMin), static_cast<float>(t.lifeMax)));
  p.age = 0;
  Compute_Color(p, t);
  p.alpha = t.alphaStart;
  p.size = Uniform(t.sizeMin, t.sizeMax);
  p.frameOffset = t.randomFrame ? QXRandom(10000) : 0;
  p.wigglePhase = QXRandom(100000);
}

// n particles of type at (x, y), under the cap; false when the system or
// the type is missing (said on the console, under the name of the caller).
bool CreateParticles(int index, float x, float y, int type, int64_t n, bool colour = false, uint32_t rgb = 0) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) {
    dbg_csol->Output("part_particles_create :: particle system does not exist!\n");
    return false;
  }
  const RParticleType* t = ParticleType_Get(type);
  if (!t) {
    dbg_csol->Output("part_particles_create :: particle type does not exist!\n");
    return false;
  }
  if (n <= 0) return true;
  int made = Admit(index, s, n);
  Reserve(s, made);
  for (int i = 0; i < made; ++i) {
    RParticle& p = s->particles[s->particleCount++];
    CreateParticle(p, x, y, type, *t);
    if (colour) p.colour = rgb;
  }
  return true;
}

inline float Tri(float t) { return (t > 2 ? 4 - t : t) - 1; }

void HandleLife(int index, RParticleSystem* s) {
  // The count is read again every time: what this pass spawns is aged in it
  // too, and the cap ends any chain of spawns.
  for (int i = 0; i < s->particleCount; ++i) {
    RParticle* p = &s->particles[i];
    ++p->age;
    const RParticleType* t = ParticleType_GetLive(p->type, p->typeSerial);
    float x = p->x, y = p->y;
    int ownType = p->type;
    if (p->age >= p->life) {
      p->alive = false;
      if (t) {
        int n = t->deathNumber;
        if (n > 0) CreateParticles(index, x, y, t->deathType, n);
        else if (n < 0 && OneIn(Magnitude(n))) CreateParticles(index, x, y, t->deathType, 1);
      }
      continue;
    }
    if (!t || t->stepNumber == 0) continue;
    if (t->stepType == ownType) {
      Error_Show_Action("Error: a particle cannot spawn another of the same type", false);
      continue;
    }
    int n = t->stepNumber;
    if (n > 0) CreateParticles(index, x, y, t->stepType, n);
    else if (OneIn(Magnitude(n))) CreateParticles(index, x, y, t->stepType, 1);
  }
  int kept = 0;
  for (int i = 0; i < s->particleCount; ++i) {
    if (!s->particles[i].alive) continue;
    if (kept != i) s->particles[kept] = s->particles[i];
    ++kept;
  }
  s->particleCount = kept;
}

// The gravity of a type as a vector, kept while neighbours share the type.
struct GravityCache {
  const RParticleType* type = nullptr;
  double gx = 0, gy = 0;
  void For(const RParticleType* t) {
    if (t == type) return;
    type = t;
    gx = std::cos(t->gravityDirection * kDegToRad) * t->gravityAmount;
    gy = std::sin(t->gravityDirection * kDegToRad) * t->gravityAmount;
  }
};

// Motion (position, speed, direction, angle), then shape (size, colour,
// alpha) of one particle; the two stages read disjoint fields, so running
// them particle by particle gives what two passes give.
void MoveAndShade(RParticle& p, const RParticleType* t, GravityCache& gravity) {
  p.xprev = p.x;
  p.yprev = p.y;
  p.speed += t->speedIncrement;
  if (p.speed < 0) p.speed = 0;
  p.direction += t->directionIncrement;
  p.angle += t->angleIncrement;
  if (t->gravityAmount != 0) {
    gravity.For(t);
    double vx = std::cos(p.direction * kDegToRad) * p.speed + gravity.gx;
    double vy = -std::sin(p.direction * kDegToRad) * p.speed - gravity.gy;
    Vector_To_Direction(vx, vy, &p.direction, &p.speed);
  }
  float sp = p.speed, dir = p.direction;
  if (t->speedWiggle != 0) sp += Tri(static_cast<float>((p.age + 4 * p.wigglePhase) % 20) * 0.2f) * t->speedWiggle;
  if (t->directionWiggle != 0)
    dir += Tri(static_cast<float>((p.age + 3 * p.wigglePhase) % 24) * 0.16666667f) * t->directionWiggle;
  p.x = static_cast<float>(p.xprev + std::cos(dir * kDegToRad) * sp);
  p.y = static_cast<float>(p.yprev - std::sin(dir * kDegToRad) * sp);

  p.size += t->sizeIncrement;
  if (p.size < 0) p.size = 0;
  Compute_Color(p, *t);
  float f = p.life < 1 ? 1.0f : 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life);
  p.alpha = f < 1 ? (1 - f) * t->alphaStart + f * t->alphaMiddle : (2 - f) * t->alphaMiddle + (f - 1) * t->alphaEnd;
}

void HandleMotionAndShape(RParticleSystem* s) {
  GravityCache gravity;
  for (int i = 0; i < s->particleCount; ++i) {
    RParticle& p = s->particles[i];
    if (const RParticleType* t = ParticleType_GetLive(p.type, p.typeSerial)) MoveAndShade(p, t, gravity);
  }
}

RParticleEmitter* EmitterInUse(RParticleSystem* s, int emitter) {
  if (!s || emitter < 0 || emitter >= s->emitterSlots || !s->emitters[emitter].inUse) return nullptr;
  return &s->emitters[emitter];
}

void Burst(int index, RParticleSystem* s, const RParticleEmitter& e, int type, int n) {
  int64_t count = n;
  if (count < 0) {
    if (QXRandom(static_cast<int>(Magnitude(n) > INT_MAX ? INT_MAX : Magnitude(n))) != 0) return;
    count = 1;
  }
  if (count == 0) return;
  if (!ParticleType_Get(type)) {
    CreateParticles(index, 0, 0, type, 1);  // says the type is missing
    return;
  }
  int made = Admit(index, s, count);
  Reserve(s, made);
  for (int i = 0; i < made;) {
    float ux = MyRandom(0, 1, e.distribution);
    float uy = MyRandom(0, 1, e.distribution);
    if (e.distribution == kPsDistrInvGaussian && e.shape != kPsShapeLine) {
      double r = U();
      float v = static_cast<float>(U());
      if (r < 0.5) ux = v;
      else uy = v;
    }
    if (e.shape == kPsShapeDiamond && std::fabs(ux - 0.5f) + std::fabs(uy - 0.5f) > 0.5f) continue;
    if (e.shape == kPsShapeEllipse && (ux - 0.5f) * (ux - 0.5f) + (uy - 0.5f) * (uy - 0.5f) > 0.25f) continue;
    if (e.shape == kPsShapeLine) uy = ux;
    float x = e.xmin + (e.xmax - e.xmin) * ux;
    float y = e.ymin + (e.ymax - e.ymin) * uy;
    CreateParticles(index, x, y, type, 1);
    ++i;
  }
}

}  // namespace

float MyRandom(float min, float max, int distribution) {
  float r = max - min;
  if (r <= 0) return min;
  if (distribution == kPsDistrGaussian || distribution == kPsDistrInvGaussian) {
    float x;
    for (;;) {
      x = static_cast<float>((U() - 0.5) * 6);
      double p = std::exp(-0.5 * x * x);
      if (p > U()) break;
    }
    if (distribution == kPsDistrInvGaussian && x < 0) x += 6;
    else if (distribution == kPsDistrGaussian) x += 3;
    return min + r * 0.16666667f * x;
  }
  return static_cast<float>(min + r * U());
}

void Vector_To_Direction(double vx, double vy, float* direction, float* speed) {
  double d;
  if (vx == 0) {
    d = vy <= 0 ? 90 : 270;
  } else {
    double a = std::atan2(vy, vx) * 57.2957763671875;
    d = a > 0 ? 360 - a : -a;
  }
  d -= 360 * std::floor(d / 360);
  *direction = static_cast<float>(d);
  *speed = std::sqrt(static_cast<float>(vx * vx + vy * vy));
}

void Direction_To_Vector(float direction, float speed, double* vx, double* vy) {
  *vx = std::cos(direction * kDegToRad) * speed;
  *vy = -std::sin(direction * kDegToRad) * speed;
}

RParticleSystem* ParticleSystem_Get(int index) {
  if (index < 0 || index >= pscount || !partsystems) return nullptr;
  return partsystems[index];
}

int ParticleSystem_Create(int layerId, bool persistent) {
  CLayer* layer = nullptr;
  if (g_isVireo && layerId != -1) {
    CRoom* target = ParticleLayers_TargetRoom();
    layer = target ? CLayerManager::GetLayerFromID(target, layerId) : nullptr;
    if (!layer) return -1;
    // A layer of another room than the running one: the system is placed by
    // depth in the running room (the depth of that layer is still taken).
    if (target != Run_Room) layer = nullptr;
  }
  int index = 0;
  while (index < pscount && partsystems[index]) ++index;
  if (index == pscount) {
    partsystems = static_cast<RParticleSystem**>(MEM_REALLOC(partsystems, sizeof(RParticleSystem*) * (pscount + 1)));
    partsystems[pscount++] = nullptr;
  }
  auto* s = static_cast<RParticleSystem*>(MEM_ALLOC_CLEAR(sizeof(RParticleSystem)));
  s->elementId = -1;
  s->layerId = -1;
  partsystems[index] = s;
  ParticleSystem_Clear(index);
  if (!g_isVireo) return index;

  if (layerId == -1) {
    s->elementId = ParticleLayers_AddAtDepth(index, 0);
  } else if (layer) {
    s->elementId = ParticleLayers_AddToLayer(index, layer);
    if (s->elementId == -1) {
      ParticleSystem_Destroy(index);
      return -1;
    }
  } else {
    s->elementId = ParticleLayers_AddAtDepth(index, 0);
  }
  s->destroyAtRoomEnd = !persistent;
  if (layerId != -1) {
    s->layerId = layerId;
    CLayerElementBase* e = CLayerManager::GetElementFromID(Run_Room, s->elementId);
    if (e && e->m_pLayer) s->depth = static_cast<float>(e->m_pLayer->m_depth);
  }
  return index;
}

bool ParticleSystem_Exists(int index) { return ParticleSystem_Get(index) != nullptr; }

void ParticleSystem_Clear(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  FreeParticles(s);
  FreeEmitters(s);
  s->oldToNew = true;
  s->depth = 0;
  s->x = s->y = 0;
  s->automaticUpdate = true;
  s->automaticDraw = true;
  s->capReported = false;
  if (g_isVireo) {
    ParticleLayers_Remove(s);
    s->layerId = -1;
    s->destroyAtRoomEnd = false;
  }
}

void ParticleSystem_Destroy(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  ParticleSystem_Clear(index);
  ParticleLayers_Remove(s);  // an element kept from a game of the other data kind
  MEM_FREE(s);
  partsystems[index] = nullptr;
}

void ParticleSystem_DestroyAll() {
  for (int i = 0; i < pscount; ++i) ParticleSystem_Destroy(i);
  MEM_FREE(partsystems);
  partsystems = nullptr;
  pscount = 0;
}

void ParticleSystem_DrawOrder(int index, bool oldToNew) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->oldToNew = oldToNew;
}

void ParticleSystem_Position(int index, float x, float y) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) {
    s->x = x;
    s->y = y;
  }
}

void ParticleSystem_AutomaticUpdate(int index, bool on) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->automaticUpdate = on;
}

void ParticleSystem_AutomaticDraw(int index, bool on) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->automaticDraw = on;
}

void ParticleSystem_Particles_Create(int index, float x, float y, int type, int number) {
  CreateParticles(index, x, y, type, number);
}

void ParticleSystem_Particles_Create_Color(int index, float x, float y, int type, uint32_t colour, int number) {
  CreateParticles(index, x, y, type, number, true, colour);
}

void ParticleSystem_Particles_Clear(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) FreeParticles(s);
}

int ParticleSystem_Particles_Count(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  return s ? s->particleCount : 0;
}

RParticle ParticleSystem_Particle(int index, int i) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s || i < 0 || i >= s->particleCount) return RParticle{};
  return s->particles[i];
}

int ParticleSystem_Emitter_Create(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return -1;
  int e = 0;
  while (e < s->emitterSlots && s->emitters[e].inUse) ++e;
  if (e == s->emitterSlots) {
    s->emitters = static_cast<RParticleEmitter*>(MEM_REALLOC(s->emitters, sizeof(RParticleEmitter) * (s->emitterSlots + 1)));
    ++s->emitterSlots;
    s->emitterCount = s->emitterSlots;
  }
  s->emitters[e] = RParticleEmitter{};
  s->emitters[e].inUse = true;
  return e;
}

bool ParticleSystem_Emitter_Exists(int index, int emitter) {
  return EmitterInUse(ParticleSystem_Get(index), emitter) != nullptr;
}

void ParticleSystem_Emitter_Clear(int index, int emitter) {
  if (RParticleEmitter* e = EmitterInUse(ParticleSystem_Get(index), emitter)) {
    *e = RParticleEmitter{};
    e->inUse = true;
  }
}

void ParticleSystem_Emitter_Destroy(int index, int emitter) {
  if (RParticleEmitter* e = EmitterInUse(ParticleSystem_Get(index), emitter)) e->inUse = false;
}

void ParticleSystem_Emitter_DestroyAll(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) FreeEmitters(s);
}

void ParticleSystem_Emitter_Region(int index, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                                   int distribution) {
  if (RParticleEmitter* e = EmitterInUse(ParticleSystem_Get(index), emitter)) {
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
  }
}

void ParticleSystem_Emitter_Burst(int index, int emitter, int type, int number) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (RParticleEmitter* e = EmitterInUse(s, emitter)) {
    RParticleEmitter copy = *e;  // the emitter array stays, but keep the region steady
    Burst(index, s, copy, type, number);
  }
}

void ParticleSystem_Emitter_Stream(int index, int emitter, int type, int number) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) {
    dbg_csol->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  if (emitter < 0 || emitter >= s->emitterSlots) {
    dbg_csol->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  s->emitters[emitter].streamType = type;
  s->emitters[emitter].streamNumber = number;
}

void ParticleSystem_Update(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  HandleLife(index, s);
  HandleMotionAndShape(s);
  for (int e = 0; e < s->emitterSlots; ++e) {
    RParticleEmitter copy = s->emitters[e];
    if (copy.inUse && copy.streamNumber != 0) Burst(index, s, copy, copy.streamType, copy.streamNumber);
  }
}

void ParticleSystem_UpdateAll() {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_PARTICLE_SYSTEM_UPDATE_ALL);
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s && s->automaticUpdate) ParticleSystem_Update(i);
  }
}

void INITIALIZE_Particle_Main() {
  ParticleType_DestroyAll();
  ParticleSystem_DestroyAll();
  // The effects make their systems again, never taking a script's system
  // that reused a freed slot for theirs.
  ps_below = ps_above = -1;
}

void FINALIZE_Particle_Main() {
  ParticleSystem_DestroyAll();
  ParticleType_DestroyAll();
  Part_FreeTextures();
}
