// step_timing_blocks_test.cpp -- the debug overlay's timing blocks that the
// step opens in the running program: after one turn of the run loop the
// frame holds the step's blocks, named and coloured, in step order, each
// closed and inside the frame's own block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/debug_overlay.h"
#include "engine/object/event.h"
#include "tests/app/running_program.h"
#include "tests/support/written_game.h"

namespace {

void osl_Step(CInstance*, CInstance*) {}
CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

class StepTimingBlocks : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    Launch(written_game::OneInstanceGame(g_rows, "obj_stepper", {{EVENT_STEP, 0, 0}}), InitLLVM);
  }
};

TEST_F(StepTimingBlocks, TheStepOpensItsNamedBlocksInOrder) {
  Tick();
  struct Expected {
    const char* name;
    uint32_t colour;
  } const expected[] = {
      {"Garbage Collector", 0xFF808080u}, {"IO&Kopa", 0xFF00FF00u}, {"Update", 0xFF0000FFu},
      {"Draw", 0xFF00FFFFu},              {"Scroll", 0xFF008080u},
  };
  ASSERT_GT(GraphicsPerf::BlockCount(), 0);
  const TimingBlock& total = GraphicsPerf::Block(0);
  EXPECT_STREQ(total.name, "Total");
  std::vector<const TimingBlock*> step;
  for (int i = 1; i < GraphicsPerf::BlockCount(); ++i) {
    const TimingBlock& b = GraphicsPerf::Block(i);
    for (const Expected& e : expected)
      if (b.name && std::string(b.name) == e.name) step.push_back(&b);
  }
  ASSERT_EQ(step.size(), std::size(expected));
  for (size_t i = 0; i < step.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(step[i]->name, expected[i].name);
    EXPECT_EQ(step[i]->colour, expected[i].colour);
    EXPECT_LE(step[i]->start, step[i]->end);
    EXPECT_GE(step[i]->start, total.start);
    if (i > 0) {
      EXPECT_GE(step[i]->start, step[i - 1]->end);
    }
  }
}

}  // namespace
