// drawing_test.cpp -- the character's Draw and its limbs' Draws as the
// drawing kit sees them: golden tables of the kit calls for a standing, a
// walking and a holding character; the open mouth after a pick-up; the face
// on either side of the head by the camera; the shirt front; the limbs'
// depths and shadows.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/game/character/character_room.h"
#include "tests/game/script_log.h"

// Runs a character's events by hand, records the drawing calls its Draw makes, and checks them as
// whole golden tables, as counts or by their order. The fixture places one player; Frame moves the
// pose on, Recorded draws it under a ScriptLog, and ExpectGolden compares the result with a table
// of Rows. Poses have to be settled by Frame, or by the positioning script, before anything is
// drawn, because the limbs and the face are drawn where those steps left them. The last tests read
// the shared shadow arrays of the world and the limbs' depths instead of the log.
extern LinkVariableRecord g_VAR_depth;

namespace {

using namespace gametest;
using game::Vec3;

// One expected call: its name as KitNames spells it and the arguments in the order they were
// passed. The argument count is part of the expectation, so an eye's circle has four numbers while
// the head's has eight.
struct Row {
  const char* call;
  std::vector<double> args;
};

// Ties script numbers to the names used in the tables. Every script that Recorded logs needs an
// entry here, since Listing and ExpectGolden look names up with at(), which throws for an unknown
// key.
const std::map<int, const char*>& KitNames() {
  static const std::map<int, const char*> names = {
      {ScriptLog::kColourCall, "colour"},      {kScript_circle, "circle"},
      {kScript_circle_half, "circle_half"},    {kScript_circle_screen, "circle_screen"},
      {kScript_triangle_screen, "triangle_screen"}, {kScript_line_screen, "line_screen"},
      {kScript_bezier_screen, "bezier_screen"}, {kScript_sprite_normal, "sprite_normal"},
      {kScript_draw_shadow, "draw_shadow"},    {kScript_line_rounded, "line_rounded"},
      {kScript_bezier_part, "bezier_part"},
  };
  return names;
}

class Drawing : public CharacterRoom {
 protected:
  // The room's own SetUp has to come first, as it provides the camera that MakePlayer hands to the
  // body and head. Body and head then start 40 apart in height, with the body marked as on the
  // ground.
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(100, 100);
    game::Set(man_, kSlot_z, 40);
    game::Set(head_, kSlot_z, 80);
    game::Set(man_, kSlot_on_ground, 1);
  }
  // The golden poses face the viewer half-way (heading 300), so the face
  // shows in front of the head.
  void FaceTheViewer() { game::Set(man_, kSlot_angle, 300); }
  CInstance* I(int id) const { return Instance_Find(id); }
  // The hands and feet are instances whose ids the body keeps in two-element arrays, so i is 0 or
  // 1 and the slot picks hands or feet.
  int Limb(int slot, int i) const { return static_cast<int>(game::GetAt(man_, slot, i)); }
  // A frame of the body: the body step, the End Steps, the limbs' Steps.
  void Frame(int item = -1) {
    // The events are sent for kObject_man_parent, not through the player's own Step that the
    // control tests call, so no key input is needed here. The limbs come last, after body, head
    // and item have taken their places for this frame.
    QXOSL_event_object(I(man_), I(man_), kObject_man_parent, 3, 0);
    QXOSL_event_object(I(man_), I(man_), kObject_man_parent, 3, 2);
    QXOSL_event_object(I(head_), I(head_), kObject_obj_moveable, 3, 2);
    // The default of -1 means nothing is held. A held item needs its End Step in each frame too,
    // before the hands that reach for it are stepped.
    if (item > 0) QXOSL_event_object(I(item), I(item), kObject_obj_moveable, 3, 2);
    for (int slot : {kSlot_hand, kSlot_voet})
      for (int i = 0; i < 2; ++i) QXOSL_event_object(I(Limb(slot, i)), I(Limb(slot, i)), kObject_man_hand_voet, 3, 0);
  }
  // The character's Draw, then its hands' and feet's.
  void DrawAll() {
    osl_Object_man_parent_Draw_0(I(man_), I(man_));
    for (int slot : {kSlot_hand, kSlot_voet})
      for (int i = 0; i < 2; ++i) osl_Object_man_hand_voet_Draw_0(I(Limb(slot, i)), I(Limb(slot, i)));
  }
  // Only the drawing done while the log is alive is recorded, and the calls are returned by value,
  // so they outlive it. With limbs false only the body's Draw runs, which keeps the arms' circles
  // and curves out of a count.
  std::vector<ScriptCall> Recorded(bool limbs = true) {
    ScriptLog log({kScript_circle, kScript_circle_half, kScript_circle_screen, kScript_triangle_screen,
                   kScript_line_screen, kScript_bezier_screen, kScript_sprite_normal, kScript_draw_shadow,
                   kScript_line_rounded, kScript_bezier_part},
                  true);
    if (limbs)
      DrawAll();
    else
      osl_Object_man_parent_Draw_0(I(man_), I(man_));
    return log.calls();
  }
  // Writes the calls in the syntax of the golden tables, so a failure shows rows that can be
  // compared with the expected ones directly. Four decimals are finer than the tolerance of
  // ExpectGolden.
  static std::string Listing(const std::vector<ScriptCall>& calls) {
    std::string out;
    // Holds one number with its separator; snprintf cuts anything longer instead of writing past
    // the end.
    char buffer[64];
    for (const ScriptCall& c : calls) {
      out += std::string("      {\"") + KitNames().at(c.script) + "\", {";
      for (size_t i = 0; i < c.args.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%.4f", i ? ", " : "", c.args[i]);
        out += buffer;
      }
      out += "}},\n";
    }
    return out;
  }
  // Passes when names, argument counts and values all agree, each value to less than 0.002:
  // 36.9709 accepts 36.9720 but not 36.9730. The result is a single check, so a mismatch prints
  // the full list of calls once and not one message per number.
  static void ExpectGolden(const std::vector<ScriptCall>& calls, const std::vector<Row>& golden) {
    bool same = calls.size() == golden.size();
    // Having same in the loop conditions stops at the first difference. It also keeps the indexing
    // in range, because unequal lengths make same false before any element is read.
    for (size_t i = 0; same && i < calls.size(); ++i) {
      same = KitNames().at(calls[i].script) == std::string(golden[i].call) &&
             calls[i].args.size() == golden[i].args.size();
      for (size_t k = 0; same && k < calls[i].args.size(); ++k)
        same = std::fabs(calls[i].args[k] - golden[i].args[k]) < 2e-3;
    }
    EXPECT_TRUE(same) << "the kit calls were:\n" << Listing(calls);
  }
  // The comparison adds 1 for a match and 0 otherwise.
  static int CountOf(const std::vector<ScriptCall>& calls, int script) {
    int n = 0;
    for (const ScriptCall& c : calls) n += c.script == script;
    return n;
  }
};

