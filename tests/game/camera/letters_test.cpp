// letters_test.cpp -- the letter family: a letter and a map piece from
// their Create through their steps (mailbox, reading, growth as quarters
// join), the sheet turning in the world, and the camera's large display of
// what a character holds, read from the recorded sprite draws.
#include <string>
#include <vector>

#include "game/world/world_support.h"
#include "tests/game/camera/camera_room.h"
#include "tests/support/script_errors.h"

extern LinkFunctionRecord g_FUNC_draw_sprite_ext;
extern LinkVariableRecord g_VAR_image_index, g_VAR_view_hview, g_VAR_view_wview;

void osl_Object_o_camera_Draw_73(CInstance* self, CInstance* other);
void osl_Object_obj_letter_Step_0(CInstance* self, CInstance* other);
void osl_Object_obj_letter_Draw_0(CInstance* self, CInstance* other);
void osl_Object_obj_treasure_map_Step_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

// The engine's sine, cosine and lengthdir work in single precision.
constexpr double kTrig = 1e-5;

struct SpriteDraw {
  double sprite, frame, x, y, xscale;
};
std::vector<SpriteDraw> g_sprites;

void F_SpriteExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  g_sprites.push_back({args[0].val, args[1].val, args[2].val, args[3].val, args[4].val});
}

class Letters : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    Destroy(kObject_intro);
    g_sprites.clear();
    int id = -1;
    Function_Replace("draw_sprite_ext", F_SpriteExt);
    Code_Function_Find("draw_sprite_ext", &id);
    g_FUNC_draw_sprite_ext.index = id;
    man_ = Man(5000, 5000);
    game::Set(man_, kSlot_controlled, 0);
    game::Set(man_, kSlot_item, game::kNoone);
    SetC(kSlot_aspect_zoom, 2);
    vw_ = game::ViewElement0(Cam(), g_VAR_view_wview);
    vh_ = game::ViewElement0(Cam(), g_VAR_view_hview);
  }
  static void Run(void (*event)(CInstance*, CInstance*), int id) { event(Instance_Find(id), Instance_Find(id)); }
  // A letter out of the mailbox.
  static int Loose(int object) {
    int id = Make(object, 100, 100);
    game::Set(id, kSlot_in_brievenbus, 0);
    return id;
  }
  std::vector<SpriteDraw> Overlay() {
    g_sprites.clear();
    osl_Object_o_camera_Draw_73(Cam(), Cam());
    return g_sprites;
  }
  static double SpriteHeight(double sprite) {
    return game::Builtin(nullptr, nullptr, g_FUNC_sprite_get_height, {sprite});
  }
  static double SpriteWidth(double sprite) {
    return game::Builtin(nullptr, nullptr, g_FUNC_sprite_get_width, {sprite});
  }
  int man_ = -1;
  double vw_ = 0, vh_ = 0;
};

TEST_F(Letters, ALetterStartsInTheMailboxAsAStaticUnpickableSheet) {
  int letter = Make(kObject_obj_letter, 30, 40);
  EXPECT_EQ(game::Get(letter, kSlot_in_brievenbus), 1);
  EXPECT_EQ(game::Get(letter, kSlot_radius), 16);
  EXPECT_EQ(game::Get(letter, kSlot_ground_z), -16);
  EXPECT_EQ(game::Get(letter, kSlot_letter_sprite), 59);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_grav), 0.25 * 0.8);
  EXPECT_EQ(game::Get(letter, kSlot_hold_radius), 16);
  EXPECT_EQ(game::Get(letter, kSlot_draw_y), vh_ + 600);
  EXPECT_EQ(Text(letter, kSlot_name, ARRAY_INDEX_NONE), "letter");
  EXPECT_EQ(Text(letter, kSlot_use_type, ARRAY_INDEX_NONE), "animation");
  Run(osl_Object_obj_letter_Step_0, letter);
  EXPECT_EQ(game::Get(letter, kSlot_can_be_picked_up), 0);
  EXPECT_EQ(game::Get(letter, kSlot_is_static), 1);
  EXPECT_EQ(Text(letter, kSlot_use_text, ARRAY_INDEX_NONE), "z to read");
  // Nothing is drawn and the sheet does not turn while it lies inside.
  Run(osl_Object_obj_letter_Draw_0, letter);
  EXPECT_EQ(game::Get(letter, kSlot_normal_z), 1);
}

