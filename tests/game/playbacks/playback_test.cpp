// playback_test.cpp -- scripted play: the input scripts of this folder, each
// turned into recorded input by the input_script tool and played back. The
// program itself plays the first from the start of the game, through the
// logo and the title screen into play; the others play in the game loop on
// the whole level with the player and a few things brought close to the
// action. Each checks where things ended up.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "tests/game/playbacks/level_playback.h"
#include "tests/game/playbacks/playback_support.h"
#include "tests/game/world/goal_rewards.h"
#include "tests/game/world/level_play.h"

namespace {

using namespace gametest;

TEST(ProgramPlayback, TheStartThroughTheTitleScreenIntoPlayAndAWalk) {
  playback::TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string error;
  const int frames = playback::Record("title_into_play", dir.path / "title_into_play.rec", &error);
  ASSERT_GT(frames, 0) << error;
  playback::ProgramRun run = playback::PlayInProgram(dir.path, dir.path / "title_into_play.rec", frames);
  ASSERT_EQ(run.status, 0) << run.err;
  const playback::Instance* man = run.First("man");
  const playback::Instance* camera = run.First("o_camera");
  const playback::Instance* arena = run.First("obj_intro_arena");
  ASSERT_NE(man, nullptr) << "no state dump, or no player in it";
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(arena, nullptr);
  // The title is closed and the player under control: the intro walk took
  // it out past twice the arena's radius (to about (524, -948)), where the
  // left arrow, under the camera's turn there, walked it 60 steps on.
  EXPECT_EQ(camera->Number("menu"), 0);
  EXPECT_GT(camera->Number("title_t"), 4.4);
  EXPECT_EQ(man->Number("controlled"), 1);
  const double x = man->Number("i_x"), y = man->Number("i_y");
  EXPECT_GT(std::hypot(x - arena->Number("i_x"), y - arena->Number("i_y")), 2 * arena->Number("radius"));
  EXPECT_NEAR(x, 507, 25);
  EXPECT_NEAR(y, -826, 25);
}

// A damaged recording is played as far as it holds whole frames, or refused
// with a message: never a signal, never a hang (the run's time limit).
TEST(ProgramPlayback, ADamagedRecordingPlaysOrIsRefusedWithAMessage) {
  playback::TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string error;
  const std::filesystem::path good = dir.path / "title_into_play.rec";
  const int frames = playback::Record("title_into_play", good, &error);
  ASSERT_GT(frames, 2) << error;
  std::vector<uint8_t> whole(std::filesystem::file_size(good));
  {
    std::ifstream in(good, std::ios::binary);
    in.read(reinterpret_cast<char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
  }
  // Random bytes: any value in every table, the mouse far off the screen.
  std::vector<uint8_t> noise(static_cast<size_t>(frames) * kInputFrameSize + 1234);
  std::mt19937 random(104);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  // Cut in the middle of a frame.
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2 + kInputFrameSize / 3));
  const struct {
    const char* what;
    const std::vector<uint8_t>& bytes;
  } kDamaged[] = {{"random bytes", noise}, {"cut in the middle", cut}};
  for (const auto& damaged : kDamaged) {
    SCOPED_TRACE(damaged.what);
    const std::filesystem::path record = dir.path / "damaged.rec";
    ASSERT_TRUE(testsupport::WriteAll(record, damaged.bytes));
    playback::ProgramRun run = playback::PlayInProgram(dir.path, record, frames);
    EXPECT_TRUE(run.status == 0 || (run.status == 1 && !run.err.empty())) << "status " << run.status << "\n" << run.err;
    if (run.status == 0) {
      EXPECT_NE(run.First("o_camera"), nullptr) << "the game did not run to its frame limit";
    }
  }
}

