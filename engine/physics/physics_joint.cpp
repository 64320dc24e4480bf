// physics_joint.cpp -- joints between the bodies of two instances: the
// program-wide table of joint wrappers by id, the nine creators (the rope is
// a library distance joint with a free minimum), motors and the value table
// that scripts read and write by kind number.
#include <cmath>
#include <cstdio>

#include "engine/core/error.h"
#include "engine/physics/physics_world.h"

// Creates, finds, tunes and removes joints that scripts know by a number. A creator checks bodies
// and values, wakes the bodies, fills a Box2D definition and passes it to CreateJoint, which links
// three things: the table leads from id to wrapper, the wrapper to the library joint, and the
// joint's user data back to the wrapper. A refused creator returns -1 and makes nothing. GetValue
// and SetValue switch on a value number and then on m_kind, which also decides what the library
// joint may be cast to. Spring settings are kept in the wrapper and reach the library through
// ApplySpring.
int CPhysicsJointFactory::ms_LastJointID = 0;

namespace {

std::map<int, CPhysicsJoint*>& Joints() {
  // One table for all worlds, so an id is unique across them. Being a local static it is built on
  // first use and does not depend on the order in which globals are initialised.
  static std::map<int, CPhysicsJoint*> table;
  return table;
}

// Reports and yields the creators' failure value, so that a check can refuse in a single return
// statement.
int Refuse(const char* text) {
  Error_Show_Action(text, false);
  return -1;
}

bool RefuseValue(const char* text) {
  Error_Show_Action(text, false);
  return false;
}

bool IsMotorKind(int kind) { return kind == kJointRevolute || kind == kJointPrismatic || kind == kJointWheel; }

// The solver skips sleeping bodies, so a new motor setting would show no effect until something
// else woke them.
void WakeBodies(b2Joint* j) {
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
}

// The inverse time step the reaction and motor values are read with.
float InverseStep(const CPhysicsWorld* world) {
  // Gives 0 without a world or with a speed that is not positive, which avoids the division; the
  // library multiplies its impulses by this factor, so forces and torques then read as 0.
  return world && world->m_updateSpeed > 0 ? 1.0f / static_cast<float>(world->m_updateSpeed) : 0.0f;
}

}  // namespace

// ---- the table

CPhysicsJoint* CPhysicsJointFactory::CreateJoint(CPhysicsWorld* world, const b2JointDef& def, int kind) {
  // Must run outside a world step, since Box2D creates no joints while its world is locked.
  b2Joint* joint = world->m_pWorld->CreateJoint(&def);
  auto* w = new CPhysicsJoint();
  w->m_pWorld = world;
  w->m_pJoint = joint;
  // The first id is 1, so an id handed out here differs from the -1 of a refusal.
  w->m_id = ++ms_LastJointID;
  w->m_kind = kind;
  joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(w);
  Joints()[w->m_id] = w;
  return w;
}

// The world argument is not used: the wrapper knows its own. Gear joints hold pointers to the two
// joints they couple, so they have to go while this joint still exists. An unknown id gives false
// and changes nothing.
bool CPhysicsJointFactory::DestroyJoint(CPhysicsWorld*, unsigned id) {
  auto it = Joints().find(static_cast<int>(id));
  if (it == Joints().end()) return false;
  CPhysicsJoint* w = it->second;
  // The joint goes in the world that made it; gear joints over it first.
  w->m_pWorld->DestroyGearsUsing(w->m_pJoint);
  Joints().erase(static_cast<int>(id));
  // The library's destruction listener is told only of joints that vanish along with a body, not
  // of ones destroyed by this call, so the wrapper is deleted here by hand, last, because the
  // lines before still read it.
  w->m_pWorld->m_pWorld->DestroyJoint(w->m_pJoint);
  delete w;
  return true;
}

CPhysicsJoint* CPhysicsJointFactory::FindJoint(unsigned id) {
  auto it = Joints().find(static_cast<int>(id));
  return it == Joints().end() ? nullptr : it->second;
}

