// camera_follow_test.cpp -- the camera arenas and marker points as the
// layout places them, chain building, the orchard zoom, and the follow:
// entering and keeping arenas, the one-step-late target, the blend rates
// and the values the view settles on in each arena.
#include <algorithm>
#include <cmath>

#include "tests/game/camera/camera_room.h"

namespace {

using namespace gametest;

class CameraFollow : public CameraRoom {
 protected:
  // The markers, trigger circles, chains and the orchard arena at their
  // layout positions, in the layout's order.
  void PlaceLayout() {
    At(kObject_camera_angle_point, 310, 1126);
    line1_tail_ = At(kObject_camera_arena_line, 1123, 1590);
    line1_head_ = At(kObject_camera_arena_line, 1521, 1671);
    At(kObject_camera_intro_point, 2146, -205);
    line2_tail_ = At(kObject_camera_arena_line_2, 483, 223);
    line2_head_ = At(kObject_camera_arena_line_2, 1083, 49);
    intro_ = At(kObject_obj_intro_arena, 358, -1064);
    At(kObject_camera_einde_point, 1914, 808);
    At(kObject_obj_brievenbus_area, 597, -180);
    At(kObject_obj_brievenbus_area, 477, -307);
    orchard_ = At(kObject_obj_orchard_arena, -855, 543);
  }
  int line1_tail_ = -1, line1_head_ = -1, line2_tail_ = -1, line2_head_ = -1, intro_ = -1, orchard_ = -1;
};

double R(int id) { return game::Get(id, kSlot_radius); }
double Next(int id) { return game::Get(id, kSlot_next); }
double Prev(int id) { return game::Get(id, kSlot_prev); }

TEST_F(CameraFollow, TheLayoutsPointsFormOneChainOfTwoPerLineObject) {
  PlaceLayout();
  for (auto [head, tail] : {std::pair{line1_head_, line1_tail_}, {line2_head_, line2_tail_}}) {
    EXPECT_EQ(Next(head), tail);
    EXPECT_EQ(Prev(head), -4);
    EXPECT_EQ(Prev(tail), head);
    EXPECT_EQ(Next(tail), -4);
    EXPECT_EQ(R(head), R(tail));
  }
  EXPECT_EQ(R(line2_head_), 450);
  EXPECT_DOUBLE_EQ(game::Get(line1_head_, kSlot_zoom_targ), 0.85);
  EXPECT_DOUBLE_EQ(game::Get(line2_head_, kSlot_zoom_targ), 0.8);
  EXPECT_EQ(R(intro_), 100);
  EXPECT_DOUBLE_EQ(game::Get(orchard_, kSlot_orchard), 1);
  EXPECT_EQ(game::Get(orchard_, kSlot_camera), camera_);
  double r = R(orchard_);
  EXPECT_TRUE(r == 400 || r == 500 || r == 600) << r;
}

// Points link to older points of their own object only, under 1200 (2400
// for the second kind); the new point is the head and both ends of each
// link take the smaller radius.
TEST_F(CameraFollow, LinePointsLinkUnderTheirObjectsDistanceWithTheSmallerRadius) {
  struct Row {
    int object;
    double apart;
    bool linked;
  };
  const Row rows[] = {{kObject_camera_arena_line, 1199.5, true},
                      {kObject_camera_arena_line, 1200, false},
                      {kObject_camera_arena_line_2, 2399.5, true},
                      {kObject_camera_arena_line_2, 2400, false}};
  double y = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "object " << row.object << ", " << row.apart << " apart");
    y += 10000;
    int older = At(row.object, 0, y);
    game::Set(older, kSlot_radius, 350);  // below any radius a point draws
    int newer = At(row.object, row.apart, y);
    EXPECT_EQ(Next(newer), row.linked ? older : -4);
    EXPECT_EQ(Prev(older), row.linked ? newer : -4);
    EXPECT_EQ(R(older), 350);
    EXPECT_EQ(R(newer) == 350, row.linked);
  }
  // A point in range of two older ones becomes the prev of both; its next
  // is the one visited last (the engine visits newer instances first), and
  // each link takes the smaller radius at the time of its visit.
  int a = At(kObject_camera_arena_line, 0, -50000);
  int b = At(kObject_camera_arena_line, 1000, -50000);
  game::Set(a, kSlot_radius, 380);
  game::Set(b, kSlot_radius, 390);
  int c = At(kObject_camera_arena_line, 500, -50000);
  EXPECT_EQ(Next(c), a);
  EXPECT_EQ(Prev(a), c);
  EXPECT_EQ(Prev(b), c);
  EXPECT_EQ(R(b), 390);
  EXPECT_EQ(R(a), 380);
  EXPECT_EQ(R(c), 380);
}

