// camera_view_test.cpp -- the camera's Create state, the view it recomputes
// every step (the matrix after the creation transpose, the scales from the
// pitch, the zoom), find_camera, the right stick and the window alarms,
// stepped through whole frames.
#include <cmath>

#include "tests/game/camera/camera_room.h"

extern LinkVariableRecord g_VAR_alarm;

namespace {

using namespace gametest;

class CameraView : public CameraRoom {};

TEST_F(CameraView, CreateSetsTheViewMenuAndArenaState) {
  struct Value {
    int slot;
    double expected;
  };
  const Value values[] = {
      {kSlot_dont_clear, 1}, {kSlot_z, 0},           {kSlot_menu, 0},          {kSlot_escape_menu, 0},
      {kSlot_opties, 0},     {kSlot_ga_uit_menu, 0}, {kSlot_title_t, 0},       {kSlot_menu_sel, 0},
      {kSlot_in_intro, 1},   {kSlot_intro_lerp, 1},  {kSlot_zoom, 1},          {kSlot_game_zoom, 0.66},
      {kSlot_aspect_zoom, 1}, {kSlot_tamber_AI, 1},  {kSlot_tamber_lerp, 0},   {kSlot_schatkaart_complete, 0},
      {kSlot_rotation, -120}, {kSlot_pitch, -45},    {kSlot_yscale, 0.5},      {kSlot_zscale, 0.5},
      {kSlot_text_scale, 1}, {kSlot_pixel_scale, 1}, {kSlot_new_pixel_scale, 1}, {kSlot_should_cull, 0},
      {kSlot_current_arena, -4}, {kSlot_last_arena, -4}, {kSlot_cam_lerp_t, 0},
      {kSlot_mouse_sensitivity_x, 0.2}, {kSlot_mouse_sensitivity_y, -0.2},
  };
  for (const Value& v : values) EXPECT_DOUBLE_EQ(C(v.slot), v.expected) << "slot " << v.slot;
  EXPECT_DOUBLE_EQ(C(kSlot_camera), camera_);
  double w = game::ViewElement0(Cam(), g_VAR_view_wview), h = game::ViewElement0(Cam(), g_VAR_view_hview);
  EXPECT_DOUBLE_EQ(C(kSlot_width), w);
  EXPECT_DOUBLE_EQ(C(kSlot_height), h);
  // Both remembered sides start at the view width.
  EXPECT_DOUBLE_EQ(C(kSlot_old_w), w);
  EXPECT_DOUBLE_EQ(C(kSlot_old_h), w);
  EXPECT_DOUBLE_EQ(game::SelfBuiltin(Cam(), g_VAR_alarm, 1), 1);
  EXPECT_EQ(CText(kSlot_use_button, 0), "z");
  EXPECT_EQ(CText(kSlot_use_button, 1), "n");
  EXPECT_DOUBLE_EQ(CAt(kSlot_menu_count, 0), 3);
  EXPECT_DOUBLE_EQ(CAt(kSlot_menu_count, 1), 5);
  const char* page0[] = {"play", "options", "quit"};
  const char* page1[] = {"fullscreen: on", "pixel scale: 2x", "music: on", "tamber: AI", "back"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MenuText(i, 0), page0[i]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MenuText(i, 1), page1[i]);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(CAt(kSlot_menu_main_lerp, i), i == 0 ? 1 : 0);
  // Without pads both slots start on keyboard labels.
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(CAt(kSlot_gamepad_controls, i), 0);
    EXPECT_DOUBLE_EQ(CAt(kSlot_gamepad_connected_last, i), 0);
  }
}

// The creation matrix is the transpose of the one each Step computes; the
// first Step also replaces the creation scales by those of the pitch -45.
TEST_F(CameraView, TheFirstStepReplacesTheCreationTransposeAndScales) {
  double s = std::sin(-120 * M_PI / 180), c = std::cos(-120 * M_PI / 180);
  EXPECT_NEAR(C(kSlot_m00), c, 1e-6);
  EXPECT_NEAR(C(kSlot_m01), s, 1e-6);
  EXPECT_NEAR(C(kSlot_m10), -s, 1e-6);
  EXPECT_NEAR(C(kSlot_m11), c, 1e-6);
  Frame();
  EXPECT_NEAR(C(kSlot_m00), c, 1e-6);
  EXPECT_NEAR(C(kSlot_m01), -s, 1e-6);
  EXPECT_NEAR(C(kSlot_m10), s, 1e-6);
  EXPECT_NEAR(C(kSlot_m11), c, 1e-6);
  EXPECT_NEAR(C(kSlot_yscale), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(C(kSlot_zscale), std::sqrt(0.5), 1e-6);
  EXPECT_DOUBLE_EQ(C(kSlot_text_scale), 1);
  // The zoom is the chosen zoom corrected for the view, in the same step.
  for (double zoom : {0.66, 1.1}) {
    SetC(kSlot_game_zoom, zoom);
    Frame();
    EXPECT_DOUBLE_EQ(C(kSlot_zoom), zoom * C(kSlot_aspect_zoom));
  }
}

// The first step's window switch (alarm 1) remembers the view before the
// first correction runs, so the zoom keeps the factor 1 and stays so while
// the view keeps its size.
TEST_F(CameraView, TheFirstStepsWindowSwitchLeavesTheZoomUncorrected) {
  double w = game::ViewElement0(Cam(), g_VAR_view_wview), h = game::ViewElement0(Cam(), g_VAR_view_hview);
  ASSERT_NE(w, h);  // a correction from the creation's square would show
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_aspect_zoom), 1);
  EXPECT_DOUBLE_EQ(C(kSlot_old_w), w);
  EXPECT_DOUBLE_EQ(C(kSlot_old_h), h);
  Frame(10);
  EXPECT_DOUBLE_EQ(C(kSlot_aspect_zoom), 1);
  EXPECT_DOUBLE_EQ(C(kSlot_zoom), C(kSlot_game_zoom));
}