// The golden tables: the camera unturned at the origin, zoom 1; the body
// hovering near 37 over (100, 100) with its head straight above. In order:
// the face features behind the head centre (none, facing the viewer), the
// skin and shirt half discs and the shirt ellipse, the shirt front with the
// neck opening, neck and collar, the head with its shadow, the body's shadow,
// the mouth, nose and eyes in front of the head, then the two arms (shadow,
// forearm, sleeve, shoulder) and the two legs (shadow, rounded line).
TEST_F(Drawing, AStandingCharacterDrawsItsGoldenCalls) {
  FaceTheViewer();
  // The body starts at 40 and has come down to 36.9709 after these frames, with the head 40 above
  // it at 76.9709. Another frame count may catch it at another height and shift nearly every row.
  for (int frame = 0; frame < 30; ++frame) Frame();
  // The six colour rows at the top have no shape after them: the pass behind the head sets the
  // colours of mouth, nose and eye for each of the two eyes but draws none of them. 6842623 is
  // 0x6868FF, the kSlot_neus_color value that the control tests expect.
  ExpectGolden(Recorded(),
               {
                   {"colour", {0}},
                   {"colour", {6842623}},
                   {"colour", {0}},
                   {"colour", {0}},
                   {"colour", {6842623}},
                   {"colour", {0}},
                   {"colour", {2568770}},
                   {"circle_half", {100, 100, 36.9709, 17, 1, 1, 180}},
                   {"colour", {3967210}},
                   {"circle_half", {100, 100, 36.9709, 20, 1, 1, 0}},
                   {"circle", {100, 100, 36.9709, 20, 1, 0.83, 0}},
                   {"triangle_screen", {320.4671, 190.5103, 358.5329, 190.5103, 327.9536, 174.5219}},
                   {"triangle_screen", {358.5329, 190.5103, 327.9536, 174.5219, 352.0464, 174.5219}},
                   {"colour", {4144027}},
                   {"circle_screen", {340, 174.5219, 12.0464, 1, 0.83, 180}},
                   {"colour", {0}},
                   {"line_screen", {340, 144.8291, 340, 182.8219, 5}},
                   {"colour", {4808641}},
                   {"bezier_screen", {327.9536, 174.5219, 340, 191.1219, 352.0464, 174.5219, 5, 5}},
                   {"colour", {2967899}},
                   {"circle", {100, 100, 76.9709, 13.2, 1, 1, 0, 1}},
                   {"draw_shadow", {100, 100, 0, 20}},
                   {"colour", {0}},
                   {"sprite_normal", {45, 0, 104.62, 108.0021, 69.7109, 0.5, 0.866, 0, 0.5, 0.5}},
                   {"colour", {6842623}},
                   {"circle", {106.27, 110.86, 76.9709, 4, 1, 1, 0, 0}},
                   {"colour", {0}},
                   {"circle", {98.9042, 111.3021, 76.9709, 2}},
                   {"colour", {0}},
                   {"sprite_normal", {45, 0, 104.62, 108.0021, 69.7109, 0.5, 0.866, 0, 0.5, 0.5}},
                   {"colour", {6842623}},
                   {"circle", {106.27, 110.86, 76.9709, 4, 1, 1, 0, 0}},
                   {"colour", {0}},
                   {"circle", {110.3358, 104.7021, 76.9709, 2}},
                   {"draw_shadow", {76.4441, 113.6, 29.7194, 3}},
                   {"colour", {2568770}},
                   {"bezier_part", {76.4441, 113.6, 29.7194, 79.9775, 111.56, 44.9565, 86.8364, 107.6, 49.7565, 5, 5, 0.75}},
                   {"colour", {3967210}},
                   {"bezier_part", {86.8364, 107.6, 49.7565, 79.9775, 111.56, 44.9565, 76.4441, 113.6, 29.7194, 9, 5, 0.25}},
                   {"circle", {86.8364, 107.6, 49.7565, 4.5}},
                   {"draw_shadow", {123.5559, 86.4, 29.7194, 3}},
                   {"colour", {2568770}},
                   {"bezier_part", {123.5559, 86.4, 29.7194, 120.0225, 88.44, 44.9565, 113.1636, 92.4, 49.7565, 5, 5, 0.75}},
                   {"colour", {3967210}},
                   {"bezier_part", {113.1636, 92.4, 49.7565, 120.0225, 88.44, 44.9565, 123.5559, 86.4, 29.7194, 9, 5, 0.25}},
                   {"circle", {113.1636, 92.4, 49.7565, 4.5}},
                   {"draw_shadow", {100, 100, 0, 4}},
                   {"colour", {2568770}},
                   {"line_rounded", {90.9933, 105.2, 28.9565, 100, 100, 0, 6}},
                   {"draw_shadow", {100, 100, 0, 4}},
                   {"colour", {2568770}},
                   {"line_rounded", {109.0067, 94.8, 28.9565, 100, 100, 0, 6}},
               });
}