// The orchard arena zooms to 0.92 from its first Draw Begin near the
// orchard's goal centre; a line point there keeps its 0.85.
TEST_F(CameraFollow, TheOrchardArenaZoomsOutLessFromItsFirstDrawBegin) {
  int orchard = At(kObject_obj_orchard_arena, -855, 543);
  int line = At(kObject_camera_arena_line, -700, 543);
  EXPECT_DOUBLE_EQ(game::Get(orchard, kSlot_zoom_targ), 0.8);
  Frame();
  EXPECT_DOUBLE_EQ(game::Get(orchard, kSlot_zoom_targ), 0.92);
  EXPECT_DOUBLE_EQ(game::Get(line, kSlot_zoom_targ), 0.85);
  // Links to instances that are gone are dropped in the Draw End.
  int tail = At(kObject_camera_arena_line, -700, 1000);
  ASSERT_EQ(Prev(line), tail);
  Destroy(tail);
  Frame();
  EXPECT_EQ(Prev(line), -4);
}

// Entering needs a distance below radius - 50, staying one below radius +
// 50; the target (last_arena) follows the arena one step late and stays
// after the player has left every arena.
TEST_F(CameraFollow, ArenasAreEnteredInsideAndKeptOutsideTheirRadius) {
  PlaceLayout();
  double r = R(orchard_);
  int man = Man(-855, 543 + r + 200);
  struct Row {
    double offset;  // distance from the arena centre, south
    int current, last;
  };
  const Row rows[] = {
      {r - 49, -4, -4},             // not entered
      {r - 51, orchard_, -4},       // entered; the target still the old one
      {r - 51, orchard_, orchard_}, // one step later the target follows
      {r + 49, orchard_, orchard_}, // kept
      {r + 51, -4, orchard_},       // left; the target stays
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset - r);
    Place(man, -855, 543 + row.offset);
    Frame();
    EXPECT_EQ(C(kSlot_current_arena), row.current);
    EXPECT_EQ(C(kSlot_last_arena), row.last);
  }
}

// The arena weight grows by 0.007 a step inside an arena, 0.012 on the
// go-kart, and passes 1 by less than a step before it stops.
TEST_F(CameraFollow, TheArenaWeightGrowsFasterOnTheGoKartAndIsNotClamped) {
  PlaceLayout();
  int man = Man(-855, 543);
  int kart = Kart(-855, 543);
  for (auto [standing, k] : {std::pair{-4, 0.007}, {kart, 0.012}}) {
    SCOPED_TRACE(k);
    game::Set(man, kSlot_staat_op, standing);
    SetC(kSlot_cam_lerp_t, 0);
    Frame();
    EXPECT_NEAR(C(kSlot_cam_lerp_t), k, 1e-12);
    Frame(200);
    EXPECT_GE(C(kSlot_cam_lerp_t), 1);
    EXPECT_LT(C(kSlot_cam_lerp_t), 1 + k);
  }
  Place(man, 5000, 5000);  // in no arena: the weight falls again
  double w = C(kSlot_cam_lerp_t);
  game::Set(man, kSlot_staat_op, -4);
  Frame();
  EXPECT_NEAR(C(kSlot_cam_lerp_t), w - 0.007, 1e-12);
}

