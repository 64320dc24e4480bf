// level_decor_draws_test.cpp -- frames of the whole level as the game
// starts it, their draw calls recorded: in the first, the layout's stumps,
// fallen logs and decor crowns near the start each draw with their own
// sprites over the grass areas of the world's ground pass; at the house, the
// ground pass paints the foundation and the sand patches. (What lies out of
// view draws nothing.)
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "tests/game/kit/kit_draws.h"

extern void osl_Object_tree_stump_Draw_0(CInstance* self, CInstance* other);
extern void osl_Object_obj_boomstronk_Draw_0(CInstance* self, CInstance* other);
extern void osl_Object_obj_tree_top_fake_Draw_0(CInstance* self, CInstance* other);
extern void osl_Object_world_Draw_72(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

// The draws made inside each wrapped event, by the event's object (the
// world's ground pass under the world's own index).
std::map<int, std::vector<RecordedDraw>>& DrawsBy() {
  static std::map<int, std::vector<RecordedDraw>> draws;
  return draws;
}

template <int Object, TCompiledEvent Real>
void Recorded(CInstance* self, CInstance* other) {
  drawtest::Recorder_Take();
  Real(self, other);
  std::vector<RecordedDraw> mine = drawtest::Recorder_Take();
  std::vector<RecordedDraw>& all = DrawsBy()[Object];
  all.insert(all.end(), mine.begin(), mine.end());
}

struct Wrapped {
  const char* name;
  TCompiledEvent event;
};
const Wrapped kWrapped[] = {
    {"osl_Object_tree_stump_Draw_0", &Recorded<kObject_tree_stump, osl_Object_tree_stump_Draw_0>},
    {"osl_Object_obj_boomstronk_Draw_0", &Recorded<kObject_obj_boomstronk, osl_Object_obj_boomstronk_Draw_0>},
    {"osl_Object_obj_tree_top_fake_Draw_0",
     &Recorded<kObject_obj_tree_top_fake, osl_Object_obj_tree_top_fake_Draw_0>},
    {"osl_Object_world_Draw_72", &Recorded<kObject_world, osl_Object_world_Draw_72>},
};

void InitLLVMRecordingDecor(SLLVMVars* record) {
  Game_InitLLVM(record);
  for (uint32_t i = 0; i < record->nCompiledFunctions; ++i)
    for (const Wrapped& w : kWrapped)
      if (std::strcmp(record->pOSLFuncs[i].pName, w.name) == 0) BindEvent(record->pOSLFuncs[i], w.name, w.event);
}

class LevelDecorDraws : public KitDraws {
 protected:
  bool BuildsLevel() const override { return true; }
  RecordInit LinkRecord() const override { return InitLLVMRecordingDecor; }
  void SetUp() override {
    DrawsBy().clear();
    KitDraws::SetUp();
  }
  void TearDown() override {
    KitDraws::TearDown();
    DrawsBy().clear();
  }
  static int Count(int object) {
    int n = 0;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { n += game::ObjectOf(game::SelfId(s)) == object; });
    return n;
  }
  // True when one of the draws shows the frame of the sprite: a triangle on
  // its texture with every corner inside the frame's place there (a batch
  // holds the triangles of several shapes).
  bool Shows(const std::vector<RecordedDraw>& draws, int sprite, int frame) {
    std::vector<RecordedDraw> ref = Expected(sprite, 0, 0, 1, 1, 0, kColour, 1, frame);
    if (ref.empty() || ref[0].vertices.empty()) return false;
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (const drawtest::RecordedVertex& p : ref[0].vertices) {
      u0 = std::min(u0, p.u), v0 = std::min(v0, p.v), u1 = std::max(u1, p.u), v1 = std::max(v1, p.v);
    }
    auto inside = [&](const drawtest::RecordedVertex& p) {
      return p.u >= u0 - 1e-6 && p.u <= u1 + 1e-6 && p.v >= v0 - 1e-6 && p.v <= v1 + 1e-6;
    };
    for (const RecordedDraw& d : draws) {
      if (d.texture != ref[0].texture) continue;
      for (size_t i = 0; i + 2 < d.vertices.size(); i += 3)
        if (inside(d.vertices[i]) && inside(d.vertices[i + 1]) && inside(d.vertices[i + 2])) return true;
    }
    return false;
  }
  // True when one of the draws has a corner in the colour given as 0xRRGGBB.
  static bool Tinted(const std::vector<RecordedDraw>& draws, uint32_t rgb) {
    uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    for (const RecordedDraw& d : draws)
      for (const drawtest::RecordedVertex& p : d.vertices)
        if ((p.colour & 0xFFFFFF) == bgr) return true;
    return false;
  }
};

TEST_F(LevelDecorDraws, TheLevelsFramesDrawEachKindOfItsDecor) {
  ASSERT_EQ(Count(kObject_tree_stump), 8);
  ASSERT_EQ(Count(kObject_obj_boomstronk), 4);
  ASSERT_GT(Count(kObject_obj_tree_top_fake), 0);
  DoAStep();
  auto& by = DrawsBy();
  // The stumps' cut faces and the logs' bark and cut faces.
  EXPECT_TRUE(Shows(by[kObject_tree_stump], 16, 0));
  EXPECT_TRUE(Shows(by[kObject_obj_boomstronk], 18, 0));
  EXPECT_TRUE(Shows(by[kObject_obj_boomstronk], 17, 0));
  // The decor crowns' leaf tufts.
  EXPECT_TRUE(Shows(by[kObject_obj_tree_top_fake], 39, 0));
  // The ground pass: light grass discs.
  EXPECT_TRUE(Tinted(by[kObject_world], 0xC9CC78));
  // Brought to the house's foundation, the next frame's ground pass paints
  // the slab and the sand patches about it.
  int slab = -1;
  game::With(nullptr, nullptr, kObject_obj_fundering, [&](CInstance* s, CInstance*) { slab = game::SelfId(s); });
  ASSERT_GT(slab, 0);
  int man = FirstOf(kObject_man);
  for (int id : {man, static_cast<int>(game::Get(man, kSlot_hoofd)), camera_}) {
    game::SetBuiltin(id, g_VAR_x, game::X(slab));
    game::SetBuiltin(id, g_VAR_y, game::Y(slab));
  }
  DrawsBy().clear();
  DoAStep();
  const std::vector<RecordedDraw>& ground = DrawsBy()[kObject_world];
  EXPECT_TRUE(Shows(ground, 63, 0));
  EXPECT_TRUE(Shows(ground, 48, 0) || Shows(ground, 15, 0));
}

}  // namespace