TEST_F(Drawing, AWalkingCharacterMidStrideDrawsItsGoldenCalls) {
  FaceTheViewer();
  bool midStride = false;
  for (int frame = 0; frame < 60 && !midStride; ++frame) {
    // The speed is set again before each frame, so the body step starts from 3 every time and the
    // stride does not depend on how the speed dies down.
    game::Set(man_, kSlot_hspd, 3);
    Frame();
    // The loop ends in the first frame where either foot is half-way through its step. The small
    // tolerance allows for rounding in the added-up fraction.
    for (int i = 0; i < 2; ++i) midStride = midStride || std::fabs(game::GetAt(man_, kSlot_voet_lerp_t, i) - 0.5) < 1e-9;
  }
  // Without this stop, a stride that never hits 0.5 within 60 frames would be compared in whatever
  // pose it had reached.
  ASSERT_TRUE(midStride);
  // The body has moved to x 111.7503 while the head trails at 103.8847, and the tilt shows in the
  // half discs: 11.3406 for the shirt and 180 more, 191.3406, for the skin. Both feet are at
  // height 12, passing each other at (100, 100).
  ExpectGolden(Recorded(),
               {
                   {"colour", {0}},
                   {"colour", {6842623}},
                   {"colour", {0}},
                   {"colour", {0}},
                   {"colour", {6842623}},
                   {"colour", {0}},
                   {"colour", {2568770}},
                   {"circle_half", {111.7503, 100, 31.0715, 17, 1, 1, 191.3406}},
                   {"colour", {3967210}},
                   {"circle_half", {111.7503, 100, 31.0715, 20, 1, 1, 11.3406}},
                   {"circle", {111.7503, 100, 31.0715, 20, 1, 0.83, 11.3406}},
                   {"triangle_screen", {331.1008, 200.2008, 368.4429, 192.9122, 335.3167, 183.2491}},
                   {"triangle_screen", {368.4429, 192.9122, 335.3167, 183.2491, 358.939, 178.5115}},
                   {"colour", {4144027}},
                   {"circle_screen", {347.1279, 180.8803, 12.0464, 1, 0.83, 191.3406}},
                   {"colour", {0}},
                   {"line_screen", {341.289, 151.7672, 347.1279, 189.1803, 5}},
                   {"colour", {4808641}},
                   {"bezier_screen", {335.3167, 183.2491, 347.1279, 197.4803, 358.939, 178.5115, 5, 5}},
                   {"colour", {2967899}},
                   {"circle", {103.8847, 100, 70.2905, 13.2, 1, 1, 0, 1}},
                   {"draw_shadow", {111.7503, 100, 0, 20}},
                   {"colour", {0}},
                   {"sprite_normal", {45, 0, 109.7753, 108.041, 64.0673, 0.483, 0.8702, 0.0969, 0.5, 0.5}},
                   {"colour", {6842623}},
                   {"circle", {109.9416, 110.9128, 71.5053, 4, 1, 1, 0, 0}},
                   {"colour", {0}},
                   {"circle", {102.7162, 111.2924, 70.0562, 2}},
                   {"colour", {0}},
                   {"sprite_normal", {45, 0, 109.7753, 108.041, 64.0673, 0.483, 0.8702, 0.0969, 0.5, 0.5}},
                   {"colour", {6842623}},
                   {"circle", {109.9416, 110.9128, 71.5053, 4, 1, 1, 0, 0}},
                   {"colour", {0}},
                   {"circle", {113.9791, 104.7897, 72.315, 2}},
                   {"draw_shadow", {81.5924, 105.3491, 22.3413, 3}},
                   {"colour", {2568770}},
                   {"bezier_part", {81.5924, 105.3491, 22.3413, 85.7823, 106.0763, 38.4401, 93.9155, 107.4879, 43.2401, 5, 5, 0.75}},
                   {"colour", {3967210}},
                   {"bezier_part", {93.9155, 107.4879, 43.2401, 85.7823, 106.0763, 38.4401, 81.5924, 105.3491, 22.3413, 9, 5, 0.25}},
                   {"circle", {93.9155, 107.4879, 43.2401, 4.5}},
                   {"draw_shadow", {135.485, 94.6509, 30.5993, 3}},
                   {"colour", {2568770}},
                   {"bezier_part", {135.485, 94.6509, 30.5993, 130.1706, 93.9237, 43.6423, 119.8543, 92.5121, 48.4423, 5, 5, 0.75}},
                   {"colour", {3967210}},
                   {"bezier_part", {119.8543, 92.5121, 48.4423, 130.1706, 93.9237, 43.6423, 135.485, 94.6509, 30.5993, 9, 5, 0.25}},
                   {"circle", {119.8543, 92.5121, 48.4423, 4.5}},
                   {"draw_shadow", {100, 100, 12, 4}},
                   {"colour", {2568770}},
                   {"line_rounded", {102.1012, 105.1233, 23.6676, 100, 100, 12, 6}},
                   {"draw_shadow", {100, 100, 12, 4}},
                   {"colour", {2568770}},
                   {"line_rounded", {119.8488, 94.8767, 27.227, 100, 100, 12, 6}},
               });
}

