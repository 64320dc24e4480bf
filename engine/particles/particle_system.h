// particle_system.h -- particle systems, their emitters and live particles:
// creation by scripts, bursts and streams over regions, step and death
// spawns, and the per-step update (life, motion, shape, streams).
#pragma once

#include <cstdint>

// One particle as a record: what a system keeps of it, read back one at a
// time (ParticleSystem_Particle). The system itself keeps its particles
// one array per field (ParticleArrays).
struct RParticle {
  bool alive;
  int32_t type;
  uint32_t typeSerial;  // the serial of the type it was made from
  int32_t age;
  int32_t life;
  float x, y;
  float xprev, yprev;
  float speed;
  float direction;
  float angle;
  uint32_t colour;
  float alpha;
  float size;
  int32_t frameOffset;
  int32_t wigglePhase;
};

// X(element type, name): the arrays a system keeps of its particles. Beside
// the record's fields, the motion: (mx, my) is the unit vector of the
// direction (cosine, minus sine) while moving is 0, so a particle whose
// direction does not change moves without sine or cosine; once gravity has
// turned it, moving is 1 and (mx, my) is the motion of its last step, to
// which the next step adds the gravity, and its speed and direction are
// worked out from that vector only where they are read.
#define TUFFET_PARTICLE_FIELDS(X)                                                                  \
  X(int32_t, type) X(uint32_t, typeSerial) X(int32_t, age) X(int32_t, life) X(float, x) X(float, y) \
  X(float, xprev) X(float, yprev) X(float, speed) X(float, direction) X(float, angle)              \
  X(uint32_t, colour) X(float, alpha) X(float, size) X(int32_t, frameOffset)                       \
  X(int32_t, wigglePhase) X(double, mx) X(double, my) X(uint8_t, moving)

// Particle i of a system (0 the oldest live one) is element i of each array.
struct ParticleArrays {
#define TUFFET_PARTICLE_ARRAY(type, name) type* name;
  TUFFET_PARTICLE_FIELDS(TUFFET_PARTICLE_ARRAY)
#undef TUFFET_PARTICLE_ARRAY
};

// The end of the run of particles from i on (before count) made from the
// same type as i, and the start of the run that ends at i.
int ParticleSystem_RunEnd(const ParticleArrays& a, int i, int count);
int ParticleSystem_RunStart(const ParticleArrays& a, int i);

// Emitter region shapes and distributions.
enum ParticleRegionShape : int32_t { kPsShapeRectangle = 0, kPsShapeEllipse = 1, kPsShapeDiamond = 2, kPsShapeLine = 3 };
enum ParticleDistribution : int32_t { kPsDistrLinear = 0, kPsDistrGaussian = 1, kPsDistrInvGaussian = 2 };

struct RParticleEmitter {
  bool inUse;
  int32_t streamNumber;
  float xmin, xmax, ymin, ymax;
  int32_t distribution;
  int32_t shape;
  int32_t streamType;
};

struct RParticleSystem {
  int32_t particleSlots;     // particles the arrays have room for
  ParticleArrays particles;  // the live particles, oldest first
  int32_t particleCount;
  void* particleBlock;       // the one allocation behind the arrays
  int32_t particleFirst;     // slots before the first live particle (those the oldest left)
  int32_t emitterSlots;
  RParticleEmitter* emitters;
  int32_t emitterCount;
  bool oldToNew;
  float depth;
  float x, y;
  bool automaticUpdate;
  bool automaticDraw;
  int32_t elementId;  // its particle element on a room layer, -1 none
  int32_t layerId;    // the layer it was placed on, -1 placed by depth
  bool destroyAtRoomEnd;
  bool capReported;   // the particle cap was reported for this system
};

extern RParticleSystem** partsystems;
extern int pscount;

// The most particles one system holds; every creation stops there, and the
// first refusal of a system is reported on the debug console. A setting:
// generous by default.
extern int g_ParticleSystemCap;
constexpr int kParticleSystemCapDefault = 1000000;

RParticleSystem* ParticleSystem_Get(int index);

int ParticleSystem_Create(int layerId, bool persistent);
bool ParticleSystem_Exists(int index);
void ParticleSystem_Clear(int index);
void ParticleSystem_Destroy(int index);
void ParticleSystem_DestroyAll();
void ParticleSystem_DrawOrder(int index, bool oldToNew);
void ParticleSystem_Position(int index, float x, float y);
void ParticleSystem_AutomaticUpdate(int index, bool on);
void ParticleSystem_AutomaticDraw(int index, bool on);

void ParticleSystem_Particles_Create(int index, float x, float y, int type, int number);
void ParticleSystem_Particles_Create_Color(int index, float x, float y, int type, uint32_t colour, int number);
void ParticleSystem_Particles_Clear(int index);
int ParticleSystem_Particles_Count(int index);
// Particle i of a system (0 the oldest) as a record, its speed and direction
// as they stand now; a zero record for a missing system or particle.
RParticle ParticleSystem_Particle(int index, int i);

int ParticleSystem_Emitter_Create(int index);
bool ParticleSystem_Emitter_Exists(int index, int emitter);
void ParticleSystem_Emitter_Clear(int index, int emitter);
void ParticleSystem_Emitter_Destroy(int index, int emitter);
void ParticleSystem_Emitter_DestroyAll(int index);
void ParticleSystem_Emitter_Region(int index, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                                   int distribution);
void ParticleSystem_Emitter_Burst(int index, int emitter, int type, int number);
void ParticleSystem_Emitter_Stream(int index, int emitter, int type, int number);

void ParticleSystem_Update(int index);
// Every system whose automatic update is on, in index order (once a step).
void ParticleSystem_UpdateAll();

// A value in [min, max] by the distribution (linear, gaussian, inverse gaussian).
float MyRandom(float min, float max, int distribution);

// Direction (degrees, [0, 360)) and length of a vector in screen axes.
void Vector_To_Direction(double vx, double vy, float* direction, float* speed);
// The speed and direction particle i of a system has now.
void ParticleSystem_Heading(const RParticleSystem& s, int i, float* direction, float* speed);
void Direction_To_Vector(float direction, float speed, double* vx, double* vy);

// Empties the type and system tables (start-up and game restart).
void INITIALIZE_Particle_Main();
// Frees every system, type and the shape textures (shutdown).
void FINALIZE_Particle_Main();
