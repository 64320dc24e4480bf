// event_walk_rebuild_test.cpp -- an event pass whose event gives other
// objects that event (rebuilding the per-event object lists, which then
// outgrow their storage) reaches those objects in the same pass, the event
// passes and the input passes alike.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/event_passes.h"
#include "engine/app/input_dispatch.h"
#include "engine/object/event.h"
#include "tests/room/instance_commands_fixture.h"

namespace {

class EventWalkRebuild : public commands_test::Room {};

struct Pass {
  const char* name;
  int type, subtype;
  void (*run)();
};

// Set for the running case: the objects the first event gives the event.
std::vector<int> g_late;
const Pass* g_pass = nullptr;
EventWalkRebuild* g_case = nullptr;

TEST_F(EventWalkRebuild, ObjectsGivenTheEventDuringThePassAreReached) {
  const Pass passes[] = {
      {"step", EVENT_STEP, STEP_NORMAL, [] { HandleStep(STEP_NORMAL); }},
      {"key", EVENT_KEYBOARD, 'A', [] { HandleKey('A'); }},
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    const int first = Object(), second = Object();
    Record(first, pass.type, pass.subtype);
    Record(second, pass.type, pass.subtype);
    std::vector<int> expected = {Add(first)->m_id, Add(second)->m_id};
    g_late.clear();
    for (int k = 0; k < 12; ++k) {
      g_late.push_back(Object());
      expected.push_back(Add(g_late.back())->m_id);
    }
    g_pass = &pass;
    g_case = this;
    object_test::g_ran.clear();
    object_test::g_onRun = [](CInstance*, CInstance*) {
      if (object_test::g_ran.size() != 1) return;
      for (int o : g_late) g_case->Record(o, g_pass->type, g_pass->subtype);
    };
    pass.run();
    object_test::g_onRun = nullptr;
    std::vector<int> ran;
    for (const object_test::Ran& r : object_test::g_ran) ran.push_back(r.self);
    EXPECT_EQ(ran, expected);
  }
}

}  // namespace
