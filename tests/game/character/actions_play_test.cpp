// play_test.cpp -- the character's actions through real input: whole frames
// stepped with the keys sent as the window system sends them, the other
// parts' searches, recipes and pick-up scripts answered by recording
// stand-ins that act as the game's own would.
#include <vector>

#include "tests/game/camera/camera_room.h"
#include "tests/game/character/script_stand_ins.h"

namespace {

using namespace gametest;

class ActionsPlay : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    stand_ins_ = std::make_unique<ScriptStandIns>(std::initializer_list<int>{
        kScript_nearest_item, kScript_nearest_craftable, kScript_check_craft, kScript_opgepakt, kScript_start_craft,
        kScript_man_pick_up, kScript_man_let_go, kScript_man_jump});
    man_ = Man(0, 0);
    SetC(kSlot_menu, 0);
    SetC(kSlot_escape_menu, 0);
    SetC(kSlot_tamber_AI, 1);
    SetC(kSlot_rotation, 0);  // the camera unturned: right walks east
    // The grab search and the partner search: the nearest candidate within
    // reach of the point asked about.
    stand_ins_->Answer(kScript_nearest_item, [this](const ScriptCall& c) { return Nearest(items_, c, 3); });
    stand_ins_->Answer(kScript_nearest_craftable, [this](const ScriptCall& c) { return Nearest(partners_, c, 4); });
    stand_ins_->Answer(kScript_check_craft, [this](const ScriptCall&) {
      game::Set(man_, kSlot_res_craft_object, 40);
      return 1.0;
    });
    // Taking and letting go as the character's own scripts leave the hold.
    stand_ins_->Answer(kScript_man_pick_up, [](const ScriptCall& c) {
      game::Set(c.self, kSlot_item, c.Num(0));
      game::Set(c.self, kSlot_hold_lerp, 1);
      return 0.0;
    });
    stand_ins_->Answer(kScript_man_let_go, [](const ScriptCall& c) {
      game::Set(c.self, kSlot_item, game::kNoone);
      return 0.0;
    });
  }
  void TearDown() override {
    stand_ins_.reset();
    CameraRoom::TearDown();
  }
  static double Nearest(const std::vector<int>& candidates, const ScriptCall& c, size_t reachArg) {
    double best = c.Num(reachArg) * c.Num(reachArg), found = game::kNoone;
    for (int id : candidates) {
      double dx = game::X(id) - c.Num(0), dy = game::Y(id) - c.Num(1), dz = game::Get(id, kSlot_z) - c.Num(2);
      if (dx * dx + dy * dy + dz * dz < best) {
        best = dx * dx + dy * dy + dz * dz;
        found = id;
      }
    }
    return found;
  }
  int Item(double x, double y, const char* name) {
    int id = Make(kObject_obj_moveable, x, y);
    Place(id, x, y);
    game::Set(id, kSlot_z, 0);
    QXRValue n(name);
    game::SetValue(id, kSlot_name, n);
    return id;
  }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
  static void X(bool down) { Key(SDL_SCANCODE_X, SDLK_x, down); }
  // The script calls of the other parts made since the last look, but the
  // searches that run every step.
  std::vector<int> Actions() {
    std::vector<int> out;
    for (int s : stand_ins_->Order())
      if (s != kScript_nearest_item && s != kScript_nearest_craftable && s != kScript_opgepakt &&
          s != kScript_check_craft)
        out.push_back(s);
    stand_ins_->clear();
    return out;
  }
  std::unique_ptr<ScriptStandIns> stand_ins_;
  std::vector<int> items_, partners_;
  int man_ = -1;
};

TEST_F(ActionsPlay, WalkToAStickTakeItJumpWithItAndLetGoWithNothingNear) {
  int stick = Item(200, 0, "stick");
  items_ = {stick};
  // Walk east until the stick is in reach ahead: its X-button hint shows.
  Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, true);
  int frames = 0;
  while (Count(kObject_obj_xje) < 1 && frames < 400) {
    Frame();
    ++frames;
  }
  Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, false);
  ASSERT_LT(frames, 400);
  EXPECT_GT(game::X(man_), 200 - 16 - 48 - 5);
  EXPECT_TRUE(Actions().empty());  // walking takes nothing
  // Press X: the hands go up and the stick is taken.
  X(true);
  Frame();
  EXPECT_EQ(Actions(), std::vector<int>{kScript_man_pick_up});
  EXPECT_EQ(game::Get(man_, kSlot_item), stick);
  EXPECT_DOUBLE_EQ(game::Get(man_, kSlot_houd_handen_op), 1);
  X(false);
  Frame();
  // The release after the pick-up lets go of it again: a tap is a drop once
  // the hold is firm. Take it once more and keep the button down.
  EXPECT_EQ(Actions(), std::vector<int>{kScript_man_let_go});
  X(true);
  Frame();
  EXPECT_EQ(Actions(), std::vector<int>{kScript_man_pick_up});
  // Jump while holding: the standing jump, and the stick stays.
  Key(SDL_SCANCODE_Z, SDLK_z, true);
  Frame();
  Key(SDL_SCANCODE_Z, SDLK_z, false);
  EXPECT_EQ(Actions(), std::vector<int>{kScript_man_jump});
  EXPECT_EQ(game::Get(man_, kSlot_item), stick);
  // Walk away from everything and let go: nothing to craft or tie.
  items_.clear();
  X(false);
  Frame();
  EXPECT_EQ(Actions(), std::vector<int>{kScript_man_let_go});
  EXPECT_EQ(game::Get(man_, kSlot_item), game::kNoone);
}

TEST_F(ActionsPlay, PressingXNextToTheSecondItemOfARecipeStartsTheCraft) {
  int stick = Item(20, 0, "stick"), stone = Item(60, 0, "stone");
  game::Set(stick, kSlot_craftable, 1);
  items_ = {stick};
  partners_ = {stone};
  X(true);
  Frame();
  EXPECT_EQ(Actions(), std::vector<int>{kScript_man_pick_up});
  X(false);
  Frame();
  EXPECT_EQ(Actions(), (std::vector<int>{kScript_start_craft, kScript_man_let_go}));
  // The recipe prompt of that step points at the partner.
  int talkie = static_cast<int>(game::Get(man_, kSlot_my_talkie));
  EXPECT_EQ(game::Get(talkie, kSlot_target), stone);
  EXPECT_DOUBLE_EQ(game::Get(talkie, kSlot_talking), 1);
}

}  // namespace