// The level in play with the recording of a script played back in the game
// loop; the test's own keys stay up meanwhile.
class Playback : public LevelPlayback {
 protected:
  static double Moved(int id, game::Vec3 from) { return std::hypot(game::X(id) - from.x, game::Y(id) - from.y); }
  static game::Vec3 At(int id) { return {game::X(id), game::Y(id), 0}; }
  // The instances of the object that were not there before.
  static std::vector<int> Added(int object, const std::vector<int>& before) {
    std::vector<int> out;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (std::find(before.begin(), before.end(), id) == before.end()) out.push_back(id);
    });
    return out;
  }
  static std::vector<int> All(int object) { return Added(object, {}); }
  // How far off the world's origin a goal's piece of the map may lie when
  // the recording plays on a few steps past the goal.
  static constexpr double kSettled = 1;
};

TEST_F(Playback, APickedUpBeamIsCarriedAcrossTheGrass) {
  int beam = NearestOf(kObject_obj_balk, 158, 601);
  int far = static_cast<int>(game::Get(beam, kSlot_ander));
  Bring(100, 560);
  Play(30);
  const game::Vec3 near0 = At(beam), far0 = At(far), man0 = At(man_);
  PlayScript("carry_beam");
  // Taken by its near end and still held, in the hands a reach ahead of
  // the body; both ends came along, the far one dragged behind.
  EXPECT_EQ(Item(), beam);
  EXPECT_LT(std::hypot(game::X(beam) - game::X(man_), game::Y(beam) - game::Y(man_)), 70);
  EXPECT_GT(Moved(man_, man0), 150);
  EXPECT_GT(Moved(beam, near0), 150);
  EXPECT_GT(Moved(far, far0), 60);
  // Up and to the left of the screen (the camera is turned here): towards
  // smaller x and larger y.
  EXPECT_LT(game::X(beam), near0.x - 150);
  EXPECT_GT(game::Y(beam), near0.y + 50);
  // Carried, not pulled apart: the beam keeps its length.
  EXPECT_NEAR(std::hypot(game::X(far) - game::X(beam), game::Y(far) - game::Y(beam)), game::Get(beam, kSlot_length), 10);
}

TEST_F(Playback, ARockLetGoByAStickMakesAShovelThatDigsAHole) {
  int stick = NearestOf(kObject_obj_stok, 846, -21);
  Bring(760, -21);
  int rock = Make(kObject_obj_rock, 790, -21);
  Play(30);
  const std::vector<int> shovels = All(kObject_obj_schep), holes = All(kObject_obj_gat);
  PlayScript("shovel_and_dig");
  // Rock and stick went into the shovel; the player holds it.
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, rock));
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, stick));
  std::vector<int> made = Added(kObject_obj_schep, shovels);
  ASSERT_EQ(made.size(), 1u);
  int shovel = made[0];
  EXPECT_TRUE(Holds(shovel));
  // One hole was dug, where the blade was pushed in, a little off the player.
  std::vector<int> dug = Added(kObject_obj_gat, holes);
  ASSERT_EQ(dug.size(), 1u);
  EXPECT_LT(std::hypot(game::X(dug[0]) - game::X(man_), game::Y(dug[0]) - game::Y(man_)), 70);
  EXPECT_LT(std::hypot(game::X(dug[0]) - 846, game::Y(dug[0]) + 21), 80);
}

TEST_F(Playback, ATyreLetGoByTheKartsLastWheelIsFittedToIt) {
  Bring(-250, 2335);
  Play(30);
  int kart = FirstOf(kObject_obj_skelter);
  ASSERT_GT(kart, 0);
  int wheel = static_cast<int>(game::GetAt(kart, kSlot_wiel, 3));
  int tyre = NearestOf(kObject_obj_autoband, -304, 2335);
  ASSERT_LT(std::hypot(game::X(tyre) + 304, game::Y(tyre) - 2335), 50);
  ASSERT_EQ(game::Get(wheel, kSlot_attached), 0);
  PlayScript("tyre_to_wheel");
  EXPECT_EQ(game::Get(wheel, kSlot_attached), 1);
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, tyre));  // used up by the fit
  EXPECT_EQ(Item(), game::kNoone);
  // The other wheels still wait for theirs.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game::Get(static_cast<int>(game::GetAt(kart, kSlot_wiel, i)), kSlot_attached), 0) << i;
}

