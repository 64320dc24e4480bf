// soft_body_property_test.cpp -- a long run of the game's own physics: 50
// beams and 50 balls in a walled box, started from seeded velocities, held
// together by the beams' springs, driven apart by the collision responses
// and slowed by the items' friction on the ground, kicked again every 25
// steps, for 10,000 steps; every beam keeps its length within 1% and every
// position and velocity stays finite.
#include <cmath>
#include <map>
#include <random>

#include "tests/game/game_room.h"

namespace {

using namespace gametest;
using game::Vec3;

constexpr int kBeams = 50, kBalls = 50, kSteps = 10000;
constexpr double kLength = 150, kRigidity = 0.95, kCell = 170, kBox = 10 * kCell;
// The items' friction on the ground, and the steps between two kicks.
constexpr double kGroundFriction = 0.9;
constexpr int kKickEvery = 25;

struct Body {
  int id;
  double radius;
  Vec3 p, v;
};

class SoftBodyRun : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    // A 10 by 10 grid of cells: beams lie across the first 50, balls sit
    // in the others.
    for (int cell = 0; cell < kBeams + kBalls; ++cell) {
      double cx = kCell / 2 + kCell * (cell % 10), cy = kCell / 2 + kCell * (cell / 10);
      if (cell < kBeams) {
        int c = Beam({cx - kLength / 2, cy, 0}, {cx + kLength / 2, cy, 0}, 5, 10, 10);
        beams_.push_back(c);
        for (int id : {c, game::Ander(c)}) bodies_.push_back({id, 5, {}, {}});
      } else {
        int b = Node(kObject_obj_ball, cx, cy, 0, 10, 10);
        balls_.push_back(b);
        bodies_.push_back({b, 10, {}, {}});
      }
    }
    Kick();
    ReadBodies();
  }

  // Seeded velocities: a beam moves as one body, its two ends at one
  // velocity; each ball on its own.
  void Kick() {
    std::uniform_real_distribution<double> speed(-0.5, 0.5);
    for (int c : beams_) {
      double h = speed(random_), v = speed(random_);
      for (int id : {c, game::Ander(c)}) {
        game::Set(id, kSlot_hspd, h);
        game::Set(id, kSlot_vspd, v);
      }
    }
    for (int b : balls_) {
      game::Set(b, kSlot_hspd, speed(random_));
      game::Set(b, kSlot_vspd, speed(random_));
    }
  }

  void ReadBodies() {
    for (Body& b : bodies_) {
      b.p = game::NodePos(b.id);
      b.v = Velocity(b.id);
    }
  }
  static bool Near(const Vec3& lo1, const Vec3& hi1, const Vec3& lo2, const Vec3& hi2) {
    return lo1.x <= hi2.x && lo2.x <= hi1.x && lo1.y <= hi2.y && lo2.y <= hi1.y;
  }
  // The bounds of a beam or ball from the positions read this step.
  void Bounds(int id, Vec3* lo, Vec3* hi) {
    game::Vec3 a = position_[id], b = a;
    double r = radius_[id];
    auto ander = anders_.find(id);
    if (ander != anders_.end()) b = position_[ander->second];
    *lo = {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, 0};
    *hi = {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, 0};
  }

  // One step as the game runs it: the beams' springs, the collision passes
  // for the pairs whose bounds meet, then every node adds its velocity,
  // loses a little to drag and bounces off the walls.
  void Step() {
    for (int c : beams_) Call(osl_Script_spring, {double(c), double(game::Ander(c)), kLength, kRigidity});
    for (const Body& b : bodies_) {
      position_[b.id] = b.p;
      radius_[b.id] = b.radius;
    }
    std::vector<std::pair<Vec3, Vec3>> beamBox(kBeams), ballBox(kBalls);
    for (int i = 0; i < kBeams; ++i) Bounds(beams_[static_cast<size_t>(i)], &beamBox[i].first, &beamBox[i].second);
    for (int i = 0; i < kBalls; ++i) Bounds(balls_[static_cast<size_t>(i)], &ballBox[i].first, &ballBox[i].second);
    for (int i = 0; i < kBeams; ++i) {
      double a = beams_[static_cast<size_t>(i)];
      for (int j = 0; j < kBalls; ++j)
        if (Near(beamBox[i].first, beamBox[i].second, ballBox[j].first, ballBox[j].second)) {
          Call(osl_Script_capsule_ball_collision, {a, double(balls_[static_cast<size_t>(j)])});
          ++pairs_;
        }
      for (int j = i + 1; j < kBeams; ++j)
        if (Near(beamBox[i].first, beamBox[i].second, beamBox[j].first, beamBox[j].second)) {
          Call(osl_Script_capsule_capsule_collision, {a, double(beams_[static_cast<size_t>(j)])});
          ++pairs_;
        }
    }
    for (int i = 0; i < kBalls; ++i)
      for (int j = i + 1; j < kBalls; ++j)
        if (Near(ballBox[i].first, ballBox[i].second, ballBox[j].first, ballBox[j].second)) {
          Call(osl_Script_ball_ball_collision, {double(balls_[static_cast<size_t>(i)]), double(balls_[static_cast<size_t>(j)])});
          ++pairs_;
        }
    for (Body& b : bodies_) {
      Vec3 v = Scale(Velocity(b.id), kGroundFriction);
      Vec3 p = {b.p.x + v.x, b.p.y + v.y, b.p.z + v.z};
      if (p.x < b.radius || p.x > kBox - b.radius) v.x = -v.x;
      if (p.y < b.radius || p.y > kBox - b.radius) v.y = -v.y;
      p.x = game::Clamp(p.x, b.radius, kBox - b.radius);
      p.y = game::Clamp(p.y, b.radius, kBox - b.radius);
      game::SetBuiltin(b.id, g_VAR_x, p.x);
      game::SetBuiltin(b.id, g_VAR_y, p.y);
      game::Set(b.id, kSlot_z, p.z);
      game::Set(b.id, kSlot_hspd, v.x);
      game::Set(b.id, kSlot_vspd, v.y);
      game::Set(b.id, kSlot_zspd, v.z);
    }
    ReadBodies();
  }
  static Vec3 Scale(const Vec3& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

  std::mt19937 random_{20261217};
  long pairs_ = 0;  // pairs whose bounds met and went to a collision script
  std::vector<int> beams_, balls_;
  std::vector<Body> bodies_;
  std::map<int, Vec3> position_;
  std::map<int, double> radius_;
  std::map<int, int> anders_;
};

