// text_and_waypoints_test.cpp -- the game's square root of negative
// numbers, a text filled on the right up to a width, and the weighted mean
// of the waypoints within reach.
#include <string>

#include "game/world/world_support.h"
#include "tests/game/game_room.h"

namespace {

using namespace gametest;

class SmallScripts : public GameRoom {
 protected:
  std::string Pad(const char* text, double width, const char* pad) {
    QXRValue t(text), w(width), p(pad), out;
    QXRValue* args[] = {&t, &w, &p};
    osl_Script_string_rpad(Self(), Self(), out, 3, args);
    return QXGetString(&out, 0);
  }
};

TEST_F(SmallScripts, TheSquareRootOfAnyNegativeNumberIsZero) {
  for (double x : {-4.0, -1e-12, -1e-300}) EXPECT_EQ(Call(osl_Script_sqrt_, {x}), 0) << x;
  EXPECT_EQ(Call(osl_Script_sqrt_, {0}), 0);
  EXPECT_EQ(Call(osl_Script_sqrt_, {2.25}), 1.5);
}

TEST_F(SmallScripts, ATextIsFilledOnTheRightAndCutToItsWidth) {
  struct Case {
    const char* text;
    double width;
    const char* pad;
    const char* expected;
  };
  const Case cases[] = {
      {"ab", 7, "xyz", "abxyzxy"},  // one whole pad and two of its characters
      {"abcdef", 3, "-", "abc"},     // longer than the width: cut
      {"abc", 3, "xy", "abc"},       // already the width
      {"ab", 5, "", "ab"},           // an empty pad fills nothing
  };
  for (const Case& c : cases) EXPECT_EQ(Pad(c.text, c.width, c.pad), c.expected) << c.text << " " << c.pad;
}

TEST_F(SmallScripts, WaypointsWithinReachGiveTheirWeightedMean) {
  auto waypoint = [](double x, double y) {
    int id = Make(kObject_obj_waypoint, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    return id;
  };
  // None in reach: count 0 and the mean left at 0, nothing divided by 0.
  waypoint(900, 0);  // exactly at the reach: outside
  EXPECT_EQ(Call(osl_Script_waypoint_position, {0, 0}), 0);
  EXPECT_EQ(Res(kSlot_count), 0);
  EXPECT_EQ(Res(kSlot_result_x), 0);
  EXPECT_EQ(Res(kSlot_result_y), 0);
  // One at 300: its own position, weighted 1 - 300² / 900².
  waypoint(0, 300);
  Call(osl_Script_waypoint_position, {0, 0});
  EXPECT_DOUBLE_EQ(Res(kSlot_count), 1 - 90000.0 / 810000);
  EXPECT_DOUBLE_EQ(Res(kSlot_result_x), 0);
  EXPECT_DOUBLE_EQ(Res(kSlot_result_y), 300);
  // A second at the same distance: the midpoint.
  waypoint(300, 0);
  Call(osl_Script_waypoint_position, {0, 0});
  EXPECT_DOUBLE_EQ(Res(kSlot_result_x), 150);
  EXPECT_DOUBLE_EQ(Res(kSlot_result_y), 150);
}

}  // namespace