// Paused and unpaused with Escape, the player plays on under the keys: up
// and to the left of the screen (smaller x and larger y under the camera's
// turn here), not off towards the intro arena up and to the right.
TEST_F(Playback, AfterEscapeClosesThePauseMenuTheKeysWalkThePlayerOn) {
  Bring(100, 560);
  Play(30);
  const game::Vec3 man0 = At(man_);
  sounds_->clear();
  PlayScript("pause_and_walk_on");
  std::vector<double> menu;
  for (const SoundRequest& r : sounds_->requests())
    if (r.asset == 45 || r.asset == 47) menu.push_back(r.asset);
  EXPECT_EQ(menu, (std::vector<double>{45, 47})) << "paused and closed by the toggle";
  EXPECT_EQ(C(kSlot_escape_menu), 0);
  EXPECT_EQ(game::Get(man_, kSlot_controlled), 1);
  EXPECT_LT(game::X(man_), man0.x - 60);
  EXPECT_GT(game::Y(man_), man0.y + 60);
}

TEST_F(Playback, ASheepFollowsTheAppleThePlayerCarries) {
  int sheep = NearestOf(kObject_obj_schaap, -160, 320);
  MoveSheep(sheep, 660, 80);
  Bring(700, 90);
  int apple = Make(kObject_obj_apple, 720, 90);
  Play(10);
  const game::Vec3 sheep0 = At(sheep), man0 = At(man_);
  PlayScript("lead_sheep");
  EXPECT_TRUE(Holds(apple));
  EXPECT_GT(Moved(man_, man0), 200);
  // The sheep went the player's way and keeps close behind the apple.
  EXPECT_GT(Moved(sheep, sheep0), 120);
  EXPECT_LT(std::hypot(game::X(sheep) - game::X(apple), game::Y(sheep) - game::Y(apple)), 200);
  EXPECT_LT(std::hypot(game::X(sheep) - game::X(man_), game::Y(sheep) - game::Y(man_)),
            std::hypot(sheep0.x - game::X(man_), sheep0.y - game::Y(man_)) - 100);
}

