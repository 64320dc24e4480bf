// kit_draws.h -- the drawing kit's test room: the game's room with the draw
// recorder installed, a known draw colour, and the comparison of what a
// script drew with what the sprite built-in draws for the expected
// arguments.
#pragma once

#include <functional>
#include <vector>

#include "tests/game/game_room.h"
#include "tests/support/draw_recorder.h"

namespace gametest {

using drawtest::RecordedDraw;

class KitDraws : public GameRoom {
 protected:
  static constexpr int kColour = 0x336699;

  void SetUp() override {
    GameRoom::SetUp();
    drawtest::Recorder_Install();
    QXOSL_draw_set_colour(kColour);
    SetCamera(0, 0, 0, 0, 1, 1, 1);
  }
  void TearDown() override {
    drawtest::Recorder_Uninstall();
    GameRoom::TearDown();
  }
  static std::vector<RecordedDraw> Drawn(const std::function<void()>& draw) {
    drawtest::Recorder_Take();
    draw();
    return drawtest::Recorder_Take();
  }
  // What draw_sprite_ext records for these arguments.
  std::vector<RecordedDraw> Expected(int sprite, float x, float y, float xs, float ys, float angle = 0,
                                     int colour = kColour, float alpha = 1, int frame = 0) {
    return Drawn([&] { QXOSL_draw_sprite_ext(Self(), sprite, frame, x, y, xs, ys, angle, colour, alpha); });
  }
  // Calls a script with values as given, texts included.
  void CallValues(TCompiledScript script, std::vector<QXRValue> values) {
    std::vector<QXRValue*> args;
    for (QXRValue& v : values) args.push_back(&v);
    QXRValue result;
    script(Self(), Self(), result, static_cast<int>(args.size()), args.data());
  }
  static void ExpectSameDraws(const std::vector<RecordedDraw>& got, const std::vector<RecordedDraw>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].texture, want[i].texture);
      ASSERT_EQ(got[i].vertices.size(), want[i].vertices.size());
      for (size_t k = 0; k < got[i].vertices.size(); ++k) {
        EXPECT_NEAR(got[i].vertices[k].x, want[i].vertices[k].x, 1e-3);
        EXPECT_NEAR(got[i].vertices[k].y, want[i].vertices[k].y, 1e-3);
        EXPECT_NEAR(got[i].vertices[k].u, want[i].vertices[k].u, 1e-6);
        EXPECT_NEAR(got[i].vertices[k].v, want[i].vertices[k].v, 1e-6);
        EXPECT_EQ(got[i].vertices[k].colour, want[i].vertices[k].colour);
      }
    }
  }
  static double ShadowBalls() { return game::Get(game::kWorld, kSlot_shadow_balls); }
  static double ShadowLines() { return game::Get(game::kWorld, kSlot_shadow_lines); }
};

}  // namespace gametest
