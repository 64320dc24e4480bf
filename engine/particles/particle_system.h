// particle_system.h -- particle systems, their emitters and live particles:
// creation by scripts, bursts and streams over regions, step and death
// spawns, and the per-step update (life, motion, shape, streams).
#pragma once

#include <cstdint>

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
  int32_t particleSlots;
  RParticle* particles;  // live particles first, oldest first
  int32_t particleCount;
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
void Direction_To_Vector(float direction, float speed, double* vx, double* vy);

// Empties the type and system tables (start-up and game restart).
void INITIALIZE_Particle_Main();
// Frees every system, type and the shape textures (shutdown).
void FINALIZE_Particle_Main();