// The go-kart mended in play: the player digs the buried tyre out with a
// shovel, then carries it and the level's three other tyres to the bare
// wheels one by one and lets go over each; with the fourth fitted the goal
// is met and its piece of the map waits in the mailbox.
TEST_F(Playback, ADugOutTyreAndThreeMoreFittedInTurnMendTheGoKart) {
  Bring(-420, 2080);
  Play(30);
  int kart = FirstOf(kObject_obj_skelter);
  ASSERT_GT(kart, 0);
  std::vector<int> wheels;
  for (int i = 0; i < 4; ++i) wheels.push_back(static_cast<int>(game::GetAt(kart, kSlot_wiel, i)));
  for (int wheel : wheels) ASSERT_EQ(game::Get(wheel, kSlot_attached), 0);
  int loose = NearestOf(kObject_obj_autoband, -304, 2335);
  int buried = NearestOf(kObject_obj_autoband, -476, 2010);
  int hanging = NearestOf(kObject_obj_autoband, 111, 2238);
  int floating = NearestOf(kObject_obj_autoband, -511, 2285);
  ASSERT_EQ(Count(kObject_obj_autoband), 4);
  ASSERT_EQ(game::Get(buried, kSlot_ingegraven), 1);
  ASSERT_NE(game::Get(hanging, kSlot_my_tree), game::kNoone);
  int balloon = FirstOf(kObject_obj_ballon);
  ASSERT_EQ(game::Get(balloon, kSlot_attached_to), floating);
  // The level's shovel lies in the orchard: it is brought to the player.
  // Two tyres are out of the hands' reach, one hanging from a crown more
  // than 200 up (it drops when its tree is felled), one floating on a
  // balloon's string: both are let go here and laid by the kart.
  int shovel = NearestOf(kObject_obj_schep, -569, 627);
  ASSERT_LT(std::hypot(game::X(shovel) + 569, game::Y(shovel) - 627), 10);
  Shift(shovel, -400 - game::X(shovel), 2080 - game::Y(shovel));
  game::Set(hanging, kSlot_my_tree, game::kNoone);
  game::Set(balloon, kSlot_attached_to, game::kNoone);
  const game::Vec3 spots[] = {{-240, 2400, 0}, {-320, 2420, 0}};
  for (int i = 0; i < 2; ++i) {
    const int tyre = i == 0 ? hanging : floating;
    Place(tyre, spots[i].x, spots[i].y);
    for (int slot : {kSlot_z, kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(tyre, slot, 0);
  }
  Play(30);
  EXPECT_EQ(game::Get(buried, kSlot_ingegraven), 1);
  EXPECT_FALSE(Met(kSlot_skelter_completed));
  const std::vector<int> holes = All(kObject_obj_gat);
  PlayScript("mend_the_kart");
  // One hole dug, a step from where the tyre was buried.
  std::vector<int> dug = Added(kObject_obj_gat, holes);
  ASSERT_EQ(dug.size(), 1u);
  EXPECT_LT(std::hypot(game::X(dug[0]) + 476, game::Y(dug[0]) - 2010), 70);
  for (int wheel : wheels) EXPECT_EQ(game::Get(wheel, kSlot_attached), 1) << wheel;
  for (int tyre : {loose, buried, hanging, floating}) EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, tyre)) << tyre;
  EXPECT_EQ(Item(), game::kNoone);
  ExpectRewarded(*sounds_, kSlot_skelter_completed, 0, kSettled);
}

// The sheep pen filled in play: with the orchard's apple held high the
// player leads the two sheep outside the pen into it; with three sheep
// inside the goal is met and its piece of the map waits in the mailbox.
TEST_F(Playback, TwoSheepLedInBehindTheOrchardsAppleFillThePen) {
  const auto [inPen, fenced, grazing] = LevelSheep();
  ASSERT_EQ(Count(kObject_obj_schaap), 3);
  // The two outside sheep are put on the grass west of the pen: one waits
  // behind its fence until a piece of that fence is gone (its wait is let
  // go here), the other is held where it grazes by the house by the
  // level's one rope, which ties itself to it. The orchard's apple is
  // brought out to the player (the walk out of the orchard is the
  // orchard's own recording).
  MoveSheep(fenced, 430, 300);
  MoveSheep(grazing, 480, 260);
  game::Set(fenced, kSlot_chase_if_hekjes_destroyed, 0);
  int apple = NearestOf(kObject_obj_apple, -659, 441);
  ASSERT_LT(std::hypot(game::X(apple) + 659, game::Y(apple) - 441), 10);
  Bring(280, 470);
  Place(apple, 300, 470);
  Play(30);
  EXPECT_FALSE(Met(kSlot_sheep_pen_completed));
  PlayScript("sheep_into_the_pen");
  // All three inside; the apple led them and is still in the hands.
  for (int sheep : {inPen, fenced, grazing})
    EXPECT_LT(std::hypot(game::X(sheep) - 1160, game::Y(sheep) - 29), 400) << sheep;
  EXPECT_EQ(Item(), apple);
  ExpectRewarded(*sounds_, kSlot_sheep_pen_completed, 0, kSettled);
}