TEST_F(CameraView, FindCameraNamesTheFirstCameraOrNoone) {
  game::Set(self_, kSlot_camera, 0);
  EXPECT_EQ(Call(osl_Script_find_camera, {}), 0);
  EXPECT_EQ(Res(kSlot_camera), camera_);
  Destroy(camera_);
  EXPECT_EQ(Call(osl_Script_find_camera, {}), 0);
  EXPECT_EQ(Res(kSlot_camera), -4);
}

// The follow does not run without a player character, so only gamepad 0's
// right stick turns and tilts the view: beyond 0.2, one degree per step
// fully pushed (0.8 of a degree of tilt).
TEST_F(CameraView, OnlyTheFirstPadsRightStickTurnsAndTiltsTheView) {
  int pad0 = AttachPad();
  int pad1 = AttachPad();
  struct Row {
    const char* name;
    int pad;
    VirtualPadAxis axis;
    float value;
    double turn, tilt;
  };
  const Row rows[] = {
      {"right stick inside the dead band", 0, kVirtualPadRightX, 0.19f, 0, 0},
      {"right stick fully right", 0, kVirtualPadRightX, 1, -1, 0},
      {"right stick fully left", 0, kVirtualPadRightX, -1, 1, 0},
      {"right stick fully down", 0, kVirtualPadRightY, 1, 0, 0.8},
      {"second pad's right stick", 1, kVirtualPadRightX, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int pad = row.pad == 0 ? pad0 : pad1;
    VirtualPad_SetAxis(pad, row.axis, row.value);
    Frame();
    double rotation = C(kSlot_rotation), pitch = C(kSlot_pitch);
    Frame(3);
    EXPECT_NEAR(C(kSlot_rotation) - rotation, 3 * row.turn, 1e-3);
    EXPECT_NEAR(C(kSlot_pitch) - pitch, 3 * row.tilt, 1e-3);
    VirtualPad_SetAxis(pad, row.axis, 0);
  }
}

// The Begin Step applies a pixel scale chosen in the options page and takes
// the view size.
TEST_F(CameraView, BeginStepAppliesAChosenPixelScaleAndTakesTheViewSize) {
  Frame(2);  // past the window-mode switch after creation and its follow-up
  SetC(kSlot_new_pixel_scale, 3);
  SetC(kSlot_width, 1);
  SetC(kSlot_height, 1);
  Frame();
  EXPECT_DOUBLE_EQ(C(kSlot_pixel_scale), 3);
  EXPECT_DOUBLE_EQ(C(kSlot_width), game::ViewElement0(Cam(), g_VAR_view_wview));
  EXPECT_DOUBLE_EQ(C(kSlot_height), game::ViewElement0(Cam(), g_VAR_view_hview));
}

TEST_F(CameraView, TheEditorStartsWithDebugOffAndAnEmptyPlacementRecord) {
  EXPECT_FALSE(game::DebugOn());  // no editor yet: the flag reads as off
  int editor = Make(kObject_editor, 0, 0);
  EXPECT_DOUBLE_EQ(game::Get(editor, kSlot_is_active), 0);
  EXPECT_FALSE(game::DebugOn());
  EXPECT_DOUBLE_EQ(game::Get(editor, kSlot_created_obj_count), 0);
  EXPECT_DOUBLE_EQ(game::GetAt(editor, kSlot_created_obj, 0), -4);
  EXPECT_DOUBLE_EQ(game::GetAt(editor, kSlot_create_data, 0), -1);
  EXPECT_DOUBLE_EQ(game::Get(editor, kSlot_selected_obj), -4);
  EXPECT_DOUBLE_EQ(game::Get(editor, kSlot_spawnable_count), 39);
  EXPECT_DOUBLE_EQ(game::Get(editor, kSlot_camera), camera_);
  const int firstAndLast[][2] = {{0, 96}, {15, 35}, {24, 5}, {34, 12}, {38, 16}};
  for (auto [i, object] : firstAndLast) EXPECT_DOUBLE_EQ(game::GetAt(editor, kSlot_spawnable_obj, i), object);
  // Debug mode, were it on, would be read through the object index.
  game::Set(editor, kSlot_is_active, 1);
  EXPECT_TRUE(game::DebugOn());
}

}  // namespace

namespace {

using namespace gametest;

// In debug mode (the editor's flag, which play never sets) the follow
// stops and the wheel zooms by a tenth a notch.
TEST_F(CameraView, DebugModeStopsTheFollowAndTheWheelZooms) {
  int editor = Make(kObject_editor, 0, 0);
  game::Set(editor, kSlot_is_active, 1);
  Man(100, 100);
  Frame();
  double x = game::X(camera_), y = game::Y(camera_);
  struct Row {
    int notches;
    double factor;
  };
  for (const Row& row : {Row{1, 1.1}, Row{-1, 0.9}, Row{0, 1}}) {
    double zoom = C(kSlot_game_zoom);
    if (row.notches) Send(WheelEvent(row.notches));
    Frame();
    EXPECT_NEAR(C(kSlot_game_zoom), zoom * row.factor, 1e-12) << row.notches;
  }
  EXPECT_EQ(game::X(camera_), x);
  EXPECT_EQ(game::Y(camera_), y);
  EXPECT_EQ(C(kSlot_current_arena), -4);
}

}  // namespace