// Holding an item, the body and face draw their rows as a standing
// character's do, the body a little lower; what differs is the arms, which
// reach for the item: their rows (after the eyes) are checked here.
TEST_F(Drawing, AHoldingCharacterReachesForItsItemWithBothArms) {
  FaceTheViewer();
  int stick = Make(kObject_obj_moveable, 130, 100);
  game::Set(stick, kSlot_z, 40);
  game::Set(stick, kSlot_hold_radius, 5);
  // The real pick-up script sets up the hold, so the hands find their places through the same
  // state as in play.
  game::Script(osl_Script_man_pick_up, I(man_), I(man_), {static_cast<double>(stick)});
  for (int frame = 0; frame < 60; ++frame) Frame(stick);
  game::Set(man_, kSlot_ooo_timer, 0);  // the mouth closed again
  const std::vector<ScriptCall> calls = Recorded();
  // This has to be an ASSERT, since the slices below index up to row 46. The 52 calls are 34 for
  // body, face and head, 12 for the arms and 6 for the legs.
  ASSERT_EQ(calls.size(), 52u) << Listing(calls);
  // The iterator pair makes a one-row list of call 7, the skin half disc. Its height of 36.9036 is
  // 0.0673 below the standing 36.9709.
  ExpectGolden({calls.begin() + 7, calls.begin() + 8}, {{"circle_half", {100, 100, 36.9036, 17, 1, 1, 180}}});
  // Rows 34 to 45 are six for each arm. The hands end up (8.66, 5) apart, a distance of 10, which
  // is twice the hold radius of 5 given to the item.
  ExpectGolden({calls.begin() + 34, calls.begin() + 46},
               {
                   {"draw_shadow", {113.1698, 132.8111, 55.3171, 3}},
                   {"colour", {2568770}},
                   {"bezier_part", {113.1698, 132.8111, 55.3171, 100.7523, 126.2393, 44.9028, 86.8364, 107.6, 49.7028, 5, 5, 0.75}},
                   {"colour", {3967210}},
                   {"bezier_part", {86.8364, 107.6, 49.7028, 100.7523, 126.2393, 44.9028, 113.1698, 132.8111, 55.3171, 9, 5, 0.25}},
                   {"circle", {86.8364, 107.6, 49.7028, 4.5}},
                   {"draw_shadow", {121.83, 127.8111, 55.3171, 3}},
                   {"colour", {2568770}},
                   {"bezier_part", {121.83, 127.8111, 55.3171, 122.3476, 113.7713, 44.9028, 113.1636, 92.4, 49.7028, 5, 5, 0.75}},
                   {"colour", {3967210}},
                   {"bezier_part", {113.1636, 92.4, 49.7028, 122.3476, 113.7713, 44.9028, 121.83, 127.8111, 55.3171, 9, 5, 0.25}},
                   {"circle", {113.1636, 92.4, 49.7028, 4.5}},
               });
}

