// editor_test.cpp -- the level editor with its debug flag set by the test
// (nothing in play sets it): choosing the kind with K and L, placing under
// the mouse, selecting by hovering and deleting, and the record
// kept consistent through all of it.
#include <string>

#include "game/world/world_support.h"
#include "tests/game/camera/camera_room.h"
#include "tests/support/script_errors.h"

namespace {

using namespace gametest;

class Editor : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    editor_ = FirstOf(kObject_editor);
    if (editor_ < 0) editor_ = Make(kObject_editor, 0, 0);
    game::Set(editor_, kSlot_is_active, 1);
  }
  // A whole frame in debug mode: the editor's Step, and its overlay drawn.
  static void Step() {
    Frame();
    EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  }
  double E(int slot) const { return game::Get(editor_, slot); }
  double Data(int record, int element) const {
    QXRValue cell, value;
    game::GetValueAt(editor_, kSlot_create_data, record, &cell);
    GET_RValue(&value, &cell, element);
    return REAL_RValue_Ex(&value);
  }
  int Record(int i) const { return static_cast<int>(game::GetAt(editor_, kSlot_created_obj, i)); }
  int editor_ = -1;
};

TEST_F(Editor, KAndLChooseTheKindWithWrapAround) {
  struct Row {
    double from;
    SDL_Scancode key;
    SDL_Keycode sym;
    double to;
  } rows[] = {{0, SDL_SCANCODE_K, SDLK_k, 38}, {38, SDL_SCANCODE_L, SDLK_l, 0}, {5, SDL_SCANCODE_L, SDLK_l, 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    game::Set(editor_, kSlot_spawnable_index, row.from);
    Key(row.key, row.sym, true);
    Step();
    EXPECT_EQ(E(kSlot_spawnable_index), row.to);
    Key(row.key, row.sym, false);
    Step();
  }
}

TEST_F(Editor, PlaceSelectAndDeleteKeepTheRecordConsistent) {
  game::Set(editor_, kSlot_spawnable_index, 6);  // the letter
  Send(MotionEvent(200, 100));
  Frame(300);  // the camera comes to rest
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  int before = static_cast<int>(E(kSlot_created_obj_count));
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100));
  Step();
  Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 100));
  ASSERT_EQ(E(kSlot_created_obj_count), before + 1);
  int placed = Record(before);
  EXPECT_EQ(game::GetBuiltin(placed, g_VAR_object_index), kObject_obj_letter);
  // Placed at the ground point under the mouse, rounded.
  double px = game::X(placed), py = game::Y(placed);
  EXPECT_EQ(px, std::round(px));
  EXPECT_EQ(py, std::round(py));
  EXPECT_EQ(Data(before, 0), px);
  EXPECT_EQ(Data(before, 1), py);
  EXPECT_EQ(Data(before, 2), kObject_obj_letter);
  // Hovering selects it; of two in range the one placed last wins.
  Step();
  EXPECT_EQ(E(kSlot_selected_obj), placed);
  QXRValue values[4] = {px + 79, py, static_cast<double>(kObject_obj_letter), ""};
  QXRValue* args[4] = {&values[0], &values[1], &values[2], &values[3]};
  QXRValue result;
  int second = INT32_RValue(&osl_Script_create_obj(Instance_Find(editor_), nullptr, result, 4, args));
  Step();
  EXPECT_EQ(E(kSlot_selected_obj), second);
  // Moved out of reach, the second leaves the first to be selected.
  Place(second, px + 500, py);
  Step();
  EXPECT_EQ(E(kSlot_selected_obj), placed);
  // Deleting the first moves the second's record down and destroys it.
  Key(SDL_SCANCODE_DELETE, SDLK_DELETE, true);
  Step();
  EXPECT_EQ(E(kSlot_created_obj_count), before + 1);
  EXPECT_EQ(Record(before), second);
  EXPECT_EQ(Data(before, 0), px + 79);  // its placement, not where it was moved
  EXPECT_FALSE(QXOSL_instance_exists(nullptr, nullptr, placed));
  EXPECT_EQ(E(kSlot_selected_obj), game::kNoone);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  // The room ends as in play, with the flag off.
  game::Set(editor_, kSlot_is_active, 0);
}

}  // namespace
