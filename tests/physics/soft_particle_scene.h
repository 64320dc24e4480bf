// soft_particle_scene.h -- a live physics room stepped by the frame loop's
// own step (DoAStep), with bodies bound through the fixture built-ins, and
// particles made and read back through the particle built-ins (flags,
// position, velocity and colour through a buffer). Radius 2 pixels at 0.1
// metres per pixel, no gravity until a case asks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/builtins/physics_builtins.h"
#include "engine/core/function_table.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "physics/physics_fixture.h"

namespace particle_scene {

struct Particle {
  uint32_t flags;
  float x, y, vx, vy;
  uint32_t colour;  // alpha << 24 | red << 16 | green << 8 | blue
};

inline float Distance(const Particle& a, const Particle& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Scene : physics_test::PhysicsRoom {
  void SetUp() override {
    PhysicsRoom::SetUp();
    InitPhysicsFunctions();
    buffer = CreateBuffer(64, buffer_grow, 1);
    R("physics_particle_set_radius", {2});
  }
  void TearDown() override {
    FreeIBuffer(buffer);
    PhysicsRoom::TearDown();
  }

  // A box body of half extents (hw, hh) pixels; density 0 is static. Boxes
  // touch one another (their object has a collision event with itself).
  CInstance* Box(double x, double y, double hw, double hh, double density) {
    if (solid < 0) {
      solid = PhysicsObject();
      Record(solid, EVENT_COLLISION, solid);
    }
    CInstance* i = Add(solid, float(x), float(y));
    const double f = R("physics_fixture_create", {});
    R("physics_fixture_set_box_shape", {f, hw, hh});
    R("physics_fixture_set_density", {f, density});
    EXPECT_GE(R("physics_fixture_bind", {f, double(i->m_id)}), 0);
    R("physics_fixture_delete", {f});
    return i;
  }
  int One(double flags, double x, double y, double vx = 0, double vy = 0, double colour = 0xFFFFFF) {
    return int(R("physics_particle_create", {flags, x, y, vx, vy, colour, 1, 0}));
  }
  int Group(double flags, double groupFlags, double x, double y, double hw, double hh, double vx = 0, double vy = 0) {
    R("physics_particle_group_begin", {flags, groupFlags, x, y, 0, vx, vy, 0, 0xFFFFFF, 1, 1, 0});
    R("physics_particle_group_box", {hw, hh});
    return int(R("physics_particle_group_end", {}));
  }
  void Clear() {
    R("physics_particle_delete_region_box", {0, 0, 100000, 100000});
    Steps(1);
  }
  std::vector<Particle> Data() {
    const int n = int(R("physics_particle_count", {}));
    IBuffer* b = GetIBuffer(buffer);
    b->Seek(buffer_seek_start, 0);
    R("physics_particle_get_data", {double(buffer), 1 | 2 | 4 | 8});
    std::vector<Particle> out(static_cast<size_t>(std::max(n, 0)));
    RValue v{};
    int at = 0;
    auto next = [&](eBuffer_Type t) {
      b->Peek(at, t, &v);
      at += 4;
      return QXGetReal(&v, 0);
    };
    for (Particle& p : out) {
      p.flags = uint32_t(next(buffer_u32));
      p.x = float(next(buffer_f32));
      p.y = float(next(buffer_f32));
      p.vx = float(next(buffer_f32));
      p.vy = float(next(buffer_f32));
      p.colour = uint32_t(next(buffer_u32));
    }
    return out;
  }
  void Steps(int n) {
    for (int k = 0; k < n; ++k) DoAStep();
  }
  // The liquid's surface: the height above which lie 2% of the particles.
  float Level() {
    std::vector<float> ys;
    for (const Particle& p : Data()) ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    return ys.empty() ? 0 : ys[ys.size() / 50];
  }

  int buffer = -1;
  int solid = -1;
};

}  // namespace particle_scene