// Player 1 reading eases the reading amount by a tenth a step and tilts the
// letter up; in anyone else's hands the reading is cleared every step.
TEST_F(Letters, OnlyPlayerOnesCharacterKeepsALetterOpen) {
  int letter = Loose(kObject_obj_letter);
  game::Set(man_, kSlot_item, letter);
  game::Set(letter, kSlot_do_animation, 1);
  Run(osl_Object_obj_letter_Step_0, letter);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_animation_t), 0.1);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_hold_z_angle), -10 + 0.1 * 30);
  EXPECT_EQ(game::Get(letter, kSlot_can_be_picked_up), 1);
  EXPECT_EQ(game::Get(letter, kSlot_is_static), 0);
  Run(osl_Object_obj_letter_Step_0, letter);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_animation_t), 0.19);
  EXPECT_EQ(game::Get(letter, kSlot_do_animation), 1);

  game::Set(man_, kSlot_item, game::kNoone);
  int buur = Make(kObject_buurman, 0, 0);
  game::Set(buur, kSlot_item, letter);
  Run(osl_Object_obj_letter_Step_0, letter);
  EXPECT_EQ(game::Get(letter, kSlot_do_animation), 0);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_animation_t), 0.19 + (1 - 0.19) * 0.1);
}

// The sheet's normal moves a tenth of the way to its holder's forward
// direction, or to (0, 0, 0.999) while it lies loose.
TEST_F(Letters, TheSheetTurnsTowardsItsHoldersForwardDirection) {
  int letter = Loose(kObject_obj_letter);
  Run(osl_Object_obj_letter_Draw_0, letter);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_normal_z), 1 + (0.999 - 1) * 0.1);
  EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_normal_x), 0);

  int buur = Make(kObject_buurman, 0, 0);
  struct Row {
    const char* holder;
    int id;
    double fx, fy, fz;
  } rows[] = {{"man", man_, 1, 0, 0}, {"buurman", buur, 0, -1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.holder);
    game::Set(man_, kSlot_item, game::kNoone);
    game::Set(buur, kSlot_item, game::kNoone);
    game::Set(row.id, kSlot_item, letter);
    game::Set(row.id, kSlot_for_x, row.fx);
    game::Set(row.id, kSlot_for_y, row.fy);
    game::Set(row.id, kSlot_for_z, row.fz);
    for (int slot : {kSlot_normal_x, kSlot_normal_y, kSlot_normal_z}) game::Set(letter, slot, 0);
    Run(osl_Object_obj_letter_Draw_0, letter);
    EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_target_nx), row.fx);
    EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_normal_x), row.fx * 0.1);
    EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_normal_y), row.fy * 0.1);
    EXPECT_DOUBLE_EQ(game::Get(letter, kSlot_normal_z), row.fz * 0.1);
  }
}

