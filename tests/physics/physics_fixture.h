// physics_fixture.h -- a live room with a physics world (scale 0.1, update
// speed 60, room speed 60) and the real physics hooks, plus helpers that bind
// box and circle fixtures to instances.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics_world.h"
#include "room/instance_commands_fixture.h"
#include "tests/support/builtin_by_name.h"

namespace physics_test {

struct PhysicsRoom : commands_test::Room {
  void SetUp() override {
    Room::SetUp();
    Physics_Install();
    room->m_speed = 60;
    world = new CPhysicsWorld(0.1f, 60);
    world->SetGravity(0, 0);
    room->m_pPhysicsWorldObject = world;
  }
  void TearDown() override {
    Room::TearDown();  // instances, then the world, go with the room
    CPhysicsFixtureFactory::Clear();
    CPhysicsJointFactory::Clear();
  }

  // An object whose instances may have bodies (its collision pairs count).
  int PhysicsObject(int parent = -1) {
    int o = Object(parent);
    Object_Data(o)->m_physicsEnabled = true;
    return o;
  }
  // Binds a box of half extents (hw, hh) pixels with the density; answers
  // the fixture index.
  int BindBox(CInstance* i, float density, float hw = 8, float hh = 8, bool kinematic = false) {
    CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
    EXPECT_TRUE(f->SetBoxShape(hw * world->m_scale, hh * world->m_scale));
    f->m_def.density = density;
    f->m_kinematic = kinematic;
    return world->CreateBody(f, i, 0, 0);
  }
  int BindCircle(CInstance* i, float density, float r = 8) {
    CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
    EXPECT_TRUE(f->SetCircleShape(r * world->m_scale));
    f->m_def.density = density;
    return world->CreateBody(f, i, 0, 0);
  }
  // Whether the latest error report holds text (the report is taken).
  bool Reported(const std::string& text) {
    const std::string raw = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
    LastError();
    return raw.find(text) != std::string::npos;
  }
  b2Body* Body(CInstance* i) { return i->m_pPhysicsObject ? i->m_pPhysicsObject->m_pBody : nullptr; }
  // A built-in called by name with number arguments: its number answer.
  static double R(const char* name, std::initializer_list<double> args, CInstance* self = nullptr) {
    return testsupport::CallNumberBuiltin(name, args, self);
  }

  CPhysicsWorld* world = nullptr;
};

}  // namespace physics_test
