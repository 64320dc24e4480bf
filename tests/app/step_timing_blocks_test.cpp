// step_timing_blocks_test.cpp -- the debug overlay's timing blocks of the
// step in the running program: with the timing bars shown, one turn of the
// run loop leaves the step's blocks in the frame, named and coloured, in
// step order, each closed and inside the frame's own block, with a block for
// the room's clear and one for each text drawn; with the bars off nothing
// is timed. Each turn is also one frame of the memory manager's count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device.h"
#include "engine/object/event.h"
#include "engine/sprite/text.h"
#include "tests/app/running_program.h"
#include "tests/support/fake_clock.h"
#include "tests/support/written_game.h"

namespace {

void osl_Step(CInstance*, CInstance*) {}
void osl_Draw(CInstance*, CInstance*) {
  GR_Text_Draw(10, 10, "one", -1, -1);
  GR_Text_Draw_Transformed(10, 40, "two", -1, -1, 1, 1, 30);
}
CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)},
                                  {"osl_Draw", CompiledFunction(&osl_Draw)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

struct Expected {
  const char* name;
  uint32_t colour;
};
constexpr Expected kStepBlocks[] = {
    {"Garbage Collector", 0xFF808080u}, {"IO&Kopa", 0xFF00FF00u}, {"Update", 0xFF0000FFu},
    {"Draw", 0xFF00FFFFu},              {"Scroll", 0xFF008080u},
};

// This frame's blocks with the given name, in the order they were opened.
std::vector<const TimingBlock*> BlocksNamed(const char* name) {
  std::vector<const TimingBlock*> found;
  for (int i = 1; i < GraphicsPerf::BlockCount(); ++i) {
    const TimingBlock& b = GraphicsPerf::Block(i);
    if (b.name && std::string(b.name) == name) found.push_back(&b);
  }
  return found;
}

class StepTimingBlocks : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    Launch(written_game::OneInstanceGame(g_rows, "obj_stepper", {{EVENT_STEP, 0, 0}, {EVENT_DRAW, 0, 1}}),
           InitLLVM);
    ASSERT_TRUE(g_GraphicsInitialised);
  }
  void TearDown() override {
    GraphicsPerf::ms_DisplayFlags = 0;
    RunningProgram::TearDown();
  }
  // Every reading of the engine clock moves it on by one microsecond, so a
  // block's ends differ exactly when the clock was read at both.
  testing_clock::FakeClock clock_{1000000, 1};
};

TEST_F(StepTimingBlocks, ShownBarsTimeEachStageOfTheStepInOrder) {
  GraphicsPerf::ms_DisplayFlags = kPerfShowTimings;
  Tick();
  ASSERT_GT(GraphicsPerf::BlockCount(), 0);
  const TimingBlock& total = GraphicsPerf::Block(0);
  EXPECT_STREQ(total.name, "Total");
  EXPECT_EQ(GraphicsPerf::OpenBlocks(), 0);
  const TimingBlock* previous = nullptr;
  for (const Expected& e : kStepBlocks) {
    SCOPED_TRACE(e.name);
    std::vector<const TimingBlock*> blocks = BlocksNamed(e.name);
    ASSERT_EQ(blocks.size(), 1u);
    const TimingBlock& b = *blocks[0];
    EXPECT_EQ(b.colour, e.colour);
    EXPECT_LT(b.start, b.end);  // closed, and the clock was read at both ends
    EXPECT_GE(b.start, total.start);
    EXPECT_LE(b.end, total.end);
    if (previous) {
      EXPECT_GE(b.start, previous->end);
    }
    previous = &b;
  }
  // The room's clear and both texts drawn by the Draw event, inside "Draw".
  const TimingBlock& draw = *BlocksNamed("Draw")[0];
  struct Inner {
    const char* name;
    uint32_t colour;
    size_t count;
  } const inner[] = {{"Clear", 0xFF808080u, 1}, {"Text", 0x00FFFF00u, 2}};
  for (const Inner& i : inner) {
    SCOPED_TRACE(i.name);
    std::vector<const TimingBlock*> blocks = BlocksNamed(i.name);
    ASSERT_GE(blocks.size(), i.count);
    for (const TimingBlock* b : blocks) {
      EXPECT_EQ(b->colour, i.colour);
      EXPECT_GT(b->start, draw.start);
      EXPECT_LT(b->end, draw.end);
    }
  }
}

// With the bars off the overlay's frame holds only its own block: no stage
// opened one, so none read the clock for it.
TEST_F(StepTimingBlocks, HiddenBarsTimeNothing) {
  GraphicsPerf::ms_DisplayFlags = kPerfShowBanner;  // the overlay is up, its bars are not
  Tick();
  for (const Expected& e : kStepBlocks) EXPECT_TRUE(BlocksNamed(e.name).empty()) << e.name;
  EXPECT_TRUE(BlocksNamed("Clear").empty());
  EXPECT_TRUE(BlocksNamed("Text").empty());
  EXPECT_EQ(GraphicsPerf::BlockCount(), 1);
}

TEST_F(StepTimingBlocks, EachFrameIsCountedOnceByTheMemoryManager) {
  for (int frames = 1; frames <= 3; ++frames) {
    const int64_t before = Memory_FrameCounter();
    for (int i = 0; i < frames; ++i) Tick();
    EXPECT_EQ(Memory_FrameCounter() - before, frames);
  }
}

}  // namespace