// Pieces take the quarters in the order they are made; the radius follows
// the quarters held; all four name the map and start the camera's ending.
TEST_F(Letters, MapPiecesHoldTheirQuarterAndGrowAsQuartersJoin) {
  game::SetGlobal(kSlot_treasure_maps_spawned, 0);
  int first = Make(kObject_obj_treasure_map, 0, 0);
  int second = Make(kObject_obj_treasure_map, 0, 0);
  EXPECT_EQ(game::GetGlobal(kSlot_treasure_maps_spawned), 2);
  EXPECT_EQ(game::Get(first, kSlot_in_brievenbus), 1);
  EXPECT_EQ(game::Get(first, kSlot_radius), 16);
  EXPECT_EQ(Text(first, kSlot_name, ARRAY_INDEX_NONE), "piece of map");
  EXPECT_EQ(game::Get(first, kSlot_craftable), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(game::GetAt(first, kSlot_pieces, i), i == 0 ? 1 : 0) << i;
    EXPECT_EQ(game::GetAt(second, kSlot_pieces, i), i == 1 ? 1 : 0) << i;
    EXPECT_EQ(game::GetAt(first, kSlot_piece_x, i), 0.5 * vw_);
    EXPECT_EQ(game::GetAt(first, kSlot_piece_y, i), 1.5 * vh_);
    double t = game::GetAt(first, kSlot_piece_t, i);
    EXPECT_TRUE(t >= 0 && t < 100) << t;
  }
  EXPECT_EQ(game::GetBuiltin(first, g_VAR_image_index), 0);
  EXPECT_EQ(game::GetBuiltin(second, g_VAR_image_index), 1);

  struct Row {
    std::vector<double> pieces;
    double radius;
    bool complete;
  } rows[] = {{{1, 0, 0, 0}, 14, false}, {{1, 0, 1, 1}, 22, false}, {{0.4, 1, 1, 1}, 22, false},
              {{1, 1, 1, 1}, 26, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.radius);
    SetC(kSlot_schatkaart_complete, 0);
    for (int i = 0; i < 4; ++i) game::SetAt(first, kSlot_pieces, i, row.pieces[i]);
    Run(osl_Object_obj_treasure_map_Step_0, first);
    EXPECT_EQ(game::Get(first, kSlot_radius), row.radius);
    EXPECT_EQ(game::Get(first, kSlot_hold_radius), row.radius);
    EXPECT_EQ(C(kSlot_schatkaart_complete), row.complete ? 1 : 0);
    EXPECT_EQ(Text(first, kSlot_name, ARRAY_INDEX_NONE), row.complete ? "treasure map!" : "piece of map");
  }
  EXPECT_EQ(Text(first, kSlot_use_text, ARRAY_INDEX_NONE), "z to show map");
  // Lying in the mailbox it still counts.
  EXPECT_EQ(game::Get(first, kSlot_in_brievenbus), 1);
}

// A held letter peeks up from the bottom edge with the goals reached marked
// on it; a letter in the mailbox is never drawn.
TEST_F(Letters, AHeldLetterPeeksUpWithTheGoalsReachedMarkedOnIt) {
  int letter = Loose(kObject_obj_letter);
  Make(kObject_obj_letter, 0, 0);  // still in the mailbox
  game::Set(man_, kSlot_item, letter);
  game::Set(game::kWorld, kSlot_skelter_completed, 1);
  game::Set(game::kWorld, kSlot_house_completed, 1);
  double h = SpriteHeight(59) * 0.5 * 2;
  std::vector<SpriteDraw> drawn = Overlay();
  EXPECT_EQ(C(kSlot_brief_teken_timer), 99);
  EXPECT_EQ(C(kSlot_brieven_wobble), 2);
  double target = vh_ + h - (80 + 4 * std::cos(2 * M_PI / 180)) * 2;
  EXPECT_NEAR(game::Get(letter, kSlot_letter_target), target, kTrig);
  double y = vh_ + 600 + (target - vh_ - 600) * 0.2;
  EXPECT_NEAR(game::Get(letter, kSlot_draw_y), y, kTrig);
  ASSERT_EQ(drawn.size(), 3u);
  const double frames[] = {0, 2, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].sprite, 59);
    EXPECT_EQ(drawn[i].frame, frames[i]);
    EXPECT_EQ(drawn[i].x, vw_ / 2);
    EXPECT_NEAR(drawn[i].y, y, kTrig);
    EXPECT_EQ(drawn[i].xscale, 2);
  }
  // A goal reached while it is on screen shows at once; reading brings it
  // to the middle.
  game::Set(game::kWorld, kSlot_sheep_pen_completed, 1);
  game::Set(letter, kSlot_do_animation, 1);
  drawn = Overlay();
  EXPECT_EQ(game::Get(letter, kSlot_letter_target), 0.5 * vh_);
  EXPECT_NEAR(game::Get(letter, kSlot_draw_y), y + (0.5 * vh_ - y) * 0.2, kTrig);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[1].frame, 1);
}

