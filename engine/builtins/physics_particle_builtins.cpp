// physics_particle_builtins.cpp -- the soft-particle built-ins of the
// physics world: particles and groups made, deleted, flagged, read into
// buffers and drawn. Each needs the room's world and reports its own name
// without one.
#include <cstdio>
#include <vector>

#include "engine/builtins/physics_builtins.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_list.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/soft_particles.h"
#include "engine/sprite/sprite_table.h"

namespace {

// The world's particles, or null after the report "<name>() The current
// room does not have a physics world representation".
CSoftParticles* Particles(const char* name) {
  // Both a missing world and a world without particles end in the same report, so a null return
  // means the error is already shown and the caller only has to stop. The lookup runs on every
  // call and nothing is cached, so a built-in always acts on the world that is current at that
  // moment.
  CPhysicsWorld* w = Physics_CurrentWorld();
  if (w && w->m_pParticles) return w->m_pParticles;
  char text[256];
  std::snprintf(text, sizeof text, "%s() The current room does not have a physics world representation", name);
  Error_Show_Action(text, false);
  return nullptr;
}

// Returns null after reporting, so callers just skip their read. They call it after the particle
// lookup, which means a script with neither a world nor a valid buffer sees only the world error.
IBuffer* BufferOrReport(RValue* args, int index) {
  IBuffer* b = GetIBuffer(QXGetInt32(args, index));
  if (!b) Error_Show_Action("Illegal Buffer Index", false);
  return b;
}

// Shorthands for reading argument i as float, signed or unsigned 32-bit. They take no argument
// count, so the index must lie within the count given in the function's row in kRows.
float F(RValue* args, int i) { return QXGetFloat(args, i); }
int32_t I(RValue* args, int i) { return QXGetInt32(args, i); }
uint32_t U(RValue* args, int i) { return QXGetUint32(args, i); }

// Declares p and returns from the enclosing function when there is none, so it fits only void
// functions, once in each, before the first use of p. It ends in its own semicolon, which is why
// the uses have none.
#define PARTICLES(name)                   \
  CSoftParticles* p = Particles(name);    \
  if (!p) return;

// As PARTICLES, for built-ins that answer a value. It needs a parameter called result and sets it
// to -1 before the lookup, so the early return still leaves the script a defined answer.
#define PARTICLES_RESULT(name)            \
  RValue_SetReal(&result, -1);            \
  CSoftParticles* p = Particles(name);    \
  if (!p) return;

// The real arguments go on as the script gave them, with no world scale applied here. Argument 5
// is read as signed and then cast, which keeps all 32 bits: -1 arrives as 4294967295. The -1 set
// by the macro is replaced by whatever CreateParticle returns.
void F_ParticleCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES_RESULT("physics_particle_create")
  RValue_SetReal(&result, p->CreateParticle(U(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                            static_cast<uint32_t>(I(args, 5)), F(args, 6), I(args, 7)));
}

// The index is passed on as it is, so dealing with an index that matches no particle is left to
// CSoftParticles.
void F_ParticleDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_delete")
  p->DeleteParticle(I(args, 0));
}

void F_ParticleDeleteRegionCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_delete_region_circle")
  p->DeleteParticleCircleRegion(F(args, 0), F(args, 1), F(args, 2));
}

void F_ParticleDeleteRegionBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_delete_region_box")
  p->DeleteParticleBoxRegion(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}

// The polygon comes in as a list id, not as separate arguments, and the list is flattened into x,
// y pairs for the particle system.
void F_ParticleDeleteRegionPoly(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_delete_region_poly")
  CDS_List* list = F_DsListGetCDS(I(args, 0));  // reports a missing list
  if (!list) return;
  std::vector<float> values;
  // GetValue returning null is what ends the loop, so the list's size is never asked for. Each
  // entry is read as a real and narrowed to float.
  for (int i = 0; RValue* v = list->GetValue(i); ++i) values.push_back(static_cast<float>(QXGetReal(v, 0)));
  // The count passed is in points, not floats. A list of 8 values gives 4 points; one of 7 gives
  // 3, and the odd last value is ignored. Fewer than 2 values make no point, so nothing is
  // deleted.
  if (values.size() >= 2) p->DeleteParticlePolyRegion(values.data(), static_cast<int>(values.size() / 2));
}

void F_ParticleSetFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_flags")
  p->SetParticleFlags(I(args, 0), U(args, 1));
}

void F_ParticleSetCategoryFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_category_flags")
  p->SetParticleCategoryFlags(I(args, 0), U(args, 1));
}

