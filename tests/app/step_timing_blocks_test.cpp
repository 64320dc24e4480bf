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
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

void osl_Step(CInstance*, CInstance*) {}
CompiledFunctionEntry g_rows[] = {{"osl_Step", CompiledFunction(&osl_Step)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  written_game::WriteHeaderAndCode(w, written_game::FirstGenerationHeader(100001, {0}), g_rows);
  ObjectRecord object;
  object.name = "obj_stepper";
  object.events = {{EVENT_STEP, 0, 0}};
  WriteObjects(w, {object}, 15);
  RoomRecord room;
  room.name = "rm_only";
  room.instances = {{0, 0, 0, 100001}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class StepTimingBlocks : public running_program::RunningProgram {
 protected:
  void SetUp() override { Launch(BuildGame(), InitLLVM); }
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