// The orchard planted in play: the player digs a hole with the orchard's
// shovel, plants the orchard's apple in it and waters it with the can from
// outside the fence; the apple grows into the third tree the player made
// there, the goal is met and its piece of the map waits in the mailbox.
TEST_F(Playback, DiggingPlantingAndWateringGrowTheOrchardsThirdTree) {
  // The level holds one loose apple, which the recording plants; the other
  // two trees grow from apples planted before, growing already.
  for (double x : {-700.0, -600.0}) game::Set(Make(kObject_obj_applehole, x, 650), kSlot_grow, 1);
  Bring(-540, 600);
  Play(30);
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 2);
  EXPECT_FALSE(Met(kSlot_orchard_completed));
  int shovel = NearestOf(kObject_obj_schep, -569, 627);
  int apple = NearestOf(kObject_obj_apple, -659, 441);
  int can = NearestOf(kObject_obj_gieter, -365, 455);
  ASSERT_LT(std::hypot(game::X(shovel) + 569, game::Y(shovel) - 627), 10);
  ASSERT_LT(std::hypot(game::X(apple) + 659, game::Y(apple) - 441), 10);
  ASSERT_LT(std::hypot(game::X(can) + 365, game::Y(can) - 455), 10);
  const std::vector<int> trees = All(kObject_obj_tree);
  PlayScript("plant_and_water");
  // The apple went into the ground and came up a tree the player made,
  // inside the orchard; the can is still in the hands.
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, apple));
  EXPECT_EQ(game::GetGlobal(kSlot_player_trees_made), 3);
  std::vector<int> grown = Added(kObject_obj_tree, trees);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_EQ(game::Get(grown[0], kSlot_player_made), 1);
  EXPECT_LT(std::hypot(game::X(grown[0]) + 643, game::Y(grown[0]) - 543), 300);
  EXPECT_EQ(Item(), can);
  ExpectRewarded(*sounds_, kSlot_orchard_completed, 0, kSettled);
}

// The house roofed in play: the player drags the roofing sheet lying by
// the house round its frame and fastens it by both ends to the front and
// back beams; with the second sheet fastened twice the goal is met and its
// piece of the map waits in the mailbox.
TEST_F(Playback, TheSecondSheetDraggedOverTheFrameAndTiedTwiceRoofsTheHouse) {
  // The level has only the makings of the frame (two posts in their holes,
  // a cross beam tied at one end, a short and a long beam lying about):
  // the frame is laid here, two cross beams tied at both ends onto two
  // side beams, and the level's other sheet, which lies by the pen, is
  // fastened across it.
  const HouseBeams frame = LayHouseFrame();
  const int front = frame.front, back = frame.back;
  int first = NearestOf(kObject_obj_golfplaat, 1354, -226);
  ASSERT_LT(std::hypot(game::X(first) - 1354, game::Y(first) + 226), 10);
  Place(first, 194.2, 18);
  Place(static_cast<int>(game::Get(first, kSlot_ander)), 194.2, 258);
  Tie(first, 0, front, 0);
  Tie(first, 1, back, 0);
  int sheet = NearestOf(kObject_obj_golfplaat, 158, 601);
  ASSERT_LT(std::hypot(game::X(sheet) - 158, game::Y(sheet) - 601), 10);
  Bring(200, 640);
  Play(30);
  EXPECT_EQ(game::Get(first, kSlot_vastgemaakt_count), 2);
  EXPECT_EQ(game::Get(sheet, kSlot_vastgemaakt_count), 0);
  EXPECT_FALSE(Met(kSlot_house_completed));
  PlayScript("roof_the_house");
  // Tied by its two ends to the two free sheet points, inside the house's
  // area, and let go.
  EXPECT_EQ(game::Get(sheet, kSlot_vastgemaakt_count), 2);
  EXPECT_EQ(game::GetAt(front, kSlot_golfplaat_point_occupied, 1), sheet);
  EXPECT_EQ(game::GetAt(back, kSlot_golfplaat_point_occupied, 1), sheet);
  EXPECT_LT(std::hypot(game::X(sheet) - 235, game::Y(sheet) - 122), 300);
  EXPECT_EQ(Item(), game::kNoone);
  ExpectRewarded(*sounds_, kSlot_house_completed, 0, kSettled);
}

}  // namespace