void F_ParticleDraw(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_draw")
  const int sprite = I(args, 2);
  // An unknown sprite draws nothing and reports nothing. The test must stay before Sprite_Data,
  // which is asked only for sprites that exist.
  if (!Sprite_Exists(sprite)) return;
  p->DrawParticles(U(args, 0), I(args, 1), Sprite_Data(sprite), I(args, 3));
}

void F_ParticleDrawExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_draw_ext")
  const int sprite = I(args, 2);
  // Same silent skip as in F_ParticleDraw.
  if (!Sprite_Exists(sprite)) return;
  // Argument 6 is the only one converted here, by kPhysicsDegToRad. Argument 7 is read as signed
  // and cast to unsigned with its bits kept, as in F_ParticleCreate.
  p->DrawParticlesExt(U(args, 0), I(args, 1), Sprite_Data(sprite), I(args, 3), F(args, 4), F(args, 5),
                      F(args, 6) * kPhysicsDegToRad, static_cast<uint32_t>(I(args, 7)), F(args, 8));
}

void F_ParticleCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  PARTICLES_RESULT("physics_particle_count")
  RValue_SetReal(&result, p->Count());
}

// The particle data goes into the buffer, not into the result, which stays at the macro's -1
// whether or not the read took place. The other two data readers answer the same way.
void F_ParticleGetData(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES_RESULT("physics_particle_get_data")
  if (IBuffer* b = BufferOrReport(args, 0)) p->GetParticleData(b, U(args, 1));
}

// The particle index comes first here, so the buffer is argument 1 and the flags argument 2, one
// place later than in F_ParticleGetData.
void F_ParticleGetDataParticle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES_RESULT("physics_particle_get_data_particle")
  if (IBuffer* b = BufferOrReport(args, 1)) p->GetParticleDataParticle(I(args, 0), b, U(args, 2));
}

// Starts a group that the shape and point calls then describe and F_ParticleGroupEnd finishes. No
// handle passes between these calls: the unfinished group is kept by the CSoftParticles object,
// and each call looks up the current world again, so the whole sequence has to run against one
// world.
void F_ParticleGroupBegin(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_group_begin")
  p->BeginParticleGroup(U(args, 0), U(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                        F(args, 7), static_cast<uint32_t>(I(args, 8)), F(args, 9), F(args, 10), I(args, 11));
}

void F_ParticleGroupCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_group_circle")
  p->ParticleGroupCircle(F(args, 0));
}

void F_ParticleGroupBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_group_box")
  p->ParticleGroupBox(F(args, 0), F(args, 1));
}

// Takes nothing from args, since the points come one at a time through F_ParticleGroupAddPoint.
void F_ParticleGroupPolygon(RValue&, CInstance*, CInstance*, int, RValue*) {
  PARTICLES("physics_particle_group_polygon")
  p->ParticleGroupPoly();
}

void F_ParticleGroupAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_group_add_point")
  p->ParticleGroupAddPoint(F(args, 0), F(args, 1));
}

// Closes the group opened by F_ParticleGroupBegin and answers its id, the number the join, delete,
// count, data and getter built-ins take.
void F_ParticleGroupEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
  PARTICLES_RESULT("physics_particle_group_end")
  const int group = p->EndParticleGroup();
  // A negative id means no group was made. It is reported and still returned below, so a script
  // can test the answer for being below 0.
  if (group < 0)
    Error_Show_Action("physics_particle_group_end() The group needs a circle, or a polygon of at least 3 points "
                      "with an area",
                      false);
  RValue_SetReal(&result, group);
}

void F_ParticleGroupJoin(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_group_join")
  p->JoinParticleGroups(I(args, 0), I(args, 1));
}

void F_ParticleGroupDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_group_delete")
  p->DeleteParticleGroup(I(args, 0));
}

void F_ParticleGroupCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES_RESULT("physics_particle_group_count")
  RValue_SetReal(&result, p->GetParticleGroupCount(I(args, 0)));
}

// Takes the group id first and the buffer second, like the single-particle reader.
void F_ParticleGroupGetData(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES_RESULT("physics_particle_group_get_data")
  if (IBuffer* b = BufferOrReport(args, 1)) p->GetParticleDataGroup(I(args, 0), b, U(args, 2));
}