TEST_F(Drawing, AfterAPickUpTheMouthOpensForFortyFiveFrames) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  // No Frame runs in the loop below, so the Draw itself has to count this timer down: 1.5 over 45
  // draws comes to 1/30 a draw.
  game::Set(man_, kSlot_ooo_timer, 1.5);
  int open = 0;
  for (int frame = 0; frame < 60; ++frame) {
    std::vector<ScriptCall> calls = Recorded(false);
    int mouths = 0, opened = 0;
    for (const ScriptCall& c : calls)
      if (c.script == kScript_sprite_normal) {
        ++mouths;
        // The second sprite argument is the picture: 0 in the golden tables for the closed mouth,
        // 1 here for the open one.
        opened += c.args[1] == 1;
      }
    EXPECT_EQ(mouths, 2);  // drawn once for each eye's turn
    if (opened) {
      // Both mouths of one Draw have to show the same picture, so a timer running out between them
      // would fail here.
      EXPECT_EQ(opened, 2);
      // At this point open counts the open frames seen so far. Were frames 0 and 1 open, 2 closed
      // and 3 open again, frame would be 3 but open only 2.
      EXPECT_EQ(frame, open);  // the open frames come first and in a row
      ++open;
    }
  }
  EXPECT_EQ(open, 45);
}