// Goes from a library joint back to its wrapper. The wrapper counts only if the table holds the
// same pointer under its id; a joint with empty user data gives null.
CPhysicsJoint* CPhysicsJointFactory::FindJoint(b2Joint* joint) {
  if (!joint) return nullptr;
  auto* w = reinterpret_cast<CPhysicsJoint*>(joint->GetUserData().pointer);
  if (!w) return nullptr;
  auto it = Joints().find(w->m_id);
  return it != Joints().end() && it->second == w ? w : nullptr;
}

// Drops the wrapper without destroying the library joint, for joints whose end is handled
// elsewhere. The joint must still be readable, as its user data is cleared here so that a later
// lookup finds null instead of the deleted wrapper. Calling it for a joint without a wrapper does
// nothing.
void CPhysicsJointFactory::Forget(b2Joint* joint) {
  CPhysicsJoint* w = FindJoint(joint);
  if (!w) return;
  Joints().erase(w->m_id);
  joint->GetUserData().pointer = 0;
  delete w;
}

void CPhysicsJointFactory::Clear() {
  // Frees the wrappers but not the library joints, which belong to their worlds. The id counter
  // runs on, so earlier ids are not given to new joints.
  for (auto& [id, w] : Joints()) delete w;
  Joints().clear();
}

// ---- creators

void CPhysicsWorld::Wake(CPhysicsObject* a, CPhysicsObject* b) {
  // Box2D does not wake bodies when a joint is created, so without this a joint between two
  // sleeping bodies would not act at once. Both arguments are dereferenced, hence the creators
  // call Joinable first.
  a->m_pBody->SetAwake(true);
  b->m_pBody->SetAwake(true);
}

namespace {

// The checks every creator shares: two bodies of this world, not one body
// twice.
bool Joinable(const CPhysicsWorld* world, const CPhysicsObject* a, const CPhysicsObject* b) {
  // The null tests come first so that the later ones can read the bodies. Box2D joints cannot span
  // two worlds, and the library asserts that the two bodies differ.
  if (!a || !b || !a->m_pBody || !b->m_pBody || a->m_pWorld != world || b->m_pWorld != world) {
    Refuse("The joint's instances do not have bodies in the current physics world");
    return false;
  }
  if (a->m_pBody == b->m_pBody) {
    Refuse("A joint cannot join a physics body to itself");
    return false;
  }
  return true;
}

// The creator's values, each named in the report of the first one refused.
struct Values {
  const char* caller;
  float scale;
  bool ok = true;
  // A length or position in pixels.
  Values& Length(const char* what, float pixels) {
    // Once ok is false the && skips the check itself, so a chain of calls reports one bad value at
    // most. The caller reads ok at the end of the chain.
    ok = ok && Physics_CheckLength(caller, what, pixels, scale);
    return *this;
  }
  // A length in pixels that cannot be negative.
  Values& Extent(const char* what, float pixels) { return Range(what, pixels, 0, kPhysicsMaxLength / scale); }
  Values& Range(const char* what, float v, float low, float high) {
    ok = ok && Physics_CheckRange(caller, what, v, low, high);
    return *this;
  }
  Values& Angle(const char* what, float v) { return Range(what, v, -kPhysicsMaxAngle, kPhysicsMaxAngle); }
  Values& Point(const char* what, float x, float y) {
    // The label is a local buffer that is rewritten between the two checks, so a check may use it
    // only until it returns. Longer labels are cut to fit.
    char name[64];
    std::snprintf(name, sizeof name, "%s x", what);
    Length(name, x);
    std::snprintf(name, sizeof name, "%s y", what);
    return Length(name, y);
  }
};

// The library asserts lower <= upper for every limit.
int RefuseLimits(const char* caller, float lower, float upper) {
  Physics_Refuse(caller, "the lower limit %g must not be above the upper limit %g (lower <= upper)", double(lower),
                 double(upper));
  return -1;
}

bool AxisUsable(const char* caller, float x, float y) {
  if (!Physics_CheckRange(caller, "axis x", x, -kPhysicsMaxLength, kPhysicsMaxLength) ||
      !Physics_CheckRange(caller, "axis y", y, -kPhysicsMaxLength, kPhysicsMaxLength))
    return false;
  // Compares the squared length, so no square root is needed. b2_epsilon is about 1.2e-7: an axis
  // of (0.001, 0) gives 1e-6 and passes, (0.0001, 0) gives 1e-8 and is refused.
  if (x * x + y * y > b2_epsilon) return true;
  Physics_Refuse(caller, "%s", "the joint's axis must not be zero");
  return false;
}

constexpr float kMotor = kPhysicsMaxForce;

}  // namespace

int CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                       bool collide) {
  if (!Joinable(this, a, b)) return -1;
  if (!Values{"physics_joint_distance_create", m_scale}.Point("anchor 1", ax, ay).Point("anchor 2", bx, by).ok)
    return -1;
  Wake(a, b);
  b2DistanceJointDef def;
  // Initialize takes world anchors in metres and makes their present distance the rest length, the
  // minimum and the maximum: anchors 100 pixels apart at a scale of 0.1 are held 10 metres apart.
  // With zero stiffness this is a rigid rod; a spring can be added later by setting value 18.
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(ax * m_scale, ay * m_scale), b2Vec2(bx * m_scale, by * m_scale));
  def.collideConnected = collide;
  def.stiffness = 0;
  def.damping = 0;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointDistance)->m_id;
}

int CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                                   float maxLength, bool collide) {
  if (!Joinable(this, a, b)) return -1;
  Values v{"physics_joint_rope_create", m_scale};
  if (!v.Point("anchor 1", ax, ay).Point("anchor 2", bx, by).Extent("maximum length", maxLength).ok) return -1;
  Wake(a, b);
  b2DistanceJointDef def;
  def.bodyA = a->m_pBody;
  def.bodyB = b->m_pBody;
  // The definition is filled by hand because Initialize would fix the length at the anchors'
  // present distance. The anchors therefore have to be brought into each body's own frame here.
  def.localAnchorA = a->m_pBody->GetLocalPoint(b2Vec2(ax * m_scale, ay * m_scale));
  def.localAnchorB = b->m_pBody->GetLocalPoint(b2Vec2(bx * m_scale, by * m_scale));
  def.maxLength = maxLength * m_scale;
  def.length = def.maxLength;
  // With a minimum of 0 and no stiffness the bodies move freely until the distance reaches the
  // maximum, which is what makes the joint behave as a rope. A maximum of 200 pixels at a scale of
  // 0.1 is 20 metres.
  def.minLength = 0;
  def.stiffness = 0;
  def.damping = 0;
  def.collideConnected = collide;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointRope)->m_id;
}

int CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower,
                                       float upper, bool enableLimit, float maxMotorTorque, float motorSpeed,
                                       bool enableMotor, bool collide) {
  if (!Joinable(this, a, b)) return -1;
  constexpr const char* kName = "physics_joint_revolute_create";
  Values v{kName, m_scale};
  if (!v.Point("anchor", x, y)
           .Angle("lower angle (radians)", lower)
           .Angle("upper angle (radians)", upper)
           .Range("maximum motor torque", maxMotorTorque, 0, kMotor)
           .Range("motor speed", motorSpeed, -kPhysicsMaxSpeed, kPhysicsMaxSpeed)
           .ok)
    return -1;
  // The limits are taken as given: the library checks their order only
  // when they are set on a joint that exists.
  Wake(a, b);
  b2RevoluteJointDef def;
  // Initialize also stores the bodies' present angle difference as the reference, so the joint
  // angle is 0 in the pose at creation and the limits count from there.
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale));
  // Radians here, while SetValue takes the same limits in degrees under 19 and 20.
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.enableLimit = enableLimit;
  def.maxMotorTorque = maxMotorTorque;
  def.motorSpeed = motorSpeed;
  def.enableMotor = enableMotor;
  def.collideConnected = collide;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointRevolute)->m_id;
}

int CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                        float axisY, float lower, float upper, bool enableLimit, float maxMotorForce,
                                        float motorSpeed, bool enableMotor, bool collide) {
  constexpr const char* kName = "physics_joint_prismatic_create";
  if (!Joinable(this, a, b)) return -1;
  Values v{kName, m_scale};
  if (!v.Point("anchor", x, y)
           .Length("lower translation", lower)
           .Length("upper translation", upper)
           .Range("maximum motor force", maxMotorForce, 0, kMotor)
           .Range("motor speed", motorSpeed, -kPhysicsMaxSpeed, kPhysicsMaxSpeed)
           .ok)
    return -1;
  if (!AxisUsable(kName, axisX, axisY)) return -1;
  // Compared in pixels, before scaling; the order is the same in metres as long as the scale is
  // positive.
  if (lower > upper) return RefuseLimits(kName, lower, upper);
  Wake(a, b);
  b2PrismaticJointDef def;
  // The axis is a direction and is not scaled, unlike the anchor and the translations: limits of
  // -50 and 50 pixels at a scale of 0.1 become -5 and 5 metres. Motor force and speed are also
  // passed on unscaled.
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale), b2Vec2(axisX, axisY));
  def.lowerTranslation = lower * m_scale;
  def.upperTranslation = upper * m_scale;
  def.enableLimit = enableLimit;
  def.maxMotorForce = maxMotorForce;
  def.motorSpeed = motorSpeed;
  def.enableMotor = enableMotor;
  def.collideConnected = collide;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointPrismatic)->m_id;
}

int CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gax, float gay, float gbx,
                                     float gby, float lax, float lay, float lbx, float lby, float ratio,
                                     bool collide) {
  constexpr const char* kName = "physics_joint_pulley_create";
  if (!Joinable(this, a, b)) return -1;
  // The local anchors are taken as metres already.
  Values v{kName, m_scale};
  if (!v.Point("ground anchor 1", gax, gay)
           .Point("ground anchor 2", gbx, gby)
           .Range("local anchor 1 x (metres)", lax, -kPhysicsMaxLength, kPhysicsMaxLength)
           .Range("local anchor 1 y (metres)", lay, -kPhysicsMaxLength, kPhysicsMaxLength)
           .Range("local anchor 2 x (metres)", lbx, -kPhysicsMaxLength, kPhysicsMaxLength)
           .Range("local anchor 2 y (metres)", lby, -kPhysicsMaxLength, kPhysicsMaxLength)
           .Range("ratio", ratio, -kPhysicsMaxRatio, kPhysicsMaxRatio)
           .ok)
    return -1;
  // The range check above lets zero and negative ratios through, so they are stopped here; the
  // library asserts a ratio above b2_epsilon. Written as a negation so that NaN is refused too.
  if (!(ratio > b2_epsilon)) {
    Physics_Refuse(kName, "ratio %g must be above 0", double(ratio));
    return -1;
  }
  // Initialize wants world anchors, so the local ones are converted with the bodies' present
  // poses. It then measures both rope lengths, and the joint keeps length A + ratio * length B
  // constant: with lengths 3 and 4 and ratio 2 the sum is 11, so when B shortens to 3, A can reach
  // 5.
  const b2Vec2 anchorA = a->m_pBody->GetWorldPoint(b2Vec2(lax, lay));
  const b2Vec2 anchorB = b->m_pBody->GetWorldPoint(b2Vec2(lbx, lby));
  Wake(a, b);
  b2PulleyJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(gax * m_scale, gay * m_scale), b2Vec2(gbx * m_scale, gby * m_scale),
                 anchorA, anchorB, ratio);
  def.collideConnected = collide;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointPulley)->m_id;
}

int CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                    float axisY, bool enableMotor, float maxMotorTorque, float motorSpeed,
                                    float frequency, float dampingRatio, bool collide) {
  constexpr const char* kName = "physics_joint_wheel_create";
  if (!Joinable(this, a, b)) return -1;
  Values v{kName, m_scale};
  if (!v.Point("anchor", x, y)
           .Range("maximum motor torque", maxMotorTorque, 0, kMotor)
           .Range("motor speed", motorSpeed, -kPhysicsMaxSpeed, kPhysicsMaxSpeed)
           .Range("frequency", frequency, 0, kPhysicsMaxSpring)
           .Range("damping ratio", dampingRatio, 0, kPhysicsMaxSpring)
           .ok)
    return -1;
  if (!AxisUsable(kName, axisX, axisY)) return -1;
  Wake(a, b);
  b2WheelJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale), b2Vec2(axisX, axisY));
  def.enableMotor = enableMotor;
  def.maxMotorTorque = maxMotorTorque;
  def.motorSpeed = motorSpeed;
  def.collideConnected = collide;
  CPhysicsJoint* w = CPhysicsJointFactory::CreateJoint(this, def, kJointWheel);
  // The spring is set after creation because ApplySpring works on the existing joint and the
  // masses of its bodies. With a frequency of 0 there is no spring, and nothing pulls the wheel
  // back along the axis.
  w->m_frequency = frequency;
  w->m_dampingRatio = dampingRatio;
  w->ApplySpring();
  return w->m_id;
}

int CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                                   float frequency, float dampingRatio, bool collide) {
  if (!Joinable(this, a, b)) return -1;
  Values v{"physics_joint_weld_create", m_scale};
  if (!v.Point("anchor", x, y)
           .Angle("reference angle", referenceAngle)
           .Range("frequency", frequency, 0, kPhysicsMaxSpring)
           .Range("damping ratio", dampingRatio, 0, kPhysicsMaxSpring)
           .ok)
    return -1;
  Wake(a, b);
  b2WeldJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale));
  // Must follow Initialize, which stores the bodies' present angle difference in the same field.
  // The script's angle is in degrees and turns the opposite way to the library's: 90 becomes about
  // -1.57 radians.
  def.referenceAngle = referenceAngle * -kPhysicsDegToRad;
  def.collideConnected = collide;
  CPhysicsJoint* w = CPhysicsJointFactory::CreateJoint(this, def, kJointWeld);
  w->m_frequency = frequency;
  w->m_dampingRatio = dampingRatio;
  w->ApplySpring();
  return w->m_id;
}

int CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                       float maxTorque, bool collide) {
  if (!Joinable(this, a, b)) return -1;
  Values v{"physics_joint_friction_create", m_scale};
  if (!v.Point("anchor", x, y).Range("maximum force", maxForce, 0, kMotor).Range("maximum torque", maxTorque, 0, kMotor).ok)
    return -1;
  Wake(a, b);
  b2FrictionJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * m_scale, y * m_scale));
  // These two caps are all the resistance the joint has: it opposes relative motion up to this
  // force and relative rotation up to this torque, so two zeros have no effect.
  def.maxForce = maxForce;
  def.maxTorque = maxTorque;
  def.collideConnected = collide;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointFriction)->m_id;
}

int CPhysicsWorld::CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* j1, CPhysicsJoint* j2,
                                   float ratio) {
  // Missing joints, joints of another world and joints of other kinds return -1 with no report;
  // the later checks do report. Box2D gears accept revolute and prismatic joints only.
  if (!j1 || !j2) return -1;
  auto gearable = [this](const CPhysicsJoint* j) {
    return j->m_pWorld == this && (j->m_kind == kJointRevolute || j->m_kind == kJointPrismatic);
  };
  if (!gearable(j1) || !gearable(j2)) return -1;
  if (!Joinable(this, a, b)) return -1;
  if (!Physics_CheckRange("physics_joint_gear_create", "ratio", ratio, -kPhysicsMaxRatio, kPhysicsMaxRatio))
    return -1;
  // The library gears the second body of each joint, which must move; the
  // two instances must be those bodies (its joint lists depend on it).
  if (j1->m_pJoint->GetBodyB() != a->m_pBody || j2->m_pJoint->GetBodyB() != b->m_pBody ||
      a->m_pBody->GetType() != b2_dynamicBody || b->m_pBody->GetType() != b2_dynamicBody)
    return Refuse("A gear joint's instances must be the dynamic second bodies of its two joints");
  Wake(a, b);
  b2GearJointDef def;
  def.bodyA = a->m_pBody;
  def.bodyB = b->m_pBody;
  // The library keeps these pointers for the gear's whole life, which is why DestroyJoint removes
  // gears first. The gear holds coordinate 1 + ratio * coordinate 2 constant: with ratio 2, a
  // second joint that advances by 1 moves the first back by 2. Unlike a pulley's, this ratio may
  // be negative.
  def.joint1 = j1->m_pJoint;
  def.joint2 = j2->m_pJoint;
  def.ratio = ratio;
  def.collideConnected = false;
  return CPhysicsJointFactory::CreateJoint(this, def, kJointGear)->m_id;
}

// ---- motors and values