// The group getters: one argument, the value.
template <float (CSoftParticles::*Get)(int) const, const char* Name>
void F_ParticleGroupValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Get is fixed at compile time, so each instantiation is an ordinary function with the same
  // signature as the hand-written built-ins and can sit in kRows. Name is used only for the report
  // when there is no world.
  PARTICLES_RESULT(Name)
  RValue_SetReal(&result, (p->*Get)(I(args, 0)));
}
// A string literal cannot be a template argument, but a named array with static storage can, hence
// these constants. Each must match the name in its row, otherwise the missing-world report names
// the wrong function.
constexpr char kMass[] = "physics_particle_group_get_mass";
constexpr char kInertia[] = "physics_particle_group_get_inertia";
constexpr char kCentreX[] = "physics_particle_group_get_centre_x";
constexpr char kCentreY[] = "physics_particle_group_get_centre_y";
constexpr char kVelX[] = "physics_particle_group_get_vel_x";
constexpr char kVelY[] = "physics_particle_group_get_vel_y";
constexpr char kAngVel[] = "physics_particle_group_get_ang_vel";
constexpr char kX[] = "physics_particle_group_get_x";
constexpr char kY[] = "physics_particle_group_get_y";
constexpr char kAngle[] = "physics_particle_group_get_angle";

void F_ParticleSetGroupFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_group_flags")
  p->SetParticleGroupFlags(I(args, 0), U(args, 1));
}

void F_ParticleGetGroupFlags(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES_RESULT("physics_particle_get_group_flags")
  RValue_SetReal(&result, p->GetParticleGroupFlags(I(args, 0)));
}

// The world-wide getters from here on read the fields directly, and the setters below write the
// same fields. Only the radius is converted on the way.
void F_ParticleGetMaxCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  PARTICLES_RESULT("physics_particle_get_max_count")
  RValue_SetReal(&result, p->m_maxCount);
}
void F_ParticleGetRadius(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The radius is stored multiplied by the world's m_scale, so it is divided out again here. With
  // a scale of 0.1, a radius set as 5 is stored as 0.5 and read back as 5. The world pointer needs
  // no test, because the macro has just found the particles through it.
  PARTICLES_RESULT("physics_particle_get_radius")
  RValue_SetReal(&result, p->m_radius / Physics_CurrentWorld()->m_scale);
}
void F_ParticleGetDensity(RValue& result, CInstance*, CInstance*, int, RValue*) {
  PARTICLES_RESULT("physics_particle_get_density")
  RValue_SetReal(&result, p->m_density);
}
void F_ParticleGetDamping(RValue& result, CInstance*, CInstance*, int, RValue*) {
  PARTICLES_RESULT("physics_particle_get_damping")
  RValue_SetReal(&result, p->m_damping);
}
void F_ParticleGetGravityScale(RValue& result, CInstance*, CInstance*, int, RValue*) {
  PARTICLES_RESULT("physics_particle_get_gravity_scale")
  RValue_SetReal(&result, p->m_gravityScale);
}

// The world-wide setters refuse values the particle step could not use.
bool Usable(float v, bool positive, const char* name) {
  // The sign test alone would let infinity through, so finiteness is checked as well. With
  // positive set, 0 is refused; without it, 0 passes and only values below 0 are refused. A
  // refusal is reported under the caller's name, and the caller then leaves the old value in
  // place.
  if (Physics_Finite({v}) && (positive ? v > 0 : v >= 0)) return true;
  char text[256];
  std::snprintf(text, sizeof text, "%s() The value must be a finite number%s", name,
                positive ? " above 0" : " not below 0");
  Error_Show_Action(text, false);
  return false;
}

void F_ParticleSetMaxCount(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_max_count")
  const int32_t count = I(args, 0);
  // The cast to float serves only the test, and the exact integer is what gets stored. A count of
  // 0 is accepted and -1 refused. Only the limit changes here; existing particles are not touched.
  if (Usable(static_cast<float>(count), false, "physics_particle_set_max_count")) p->m_maxCount = count;
}
void F_ParticleSetRadius(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_radius")
  const float r = F(args, 0) * Physics_CurrentWorld()->m_scale;
  // The check is made on the scaled value, the one that is stored, so a radius that overflows or
  // shrinks to 0 through the scaling is refused too.
  if (Usable(r, true, "physics_particle_set_radius")) p->m_radius = r;
}
// Density must be above 0, while damping below may also be exactly 0.
void F_ParticleSetDensity(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_density")
  if (Usable(F(args, 0), true, "physics_particle_set_density")) p->m_density = F(args, 0);
}
void F_ParticleSetDamping(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_damping")
  if (Usable(F(args, 0), false, "physics_particle_set_damping")) p->m_damping = F(args, 0);
}
// Negative values and 0 are allowed here, so Usable does not fit and only finiteness is tested. A
// value that is not finite is dropped without a report, unlike in the other setters.
void F_ParticleSetGravityScale(RValue&, CInstance*, CInstance*, int, RValue* args) {
  PARTICLES("physics_particle_set_gravity_scale")
  if (Physics_Finite({F(args, 0)})) p->m_gravityScale = F(args, 0);
}

}  // namespace