TEST_F(Drawing, TheFaceIsDrawnBehindOrInFrontOfTheHeadByTheCamera) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  struct Case {
    const char* what;
    double angle;
    bool eyesAfterHead;
  } cases[] = {
      {"facing away from the viewer", 90, false},  // towards -y, further back
      {"facing the viewer", 270, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Set(man_, kSlot_angle, c.angle);
    // Works out the face's points for the new angle without a full Frame, so the rest of the pose
    // stays the same between the two cases.
    game::Script(osl_Script_man_set_positioning_vars, I(man_), I(man_), {});
    std::vector<ScriptCall> calls = Recorded(false);
    int head = -1, first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
      if (calls[i].script != kScript_circle) continue;
      // The fourth argument of a circle is its radius, which tells the shapes apart: the head has
      // hoofd_radius, an eye has 2, and the nose with its 4 matches neither.
      if (calls[i].args[3] == game::Get(man_, kSlot_hoofd_radius)) head = i;
      if (calls[i].args[3] == 2) {
        // Keeps the first and the last eye, so that both can be checked to lie on the same side of
        // the head in the drawing order.
        if (first < 0) first = i;
        last = i;
      }
    }
    // With head left at -1, every eye would seem to come after it and the second case would pass
    // without a head.
    ASSERT_GE(head, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(first > head, c.eyesAfterHead);
    EXPECT_EQ(last > head, c.eyesAfterHead);
    // The mouth is drawn twice whichever way the character faces. A face drawn both behind and in
    // front of the head would give four.
    EXPECT_EQ(CountOf(calls, kScript_sprite_normal), 2);
  }
}

TEST_F(Drawing, TheShirtFrontNeedsTheHeadOutsideTheBodysCircle) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  struct Case {
    const char* what;
    double zscale;
    int triangles;
  } cases[] = {{"seen from the side", 1, 2}, {"seen from straight above", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With zscale 0 height no longer moves anything on the screen, so the head centre falls on the
    // body centre and there is no front to show. The other camera values are the same in both
    // cases.
    SetCamera(0, 0, 0, 0, 1, 1, c.zscale);
    std::vector<ScriptCall> calls = Recorded(false);
    EXPECT_EQ(CountOf(calls, kScript_triangle_screen), c.triangles);
    // The neck opening's one curve goes with the two triangles: 2 / 2 gives 1, and 0 / 2 gives 0.
    // The half discs of the body stay in both views.
    EXPECT_EQ(CountOf(calls, kScript_bezier_screen), c.triangles / 2);
    EXPECT_EQ(CountOf(calls, kScript_circle_half), 2);
  }
}

