// constants_startup_test.cpp -- the named constants a running game finds from
// its first step, as the program's own start-up registered them: every
// platform-service constant and a sample of the core families, by
// asset_get_index and by the constant lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/constants.h"
#include "engine/object/event.h"
#include "tests/app/running_program.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/written_game.h"

namespace {

#include "tests/builtins/platform_rows.inc"

// Core families, as the start-up registers them before the data file is
// read (no second-generation family yet).
const ExpectedConstant kCoreSample[] = {
    {"buffer_u64", 12}, {"c_orange", 4235519}, {"vk_space", 32},   {"ev_step", 3},
    {"os_tvos", 20},    {"cr_size_all", -22},  {"noone", -4},      {"timezone_utc", 1},
};
const char* const kNotYetRegistered[] = {"tf_point", "ev_pre_create"};

struct Looked {
  std::string name;
  bool found = false;
  double constant = 0;  // Code_Constant_Find's value
  double asset = 0;     // asset_get_index's answer
};
std::vector<Looked> g_looked;

void LookUp(const char* name) {
  Looked l{name};
  RValue v;
  l.found = Code_Constant_Find(name, &v);
  l.constant = v.val;
  l.asset = builtin_test::Call(builtin_test::Fn("asset_get_index"), {test_qx::Str(name)}).val;
  g_looked.push_back(l);
}

// The placed instance's Create event: the game's first code.
void osl_LookUp(CInstance*, CInstance*) {
  for (const ExpectedConstant& c : kExpectedConstants) LookUp(c.name);
  for (const ExpectedConstant& c : kCoreSample) LookUp(c.name);
  for (const char* name : kNotYetRegistered) LookUp(name);
}

CompiledFunctionEntry g_rows[] = {{"osl_LookUp", CompiledFunction(&osl_LookUp)}};
void InitLLVM(SLLVMVars* record) { written_game::InitRows<g_rows>(record); }

class ConstantsAtStart : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    g_looked.clear();
    Launch(written_game::OneInstanceGame(g_rows, "obj_looker", {{EVENT_CREATE, 0, 0}}), InitLLVM);
  }
  void TearDown() override {
    RunningProgram::TearDown();
    g_looked.clear();
  }
};

TEST_F(ConstantsAtStart, TheFirstStepFindsEveryPlatformConstantAndTheCoreFamilies) {
  constexpr size_t kPlatform = std::size(kExpectedConstants);
  ASSERT_EQ(kPlatform, 117u);
  ASSERT_EQ(g_looked.size(), kPlatform + std::size(kCoreSample) + std::size(kNotYetRegistered));
  for (size_t i = 0; i < kPlatform + std::size(kCoreSample); ++i) {
    const Looked& l = g_looked[i];
    const double value = i < kPlatform ? kExpectedConstants[i].value : kCoreSample[i - kPlatform].value;
    EXPECT_TRUE(l.found) << l.name;
    EXPECT_EQ(l.constant, value) << l.name;
    EXPECT_EQ(l.asset, value) << l.name;
  }
  for (size_t i = kPlatform + std::size(kCoreSample); i < g_looked.size(); ++i) {
    EXPECT_FALSE(g_looked[i].found) << g_looked[i].name;
    EXPECT_EQ(g_looked[i].asset, -1) << g_looked[i].name;
  }
}

}  // namespace