// Only a letter, the end letter or a map piece in player 1's hands, or in
// the second character's while a second player drives it, keeps the
// display up; 99 frames after the last, the letters park far below.
TEST_F(Letters, WhatKeepsTheDisplayUpAndHowItRunsOut) {
  int letter = Loose(kObject_obj_letter);
  int buur = Make(kObject_buurman, 0, 0);
  int other = Make(kObject_obj_moveable, 0, 0);
  struct Row {
    const char* name;
    int manItem, buurItem;
    double tamberAI;
    double timer;
  } rows[] = {{"man's letter", letter, game::kNoone, 1, 99},
              {"another item", other, game::kNoone, 1, 0},
              {"computer-driven buurman's letter", game::kNoone, letter, 1, 0},
              {"second player's letter", game::kNoone, letter, 0, 99}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetC(kSlot_brief_teken_timer, 0);
    SetC(kSlot_tamber_AI, row.tamberAI);
    game::Set(man_, kSlot_item, row.manItem);
    game::Set(buur, kSlot_item, row.buurItem);
    Overlay();
    EXPECT_EQ(C(kSlot_brief_teken_timer), row.timer);
  }
  // Released: the timer runs down, then the letter parks.
  SetC(kSlot_tamber_AI, 1);
  SetC(kSlot_brief_teken_timer, 2);
  game::Set(buur, kSlot_item, game::kNoone);
  EXPECT_EQ(Overlay().size(), 1u);
  EXPECT_EQ(Overlay().size(), 1u);
  EXPECT_EQ(C(kSlot_brief_teken_timer), 0);
  EXPECT_TRUE(Overlay().empty());
  EXPECT_EQ(game::Get(letter, kSlot_draw_y), vh_ + 600 * 2);
}

// Quarters 1 and 3 of one held piece: only those two are drawn, each
// easing to its place at the bottom edge, then to its corner of the map
// while shown.
TEST_F(Letters, AHeldPieceDrawsOnlyItsQuartersInTheirPlaces) {
  game::SetGlobal(kSlot_treasure_maps_spawned, 1);
  int piece = Loose(kObject_obj_treasure_map);
  game::SetAt(piece, kSlot_pieces, 3, 1);
  game::Set(man_, kSlot_item, piece);
  double t1 = game::GetAt(piece, kSlot_piece_t, 1), t3 = game::GetAt(piece, kSlot_piece_t, 3);
  double xoff = SpriteWidth(61) * 0.5 * 2 * 1.1, yoff = SpriteHeight(61) * 0.5 * 2 * 1.1;
  std::vector<SpriteDraw> drawn = Overlay();
  ASSERT_EQ(drawn.size(), 2u);
  struct Quarter {
    int i;
    double t, xoff, yoff;
  } quarters[] = {{1, t1 + 1, xoff, -yoff}, {3, t3 + 1, xoff, yoff}};
  for (int k = 0; k < 2; ++k) {
    const Quarter& q = quarters[k];
    double tx = 0.5 * vw_ + q.xoff + q.yoff / 2 + std::sin(q.t * 0.02) * 7;
    double ty = vh_ + 30 * 2 + std::cos(q.t * 0.03) * 5;
    EXPECT_EQ(drawn[k].sprite, 61);
    EXPECT_EQ(drawn[k].frame, q.i);
    EXPECT_NEAR(drawn[k].x, 0.5 * vw_ + (tx - 0.5 * vw_) * 0.2, kTrig);
    EXPECT_NEAR(drawn[k].y, 1.5 * vh_ + (ty - 1.5 * vh_) * 0.2, kTrig);
    EXPECT_EQ(game::GetAt(piece, kSlot_piece_t, q.i), q.t);
  }
  game::Set(piece, kSlot_do_animation, 1);
  double x3 = game::GetAt(piece, kSlot_piece_x, 3), y3 = game::GetAt(piece, kSlot_piece_y, 3);
  drawn = Overlay();
  ASSERT_EQ(drawn.size(), 2u);
  double ty = 0.5 * vh_ + yoff + 4 * std::cos((4 - 60) * M_PI / 180);
  EXPECT_NEAR(drawn[1].x, x3 + (0.5 * vw_ + xoff - x3) * 0.2, kTrig);
  EXPECT_NEAR(drawn[1].y, y3 + (ty - y3) * 0.2, kTrig);
  EXPECT_EQ(game::GetAt(piece, kSlot_piece_t, 3), t3 + 1);  // no sway while shown
  // In the mailbox it is not drawn, even with the display kept up.
  game::Set(piece, kSlot_in_brievenbus, 1);
  EXPECT_TRUE(Overlay().empty());
}

}  // namespace

namespace {

// Whole frames with a loose letter, a piece and the end letter in the room:
// their steps and draws run with everything else and stop nothing.
TEST_F(Letters, LettersRunThroughWholeFrames) {
  int letter = Loose(kObject_obj_letter);
  Loose(kObject_obj_treasure_map);
  game::Set(man_, kSlot_item, letter);
  Frame(5);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
}

}  // namespace