TEST_F(Drawing, EachFrameACharacterAddsItsShadows) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  // Read before drawing, so the checks concern only what this Draw adds, and the old counts serve
  // as the indexes of the first new entries.
  double balls = game::Get(game::kWorld, kSlot_shadow_balls), lines = game::Get(game::kWorld, kSlot_shadow_lines);
  DrawAll();
  // The head and the body, then a ball at each hand and foot.
  EXPECT_EQ(game::Get(game::kWorld, kSlot_shadow_balls), balls + 6);
  // The four entries have to exist before their widths are read below, hence ASSERT.
  ASSERT_EQ(game::Get(game::kWorld, kSlot_shadow_lines), lines + 4);
  std::vector<double> widths;
  for (int i = 0; i < 4; ++i) widths.push_back(game::GetAt(game::kWorld, kSlot_shadow_line_w, lines + i));
  // The arms' lines come first, then the legs'. Each width is twice the radius of the ball at the
  // limb's end in the golden tables: 3 for a hand, 4 for a foot.
  EXPECT_EQ(widths, (std::vector<double>{6, 6, 8, 8}));
  // The body's shadow lies on the ground under it.
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_z, balls + 1), 0);
  // The head's shadow takes index balls, since the head is drawn first, and the body's follows at
  // balls + 1 with the body's radius of 20.
  EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, balls + 1), 20);
}

TEST_F(Drawing, ALegStaysBehindItsBodyAndAHandBelowGroundIsLifted) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  int foot = Limb(kSlot_voet, 0), hand = Limb(kSlot_hand, 1);
  double body = game::GetBuiltin(man_, g_VAR_depth);
  // The foot brought well in front of the body still lies behind it.
  game::SetBuiltin(foot, g_VAR_y, 400);
  // Only the foot's own Step runs after the move. The body is not stepped again, so the depth read
  // above still holds.
  QXOSL_event_object(I(foot), I(foot), kObject_man_hand_voet, 3, 0);
  // A larger depth is drawn earlier and so lies further back; one more than the body is just
  // behind it.
  EXPECT_EQ(game::GetBuiltin(foot, g_VAR_depth), body + 1);
  game::Set(hand, kSlot_z, -30);
  QXOSL_event_object(I(hand), I(hand), kObject_man_hand_voet, 3, 0);
  EXPECT_EQ(game::Get(hand, kSlot_z), 0);
  // The depth point lies 30 % of the way from the lifted hand to its shoulder.
  double sx = game::GetAt(man_, kSlot_schouder_x, 1), sy = game::GetAt(man_, kSlot_schouder_y, 1),
         sz = game::GetAt(man_, kSlot_schouder_z, 1);
  // The height starts from 0 and not from -30, because the lift comes before the depth is worked
  // out. For a shoulder at 49.7565, as in the standing table, the point would be at 0.3 * 49.7565,
  // about 14.93.
  double depth = game::Script(osl_Script_position_to_depth, I(hand), I(hand),
                              {game::Lerp(game::X(hand), sx, 0.3), game::Lerp(game::Y(hand), sy, 0.3), game::Lerp(0, sz, 0.3)});
  EXPECT_NEAR(game::GetBuiltin(hand, g_VAR_depth), depth, 1e-3);
}

TEST_F(Drawing, ALimbWhoseCharacterIsGoneKeepsItsDepthAndDrawsNothing) {
  for (int frame = 0; frame < 3; ++frame) Frame();
  int hand = Limb(kSlot_hand, 0);
  double depth = game::GetBuiltin(hand, g_VAR_depth);
  // An id that no instance is meant to have. The limb has to cope with the failed lookup in its
  // Step and in its Draw.
  game::Set(hand, kSlot_parent, 99999);
  game::Set(hand, kSlot_z, -3);
  QXOSL_event_object(I(hand), I(hand), kObject_man_hand_voet, 3, 0);
  // The lift to the ground does not depend on the character, unlike the depth, which needs a
  // shoulder to aim at and so keeps its old value.
  EXPECT_EQ(game::Get(hand, kSlot_z), 0);
  EXPECT_EQ(game::GetBuiltin(hand, g_VAR_depth), depth);
  // The log is opened after the Step, so it covers the Draw alone. It watches the calls that make
  // up an arm: the shadow, the two curves and the shoulder's circle.
  ScriptLog log({kScript_circle, kScript_bezier_part, kScript_draw_shadow}, true);
  osl_Object_man_hand_voet_Draw_0(I(hand), I(hand));
  EXPECT_TRUE(log.calls().empty());
}

}  // namespace