void CPhysicsJoint::EnableMotor(bool on) {
  // Joints without a motor are left alone and not woken. Since three kinds pass this test, the
  // final else below can only be a wheel.
  if (!IsMotorKind(m_kind)) return;
  WakeBodies(m_pJoint);
  if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(m_pJoint)->EnableMotor(on);
  else if (m_kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(m_pJoint)->EnableMotor(on);
  else static_cast<b2WheelJoint*>(m_pJoint)->EnableMotor(on);
}

void CPhysicsJoint::ApplySpring() {
  // Turns frequency and damping ratio into the stiffness and damping the library uses. The result
  // depends on the bodies' masses at the time of the call, so it does not follow a later change of
  // mass. Both start at 0, so a frequency of 0 switches the spring off and the damping with it.
  float stiffness = 0, damping = 0;
  b2Body* a = m_pJoint->GetBodyA();
  b2Body* b = m_pJoint->GetBodyB();
  if (m_kind == kJointDistance) {
    auto* d = static_cast<b2DistanceJoint*>(m_pJoint);
    if (m_frequency > 0) b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
    d->SetStiffness(stiffness);
    d->SetDamping(damping);
    // A spring pulls towards the rest length freely; without one the length
    // is held exactly.
    const float length = d->GetLength();
    // The order matters because the library clamps each bound against the other. Going from an
    // exact 10 to 4, the maximum could not drop below the old minimum of 10 unless that were
    // lowered first; going from 4 to 10, the minimum can rise only after the maximum has.
    d->SetMinLength(0);
    d->SetMaxLength(m_frequency > 0 ? (100000.0f * b2_lengthUnitsPerMeter) : length);
    if (m_frequency <= 0) d->SetMinLength(length);
  } else if (m_kind == kJointWheel) {
    if (m_frequency > 0) b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
    static_cast<b2WheelJoint*>(m_pJoint)->SetStiffness(stiffness);
    static_cast<b2WheelJoint*>(m_pJoint)->SetDamping(damping);
  } else if (m_kind == kJointWeld) {
    // A weld's spring acts on rotation, so its stiffness comes from rotational inertia rather than
    // mass.
    if (m_frequency > 0) b2AngularStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
    static_cast<b2WeldJoint*>(m_pJoint)->SetStiffness(stiffness);
    static_cast<b2WeldJoint*>(m_pJoint)->SetDamping(damping);
  }
}

float CPhysicsJoint::GetValue(int kind) const {
  // Lengths are converted with the current world's scale, or the joint's own world's if none is
  // current. A value that the joint's kind does not have reads as 0, the same as a true zero.
  const CPhysicsWorld* world = Physics_CurrentWorld();
  const float k = 1.0f / (world ? world->m_scale : m_pWorld->m_scale);
  b2Joint* j = m_pJoint;
  switch (kind) {
    case 0: return j->GetAnchorA().x * k;
    case 1: return j->GetAnchorA().y * k;
    case 2: return j->GetAnchorB().x * k;
    case 3: return j->GetAnchorB().y * k;
    // Reaction values use the current world's step and read 0 without one, while the motor values
    // under 9 and 13 use the joint's own world.
    case 4: return j->GetReactionForce(InverseStep(world)).x;
    case 5: return j->GetReactionForce(InverseStep(world)).y;
    case 6: return j->GetReactionTorque(InverseStep(world));
    case 7:
      if (m_kind == kJointRevolute) return static_cast<b2RevoluteJoint*>(j)->GetMotorSpeed();
      if (m_kind == kJointPrismatic) return static_cast<b2PrismaticJoint*>(j)->GetMotorSpeed();
      if (m_kind == kJointWheel) return static_cast<b2WheelJoint*>(j)->GetMotorSpeed();
      return 0;
    case 8:
      // Both angles are in radians, unlike the limits under 19 and 20. For a weld it is the stored
      // reference angle, not the present one, with the sign already turned at creation.
      if (m_kind == kJointRevolute) return static_cast<b2RevoluteJoint*>(j)->GetJointAngle();
      if (m_kind == kJointWeld) return static_cast<b2WeldJoint*>(j)->GetReferenceAngle();
      return 0;
    case 9:
      if (m_kind == kJointRevolute) return static_cast<b2RevoluteJoint*>(j)->GetMotorTorque(InverseStep(m_pWorld));
      if (m_kind == kJointWheel) return static_cast<b2WheelJoint*>(j)->GetMotorTorque(InverseStep(m_pWorld));
      return 0;
    case 10:
      if (m_kind == kJointRevolute) return static_cast<b2RevoluteJoint*>(j)->GetMaxMotorTorque();
      if (m_kind == kJointWheel) return static_cast<b2WheelJoint*>(j)->GetMaxMotorTorque();
      return 0;
    case 11:
      if (m_kind == kJointPrismatic) return static_cast<b2PrismaticJoint*>(j)->GetJointTranslation() * k;
      if (m_kind == kJointWheel) return static_cast<b2WheelJoint*>(j)->GetJointTranslation() * k;
      return 0;
    case 12:
      // Not multiplied by k: the prismatic speed is in metres per second, and the wheel's is the
      // spin of its second body relative to the first in radians per second.
      if (m_kind == kJointPrismatic) return static_cast<b2PrismaticJoint*>(j)->GetJointSpeed();
      if (m_kind == kJointWheel) return j->GetBodyB()->GetAngularVelocity() - j->GetBodyA()->GetAngularVelocity();
      return 0;
    case 13:
      return m_kind == kJointPrismatic ? static_cast<b2PrismaticJoint*>(j)->GetMotorForce(InverseStep(m_pWorld)) : 0;
    case 14: return m_kind == kJointPrismatic ? static_cast<b2PrismaticJoint*>(j)->GetMaxMotorForce() : 0;
    case 15:
      // The rest length of a distance joint and the lengths a pulley had at creation, not the
      // present distances.
      if (m_kind == kJointDistance) return static_cast<b2DistanceJoint*>(j)->GetLength() * k;
      if (m_kind == kJointPulley) return static_cast<b2PulleyJoint*>(j)->GetLengthA() * k;
      return 0;
    case 16: return m_kind == kJointPulley ? static_cast<b2PulleyJoint*>(j)->GetLengthB() * k : 0;
    case 17:
    case 18:
      if (m_kind != kJointDistance && m_kind != kJointWheel && m_kind != kJointWeld) return 0;
      // Read from the wrapper, because the library joint holds just the stiffness and damping
      // derived from these.
      return kind == 17 ? m_dampingRatio : m_frequency;
    case 19: return m_kind == kJointRevolute ? static_cast<b2RevoluteJoint*>(j)->GetLowerLimit() * kPhysicsRadToDeg : 0;
    case 20: return m_kind == kJointRevolute ? static_cast<b2RevoluteJoint*>(j)->GetUpperLimit() * kPhysicsRadToDeg : 0;
    case 21: return m_kind == kJointRevolute && static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled() ? 1.0f : 0.0f;
    case 22: return m_kind == kJointRope ? static_cast<b2DistanceJoint*>(j)->GetMaxLength() * k : 0;
    case 23: return m_kind == kJointFriction ? static_cast<b2FrictionJoint*>(j)->GetMaxTorque() : 0;
    case 24: return m_kind == kJointFriction ? static_cast<b2FrictionJoint*>(j)->GetMaxForce() : 0;
    default: return 0;
  }
}

bool CPhysicsJoint::SetValue(int kind, float value) {
  constexpr const char* kName = "physics_joint_set_value";
  // False means that a value was refused and nothing changed. A value the joint's kind does not
  // have is ignored and gives true, so a script may set it on any joint without a report.
  const CPhysicsWorld* world = Physics_CurrentWorld();
  const float scale = world ? world->m_scale : m_pWorld->m_scale;
  // The limit in pixels, so that the script's value can be checked before conversion; at a scale
  // of 0.1 it is ten times kPhysicsMaxLength.
  const float maxPixels = kPhysicsMaxLength / scale;
  b2Joint* j = m_pJoint;
  switch (kind) {
    case 7:
      if (!IsMotorKind(m_kind)) return true;
      if (!Physics_CheckRange(kName, "motor speed", value, -kPhysicsMaxSpeed, kPhysicsMaxSpeed)) return false;
      WakeBodies(j);
      if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(j)->SetMotorSpeed(value);
      else if (m_kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
      else static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
      return true;
    case 10:
      if (m_kind != kJointRevolute && m_kind != kJointWheel) return true;
      if (!Physics_CheckRange(kName, "maximum motor torque", value, 0, kPhysicsMaxForce)) return false;
      WakeBodies(j);
      if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(j)->SetMaxMotorTorque(value);
      else static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
      return true;
    case 14:
      if (m_kind != kJointPrismatic) return true;
      if (!Physics_CheckRange(kName, "maximum motor force", value, 0, kPhysicsMaxForce)) return false;
      WakeBodies(j);
      static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
      return true;
    case 15: {
      if (m_kind != kJointDistance) return true;
      if (!Physics_CheckRange(kName, "length", value, 0, maxPixels)) return false;
      auto* d = static_cast<b2DistanceJoint*>(j);
      // Must come before ApplySpring, which reads the length back to set the bounds; the other way
      // round a rigid joint would keep its old length.
      d->SetLength(value * scale);
      ApplySpring();  // an exact length follows the new rest length
      return true;
    }
    case 17:
    case 18:
      if (m_kind != kJointDistance && m_kind != kJointWheel && m_kind != kJointWeld) return true;
      if (!Physics_CheckRange(kName, kind == 17 ? "damping ratio" : "frequency", value, 0, kPhysicsMaxSpring))
        return false;
      (kind == 17 ? m_dampingRatio : m_frequency) = value;
      // Both settings are needed to derive the damping, so each change recomputes everything. A
      // damping ratio set while the frequency is 0 is stored but takes effect only once a
      // frequency is set.
      ApplySpring();
      return true;
    case 19:
    case 20: {
      if (m_kind != kJointRevolute) return true;
      if (!Physics_CheckRange(kName, kind == 19 ? "lower limit" : "upper limit", value, -kPhysicsMaxAngle,
                              kPhysicsMaxAngle))
        return false;
      auto* r = static_cast<b2RevoluteJoint*>(j);
      // Only one limit changes; the other is read back from the joint. They must stay ordered
      // after each call, so going from -45..45 to 60..90 means raising the upper limit first: a
      // lower limit of 60 against 45 is refused.
      const float lower = kind == 19 ? value * kPhysicsDegToRad : r->GetLowerLimit();
      const float upper = kind == 20 ? value * kPhysicsDegToRad : r->GetUpperLimit();
      if (lower > upper) {
        // The limits are turned back into degrees for the report. The -1 this returns would
        // convert to true, hence the separate false.
        RefuseLimits(kName, lower * kPhysicsRadToDeg, upper * kPhysicsRadToDeg);
        return false;
      }
      r->SetLimits(lower, upper);
      return true;
    }
    case 21:
      // GetValue reports 1 or 0 for this, and the threshold halfway accepts slightly inexact
      // numbers.
      if (m_kind == kJointRevolute) static_cast<b2RevoluteJoint*>(j)->EnableLimit(value > 0.5f);
      return true;
    case 22: {
      if (m_kind != kJointRope) return true;
      if (!Physics_CheckRange(kName, "maximum length", value, 0, maxPixels)) return false;
      auto* d = static_cast<b2DistanceJoint*>(j);
      d->SetMaxLength(value * scale);
      // Reads the maximum back instead of reusing the value, since the library keeps it from
      // falling below the joint's minimum.
      d->SetLength(d->GetMaxLength());
      return true;
    }
    case 23:
    case 24: {
      if (m_kind != kJointFriction) return true;
      // The library's own assertions, reported in their words.
      if (!std::isfinite(value) || value < 0)
        return RefuseValue(kind == 23 ? "physics_joint_set_value: b2IsValid(torque) && torque >= 0.0f"
                                      : "physics_joint_set_value: b2IsValid(force) && force >= 0.0f");
      if (!Physics_CheckRange(kName, kind == 23 ? "maximum torque" : "maximum force", value, 0, kPhysicsMaxForce))
        return false;
      auto* f = static_cast<b2FrictionJoint*>(j);
      if (kind == 23) f->SetMaxTorque(value);
      else f->SetMaxForce(value);
      return true;
    }
    // The remaining values, such as anchors and reactions, can only be read; setting one does
    // nothing.
    default: return true;
  }
}