// With the player moved into each arena in turn and left there, the view
// settles halfway between the player and the arena's target at the arena's
// zoom, turned so the look point lies straight below the centre and tilted
// 25 degrees past a point 200 high seen from at least 600 away.
TEST_F(CameraFollow, TheViewSettlesInEachArenaAsTheFollowPlacesIt) {
  PlaceLayout();
  struct Row {
    const char* name;
    double manX, manY;
    int* arena;  // the arena that becomes current
    int* next;   // the other end of its segment, or none for a circle
    double zoom;
  };
  Row rows[] = {
      {"orchard", -800, 600, &orchard_, nullptr, 0.92},
      {"forest chain", 1300, 1700, &line1_head_, &line1_tail_, 0.85},
      {"mailbox hands over to the second chain", 597, -180, &line2_head_, &line2_tail_, 0.8},
  };
  int man = Man(0, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Place(man, row.manX, row.manY);
    Frame(400);
    EXPECT_EQ(C(kSlot_current_arena), *row.arena);
    EXPECT_EQ(C(kSlot_last_arena), *row.arena);
    EXPECT_DOUBLE_EQ(C(kSlot_in_intro), 0);
    EXPECT_LE(C(kSlot_intro_lerp), 0);
    // The player where its own body came to rest: the world's colliders
    // may have pushed it off the spot it was placed on.
    double mx = game::X(man), my = game::Y(man);
    // The target: the arena's centre, or the point of its segment nearest
    // the player.
    double tx = game::X(*row.arena), ty = game::Y(*row.arena);
    if (row.next) {
      double dx = game::X(*row.next) - tx, dy = game::Y(*row.next) - ty;
      double t = std::clamp(((mx - tx) * dx + (my - ty) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      tx += t * dx;
      ty += t * dy;
    }
    double x = (mx + tx) / 2, y = (my + ty) / 2;
    // Positions are kept in single precision.
    EXPECT_NEAR(game::X(camera_), x, 1e-3);
    EXPECT_NEAR(game::Y(camera_), y, 1e-3);
    EXPECT_NEAR(C(kSlot_z), 80, 1e-9);
    EXPECT_NEAR(C(kSlot_game_zoom), row.zoom, 1e-9);
    EXPECT_NEAR(C(kSlot_zoom), row.zoom * C(kSlot_aspect_zoom), 1e-9);
    // The look point (the angle marker) straight below the centre on screen.
    double turn = 90 - std::atan2(-(y - 1126), x - 310) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(C(kSlot_rotation) - turn, 360), 0, 1e-3);
    double d = std::max(std::hypot(x - 310, y - 1126), 600.0);
    EXPECT_NEAR(C(kSlot_pitch), -25 - std::atan2(120, d) * 180 / M_PI, 1e-3);
    // The drawn matrix is that turn's, one step late: unchanged once settled.
    double rr = C(kSlot_rotation) * M_PI / 180;
    EXPECT_NEAR(C(kSlot_m00), std::cos(rr), 1e-5);
    EXPECT_NEAR(C(kSlot_m10), std::sin(rr), 1e-5);
  }
}

// Standing in the intro arena opens the title menu and takes control; the
// title view looks at the intro target with the arena weight rising.
TEST_F(CameraFollow, TheIntroArenaOpensTheTitleMenuAndPullsTheViewToItsTarget) {
  PlaceLayout();
  int man = Man(358, -1064);
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_menu), 1);
  EXPECT_DOUBLE_EQ(game::Get(man, kSlot_controlled), 0);
  EXPECT_EQ(C(kSlot_last_arena), -4);
  EXPECT_DOUBLE_EQ(C(kSlot_in_intro), 1);
  Frame(300);
  EXPECT_GE(C(kSlot_cam_lerp_t), 1);
  // North of the intro target (370, 250 from the arena's centre) the
  // character point is pulled part of the way to it, by its distance north
  // over 800 (the character has walked to its title spot by now); the view
  // sits halfway from there to the target.
  double ix = 358 + 370, iy = -1064 + 250;
  double mx = game::X(man), my = game::Y(man);
  ASSERT_LT(my, iy);
  double f = std::min((iy - my) / 800, 0.55);
  double cx = mx + (ix - mx) * f, cy = my + (iy - my) * f;
  EXPECT_NEAR(game::X(camera_), (cx + ix) / 2, 1e-3);
  EXPECT_NEAR(game::Y(camera_), (cy + iy) / 2, 1e-3);
  EXPECT_NEAR(C(kSlot_game_zoom), 1.1, 1e-9);
  EXPECT_NEAR(C(kSlot_z), 120, 1e-9);  // the intro height
}