TEST_F(SoftBodyRun, BeamsKeepTheirLengthAndEveryValueStaysFinite) {
  for (int c : beams_) anders_[c] = game::Ander(c);
  double worst = 0;
  for (int step = 0; step < kSteps; ++step) {
    if (step > 0 && step % kKickEvery == 0) Kick();
    Step();
    for (const Body& b : bodies_) {
      ASSERT_TRUE(std::isfinite(b.p.x) && std::isfinite(b.p.y) && std::isfinite(b.p.z)) << "step " << step;
      ASSERT_TRUE(std::isfinite(b.v.x) && std::isfinite(b.v.y) && std::isfinite(b.v.z)) << "step " << step;
    }
    for (int c : beams_) {
      Vec3 a = game::NodePos(c), e = game::NodePos(anders_[c]);
      double length = std::sqrt((a.x - e.x) * (a.x - e.x) + (a.y - e.y) * (a.y - e.y) + (a.z - e.z) * (a.z - e.z));
      worst = std::max(worst, std::fabs(length - kLength) / kLength);
      ASSERT_LE(std::fabs(length - kLength), 0.01 * kLength) << "beam " << c << " at step " << step;
    }
  }
  // The run did collide: beams and balls met many times.
  EXPECT_GT(pairs_, 1000);
  RecordProperty("worst_length_error", std::to_string(worst));
  RecordProperty("colliding_pairs", std::to_string(pairs_));
}

}  // namespace
