// event_builtins_test.cpp -- the event built-ins on a small object family:
// event_inherited climbs the parent chain one definition per call,
// event_perform and event_user start at the instance's own object,
// event_perform_object at the given one, under the dispatcher's guards.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/builtins/event_builtins.h"
#include "tests/object/object_test_support.h"
#include "engine/core/qx_rvalue.h"

using object_test::g_onRun;
using object_test::g_ran;
using object_test::Ran;

namespace {

// Objects of the family: A the grandparent, B its child, C B's child; D
// stands alone.
enum { A = 0, B = 1, C = 2, D = 3 };

std::vector<int> g_finished;  // objects whose handler ran to its end, in order

QXRValue CallAs(TRoutine f, CInstance* self, CInstance* other, std::initializer_list<double> numbers) {
  std::vector<QXRValue> args;
  for (double n : numbers) args.emplace_back(n);
  QXRValue result;
  f(result, self, other, static_cast<int>(args.size()), args.data());
  return result;
}

void Inherited(CInstance* self, CInstance* other) {
  QXRValue result;
  F_EventInherited(result, self, other, 0, nullptr);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
}

struct EventBuiltins : object_test::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    g_finished.clear();
    a = AddObject(A);
    b = AddObject(B, A);
    c = AddObject(C, B);
    d = AddObject(D);
  }
  CObjectZU *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(EventBuiltins, InheritedRunsTheNearestAncestorsHandlerWithItAsEventObject) {
  SetEvent(a, EVENT_STEP, STEP_NORMAL);
  SetEvent(c, EVENT_STEP, STEP_NORMAL);
  g_onRun = [](CInstance* self, CInstance* other) {
    if (Current_Object == C) Inherited(self, other);
    g_finished.push_back(Current_Object);
  };
  CInstance* child = Make(C);
  CInstance* other = Make(D);
  Perform_Event(child, other, EVENT_STEP, STEP_NORMAL);
  // B has no Step: A's runs, for the same self, with A as event_object.
  ASSERT_EQ(g_ran.size(), 2u);
  EXPECT_EQ(g_ran[0], (Ran{C, EVENT_STEP, 0, child->m_id}));
  EXPECT_EQ(g_ran[1], (Ran{A, EVENT_STEP, 0, child->m_id}));
  EXPECT_EQ(g_finished, (std::vector<int>{A, C}));
}

TEST_F(EventBuiltins, ChainOfInheritingHandlersRunsFromTheTopDown) {
  for (CObjectZU* o : {a, b, c}) SetEvent(o, EVENT_CREATE, 0);
  // Every handler begins with event_inherited, both forms.
  g_onRun = [](CInstance* self, CInstance* other) {
    if (Current_Object == B) {
      QXOSL_event_inherited(self, other);
    } else {
      Inherited(self, other);
    }
    g_finished.push_back(Current_Object);
  };
  CInstance* child = Make(C);
  Current_Event_Type = EVENT_DRAW;  // the caller's registers
  Perform_Event(child, child, EVENT_CREATE, 0);
  EXPECT_EQ(g_finished, (std::vector<int>{A, B, C}));
  ASSERT_EQ(g_ran.size(), 3u);
  EXPECT_EQ(g_ran[2].object, A);
  // The registers are the outer handler's again after each call, and the
  // caller's after the event.
  EXPECT_EQ(Current_Event_Type, EVENT_DRAW);
}

TEST_F(EventBuiltins, InheritedWithoutParentOrOutsideAnyHandlerDoesNothing) {
  SetEvent(d, EVENT_STEP, STEP_NORMAL);
  g_onRun = [](CInstance* self, CInstance* other) {
    if (g_ran.size() < 3) {
      Inherited(self, other);
      QXOSL_event_inherited(self, other);
    }
  };
  CInstance* lone = Make(D);
  Perform_Event(lone, lone, EVENT_STEP, STEP_NORMAL);
  EXPECT_EQ(g_ran.size(), 1u);
  // Registers naming no object (as before any event ran).
  Current_Object = 77;
  Current_Event_Type = EVENT_STEP;
  QXOSL_event_inherited(lone, lone);
  Inherited(lone, lone);
  Current_Object = -1;
  QXOSL_event_inherited(lone, lone);
  EXPECT_EQ(g_ran.size(), 1u);
}