// Adds the particle rows to the function table. A built-in that has no row here is not registered
// by this function, however complete its code is.
void InitPhysicsParticleFunctions() {
  // Each row pairs the script name with its handler and argument count. The handlers ignore the
  // count they are passed and read fixed indices, so the number must cover the highest index used:
  // F_ParticleCreate reads 0 to 7 and has 8. The name is repeated in the handler for its reports,
  // so a rename has to change both. Adding or removing a row also changes the totals stated in
  // physics_builtins.h.
  static const FunctionRow kRows[] = {
      {"physics_particle_create", F_ParticleCreate, 8, true},
      {"physics_particle_delete", F_ParticleDelete, 1, true},
      {"physics_particle_delete_region_circle", F_ParticleDeleteRegionCircle, 3, false},
      {"physics_particle_delete_region_box", F_ParticleDeleteRegionBox, 4, false},
      {"physics_particle_delete_region_poly", F_ParticleDeleteRegionPoly, 1, false},
      {"physics_particle_set_flags", F_ParticleSetFlags, 2, false},
      {"physics_particle_set_category_flags", F_ParticleSetCategoryFlags, 2, false},
      {"physics_particle_draw", F_ParticleDraw, 4, true},
      {"physics_particle_draw_ext", F_ParticleDrawExt, 9, true},
      {"physics_particle_count", F_ParticleCount, 0, true},
      {"physics_particle_get_data", F_ParticleGetData, 2, true},
      {"physics_particle_get_data_particle", F_ParticleGetDataParticle, 3, true},
      {"physics_particle_group_begin", F_ParticleGroupBegin, 12, true},
      {"physics_particle_group_circle", F_ParticleGroupCircle, 2, true},
      {"physics_particle_group_box", F_ParticleGroupBox, 3, true},
      {"physics_particle_group_polygon", F_ParticleGroupPolygon, 1, true},
      {"physics_particle_group_add_point", F_ParticleGroupAddPoint, 3, true},
      {"physics_particle_group_end", F_ParticleGroupEnd, 0, true},
      {"physics_particle_group_join", F_ParticleGroupJoin, 2, true},
      {"physics_particle_group_delete", F_ParticleGroupDelete, 1, true},
      {"physics_particle_group_count", F_ParticleGroupCount, 1, true},
      {"physics_particle_group_get_data", F_ParticleGroupGetData, 3, true},
      {"physics_particle_group_get_mass", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupMass, kMass>, 1, false},
      {"physics_particle_group_get_inertia",
       F_ParticleGroupValue<&CSoftParticles::GetParticleGroupInertia, kInertia>, 1, false},
      {"physics_particle_group_get_centre_x",
       F_ParticleGroupValue<&CSoftParticles::GetParticleGroupCentreX, kCentreX>, 1, false},
      {"physics_particle_group_get_centre_y",
       F_ParticleGroupValue<&CSoftParticles::GetParticleGroupCentreY, kCentreY>, 1, false},
      {"physics_particle_group_get_vel_x", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupVelocityX, kVelX>,
       1, false},
      {"physics_particle_group_get_vel_y", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupVelocityY, kVelY>,
       1, false},
      {"physics_particle_group_get_ang_vel", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupOmega, kAngVel>,
       1, false},
      {"physics_particle_group_get_x", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupX, kX>, 1, false},
      {"physics_particle_group_get_y", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupY, kY>, 1, false},
      {"physics_particle_group_get_angle", F_ParticleGroupValue<&CSoftParticles::GetParticleGroupAngle, kAngle>, 1,
       false},
      {"physics_particle_set_group_flags", F_ParticleSetGroupFlags, 2, false},
      {"physics_particle_get_group_flags", F_ParticleGetGroupFlags, 1, false},
      {"physics_particle_get_max_count", F_ParticleGetMaxCount, 0, false},
      {"physics_particle_get_radius", F_ParticleGetRadius, 0, false},
      {"physics_particle_get_density", F_ParticleGetDensity, 0, false},
      {"physics_particle_get_damping", F_ParticleGetDamping, 0, false},
      {"physics_particle_get_gravity_scale", F_ParticleGetGravityScale, 0, false},
      {"physics_particle_set_max_count", F_ParticleSetMaxCount, 1, false},
      {"physics_particle_set_radius", F_ParticleSetRadius, 1, false},
      {"physics_particle_set_density", F_ParticleSetDensity, 1, false},
      {"physics_particle_set_damping", F_ParticleSetDamping, 1, false},
      {"physics_particle_set_gravity_scale", F_ParticleSetGravityScale, 1, false},
  };
  // The table is static, so the rows remain valid after this function returns.
  Function_AddRows(kRows);
}