// The neighbour enters the followed point only while player 2 drives it
// and play is under control: the weight eases by a tenth a step.
TEST_F(CameraFollow, TheSecondCharacterWeightFollowsWhoDrivesIt) {
  int man = Man(5000, 5000);
  struct Row {
    double ai, controlled, target;
  };
  const Row rows[] = {{1, 1, 0}, {0, 1, 1}, {0, 0, 0}};
  for (const Row& row : rows) {
    SetC(kSlot_tamber_AI, row.ai);
    game::Set(man, kSlot_controlled, row.controlled);
    SetC(kSlot_tamber_lerp, 0.5);
    Frame();
    EXPECT_NEAR(C(kSlot_tamber_lerp), 0.5 + (row.target - 0.5) * 0.1, 1e-12);
  }
}


// Back north of the garden with no arena the intro move returns; the
// ending blend switches on only once the treasure map is complete, with 50
// units more to stay in the ending area than to enter it. Both weights
// move by 0.007 a step.
TEST_F(CameraFollow, TheIntroAndEndingMovesSwitchOnInTheirRegions) {
  PlaceLayout();
  int man = Man(-855, 543);
  Frame(200);
  ASSERT_DOUBLE_EQ(C(kSlot_in_intro), 0);
  ASSERT_LE(C(kSlot_intro_lerp), 0);
  Place(man, 100, -300);  // in no arena, north of y -200 and east of x -50
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_in_intro), 1);
  double before = C(kSlot_intro_lerp);
  Frame();
  EXPECT_NEAR(C(kSlot_intro_lerp), before + 0.007, 1e-12);

  int area = At(kObject_obj_einde_arena, 1691, 1691);
  game::Set(area, kSlot_radius, 100);
  struct Row {
    double complete, distance, inEinde;
  };
  const Row rows[] = {
      {0, 0, 0},       // the map not complete yet
      {1, 99, 1},      // entered
      {1, 149, 1},     // kept
      {1, 151, 0},     // left
      {1, 101, 0},     // not entered again from outside
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.complete << " at " << row.distance);
    SetC(kSlot_schatkaart_complete, row.complete);
    Place(man, 1691 + row.distance, 1691);
    double weight = C(kSlot_einde_lerp);
    Frame();
    EXPECT_DOUBLE_EQ(C(kSlot_in_einde), row.inEinde);
    double expected = row.inEinde ? weight + 0.007 : (weight > 1e-10 ? weight - 0.007 : weight);
    EXPECT_NEAR(C(kSlot_einde_lerp), expected, 1e-12);
  }
}


// An arena that is gone is neither kept as the current arena's target nor
// read afterwards; without a player character nothing of the follow runs.
TEST_F(CameraFollow, AVanishedTargetArenaIsForgotten) {
  PlaceLayout();
  int man = Man(-855, 543);
  Frame(2);
  ASSERT_EQ(C(kSlot_last_arena), orchard_);
  Destroy(orchard_);
  Frame();
  EXPECT_EQ(C(kSlot_last_arena), -4);
  Destroy(man);
  Frame();
  double x = game::X(camera_), zoom = C(kSlot_game_zoom), rotation = C(kSlot_rotation);
  SetC(kSlot_current_arena, intro_);
  Frame(5);
  EXPECT_EQ(game::X(camera_), x);
  EXPECT_EQ(C(kSlot_game_zoom), zoom);
  EXPECT_EQ(C(kSlot_rotation), rotation);
  EXPECT_EQ(C(kSlot_current_arena), intro_);
}

}  // namespace