TEST_F(EventBuiltins, PerformAndUserStartAtTheInstancesOwnObject) {
  SetEvent(a, EVENT_OTHER, 13);  // user event 3
  SetEvent(b, EVENT_ALARM, 2);
  SetEvent(c, EVENT_OTHER, 13);
  // From inside an inherited handler event_perform still starts at C.
  SetEvent(a, EVENT_STEP, STEP_BEGIN);
  SetEvent(c, EVENT_STEP, STEP_BEGIN);
  CInstance* child = Make(C);
  CInstance* parentOnly = Make(B);

  CallAs(F_EventUser, parentOnly, parentOnly, {3.0});
  CallAs(F_EventUser, child, child, {3.0});
  CallAs(F_EventPerform, child, child, {2.0, 2.0});
  ASSERT_EQ(g_ran.size(), 3u);
  EXPECT_EQ(g_ran[0], (Ran{A, EVENT_OTHER, 13, parentOnly->m_id}));
  EXPECT_EQ(g_ran[1], (Ran{C, EVENT_OTHER, 13, child->m_id}));
  EXPECT_EQ(g_ran[2], (Ran{B, EVENT_ALARM, 2, child->m_id}));

  g_ran.clear();
  g_onRun = [](CInstance* self, CInstance* other) {
    if (Current_Object == C && Current_Event_Number == STEP_BEGIN) QXOSL_event_inherited(self, other);
    if (Current_Object == A && Current_Event_Number == STEP_BEGIN) QXOSL_event_user(self, other, 3);
  };
  QXOSL_event_perform(child, child, EVENT_STEP, STEP_BEGIN);
  ASSERT_EQ(g_ran.size(), 3u);
  EXPECT_EQ(g_ran[2].object, C);  // the user event of C, not of A
  EXPECT_EQ(g_ran[2].number, 13);

  // No calling instance, a user number outside 0-15, an extreme one:
  // nothing runs.
  g_ran.clear();
  g_onRun = nullptr;
  CallAs(F_EventUser, nullptr, nullptr, {3.0});
  CallAs(F_EventUser, child, child, {16.0});
  CallAs(F_EventUser, child, child, {2147483647.0});
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(EventBuiltins, PerformObjectRunsThatObjectsHandlerForTheCaller) {
  SetEvent(d, EVENT_STEP, STEP_NORMAL);
  CInstance* caller = Make(C);
  CInstance* other = Make(A);
  static CInstance* seenOther;
  g_onRun = [](CInstance*, CInstance* o) { seenOther = o; };
  QXRValue r = CallAs(F_EventObject, caller, other, {double(D), double(EVENT_STEP), double(STEP_NORMAL)});
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0], (Ran{D, EVENT_STEP, 0, caller->m_id}));
  EXPECT_EQ(seenOther, other);
  // An object index naming nothing.
  CallAs(F_EventObject, caller, other, {40.0, double(EVENT_STEP), 0.0});
  CallAs(F_EventObject, caller, other, {-5.0, double(EVENT_STEP), 0.0});
  EXPECT_EQ(g_ran.size(), 1u);
}

TEST_F(EventBuiltins, SelfPerformRecursesUntilTheThirtyThirdDispatchFails) {
  SetEvent(d, EVENT_STEP, STEP_NORMAL);
  g_onRun = [](CInstance* self, CInstance* other) {
    CallAs(F_EventPerform, self, other, {double(EVENT_STEP), double(STEP_NORMAL)});
  };
  CInstance* self = Make(D);
  Perform_Event(self, self, EVENT_STEP, STEP_NORMAL);
  EXPECT_EQ(g_ran.size(), 32u);
  EXPECT_EQ(g_EventNesting, 0);
  EXPECT_NE(LastError().find("PerformEvent recursion depth failure"), std::string::npos);
}

TEST_F(EventBuiltins, PendingRoomChangeLetsOnlyPersistentOtherEventsRun) {
  SetEvent(d, EVENT_STEP, STEP_NORMAL);
  SetEvent(d, EVENT_OTHER, 10);
  CInstance* plain = Make(D);
  CInstance* kept = Make(D);
  kept->m_persistent = true;
  New_Room = 0;  // a change to room 0 is pending
  CallAs(F_EventPerform, plain, plain, {double(EVENT_STEP), 0.0});
  CallAs(F_EventUser, plain, plain, {0.0});
  CallAs(F_EventPerform, kept, kept, {double(EVENT_STEP), 0.0});
  EXPECT_TRUE(g_ran.empty());
  CallAs(F_EventUser, kept, kept, {0.0});
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0].self, kept->m_id);
}

TEST_F(EventBuiltins, CallsWithTooFewArgumentsAreRefusedWithoutReadingPastThem) {
  SetEvent(d, EVENT_OTHER, 10);
  CInstance* self = Make(D);
  // Only the arguments given exist: address sanitizing catches a read past.
  struct Case {
    TRoutine f;
    int argc;
    const char* message;
  };
  for (const Case& k : {Case{F_EventPerform, 1, "event_perform :: takes 2 arguments"},
                        Case{F_EventUser, 0, "event_user :: takes 1 arguments"},
                        Case{F_EventObject, 2, "event_perform_object :: takes 3 arguments"}}) {
    std::vector<QXRValue> args(static_cast<size_t>(k.argc), QXRValue(double(D)));
    QXRValue result;
    k.f(result, self, self, k.argc, args.empty() ? nullptr : args.data());
    EXPECT_EQ(LastError(), k.message);
  }
  EXPECT_TRUE(g_ran.empty());
}

}  // namespace
