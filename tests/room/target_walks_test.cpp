// target_walks_test.cpp -- which instances each reader of a target picks, over
// one live world holding every case at once: live, deactivated and marked
// instances, an object with a child, a pending object change and pending
// activations, an instance id of an instance that is gone, the special
// targets. Variable access (the interpreter's and the compiled form), the
// with block and the with-object walk each keep their own rules; the table
// pins them side by side.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <cstring>

#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/target_ids.h"
#include "engine/object/variable_target.h"
#include "engine/object/with_iterator.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/vm/vm.h"
#include "tests/room/instance_commands_fixture.h"
#include "tools/datafile/assembler.h"

namespace {

// The compiled accessors take these slot numbers as they are; the interpreter's take them with
// VARIABLE_ID_SLOT added.
constexpr int kNameSlot = 0;   // holds each instance's name number
constexpr int kWriteSlot = 1;  // the writes' mark

// The selves an interpreted with block's body ran on.
std::vector<CInstance*> g_bodySelves;
// Called from the assembled with block, once for each instance its body runs on. The real 0 is the
// result that the block's popz.v discards.
void BodyRan(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  g_bodySelves.push_back(self);
  RValue_SetReal(&result, 0);
}

// SetUp builds the world once per test, and Answers then puts one target to each reader in turn
// and joins the results into a single line. Instances are known by short names, so the expected
// lines do not depend on ids or addresses.
class TargetWalks : public commands_test::Room {
 protected:
  // Being a member initialiser, this takes effect before SetUp creates instances, so both slots
  // used here are within the variable count from the start.
  test_support::ScopedValue<int> savedVariables_{g_nInstanceVariables, 4};

  void SetUp() override {
    Room::SetUp();
    parent = Object();
    child = Object(parent);
    other = Object();
    empty = Object();
    // Deactivated and taken out of the lists by the step, then asked back:
    // a pending activation that no object list holds.
    CInstance* away = Name("away", Add(child));
    Activation_QueueDeactivate(away);
    // Run here, while "away" is the only instance queued, so that it alone leaves the object
    // lists. The later changes are left without such a step: "off" stays in its lists, and the
    // object change of "moved" stays pending.
    ProcessActivateDeactveLists();
    Activation_QueueActivate(away);
    Name("p1", Add(parent));
    Name("c1", Add(child));
    Activation_QueueDeactivate(Name("off", Add(parent)));  // deactivated, activation list
    Name("gone", Add(parent))->m_marked = true;
    Name("q1", Add(other));
    Name("moved", Add(other))->ChangeObjectIndex(child);  // pending change into child
    // These two are what TARGET_SELF and TARGET_OTHER resolve to in the with forms, so those rows
    // expect p1 and q1.
    self = names_.at("p1");
    otherInstance = names_.at("q1");
    VM::Init();
    Function_Add("target_walks_body", BodyRan, 0, false);
    // The function just added is the last in the table, so its number has to be taken before
    // anything else is registered. The assembled call names it by this number.
    body_ = the_numb - 1;
  }
  // The recorded selves are plain pointers in a global, so they are dropped before the instances
  // go away. The VM is closed before the room, the reverse of SetUp.
  void TearDown() override {
    g_bodySelves.clear();
    VM::Quit();
    Room::TearDown();
  }

  // The selves of an interpreted with block over target, run on self.
  std::string Interpreted(int target) {
    std::string error;
    // pushenv takes the target from the stack and jumps to end if there is nothing to run on.
    // Otherwise the body calls BodyRan, and popenv goes back to it for each further instance.
    std::vector<uint32_t> words = datafile::Assemble("push.i " + std::to_string(target) +
                                                         "\npushenv end\nbody: call " + std::to_string(body_) +
                                                         " 0\npopz.v\nend: popenv body\nexit\n",
                                                     &error);
    EXPECT_EQ(error, "");
    CCode code(0, false);
    code.m_pVM = new VMBuffer;
    // m_size counts bytes while the assembler returns 32-bit words, hence the factor of 4.
    code.m_pVM->m_size = static_cast<int32_t>(words.size() * 4);
    code.m_pVM->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(words.size() * 4 + 4));
    memcpy(code.m_pVM->m_pBuffer, words.data(), words.size() * 4);
    code.m_pVM->m_ownsBuffer = true;
    code.m_pName = "osl_target_walks";
    code.m_locals = 4;
    // Cleared for each target, so the list built below holds only the selves of this run, in the
    // order the block visited them.
    g_bodySelves.clear();
    VM::Exec(&code, reinterpret_cast<QXObjectBase*>(self), reinterpret_cast<QXObjectBase*>(otherInstance), nullptr,
             nullptr, 0, nullptr, 0, nullptr);
    std::string line = "[";
    for (size_t k = 0; k < g_bodySelves.size(); ++k) line += (k ? " " : "") + Label(g_bodySelves[k]);
    return line + "]" + (LastError().empty() ? "" : " error");
  }

  // The number stored is the count of labels after the insert, so "away" is 1, "p1" is 2 and so on
  // up to "moved" with 7. A read that returns 2 thus shows that it picked p1. The instance is
  // handed back so that SetUp can go on changing it in the same statement.
  CInstance* Name(const char* name, CInstance* instance) {
    names_[name] = instance;
    labels_[instance] = name;
    RValue n;
    RValue_SetReal(&n, static_cast<double>(labels_.size()));
    SET_RValue(instance->GetSlotRef(kNameSlot), &n, ARRAY_INDEX_NONE);
    return instance;
  }
  // An instance that was never named, or a null one, shows as "?" and makes the row fail instead
  // of crashing.
  std::string Label(CInstance* i) const {
    auto it = labels_.find(i);
    return it == labels_.end() ? "?" : it->second;
  }
  // Compares against the number in the instance's own slot, which Name has filled for each
  // labelled instance, so the peeked cell is expected to exist.
  std::string LabelOfNumber(double n) const {
    for (auto& [i, name] : labels_)
      if (i->PeekSlotRef(kNameSlot)->val == n) return name;
    return "?";
  }

  // What each reader answers for target, as one line.
  std::string Answers(int target) {
    std::string line;
    RValue r;
    RValue_SetUndefined(&r);
    // The interpreter's read also sets g_fInstanceNotFound, which tells "not found" from a plain
    // failure. The compiled read is judged by its return value alone.
    bool ok = Variable_GetValue(target, VARIABLE_ID_SLOT + kNameSlot, ARRAY_INDEX_NONE, &r);
    line += "read " + (ok ? LabelOfNumber(r.val) : std::string(g_fInstanceNotFound ? "not found" : "none"));
    RValue_SetUndefined(&r);
    ok = QXOSL_Variable_GetValue(target, kNameSlot, ARRAY_INDEX_NONE, &r);
    line += "; compiled read " + (ok ? LabelOfNumber(r.val) : std::string("none"));
    line += "; write " + Writes(target, false);
    line += "; compiled write " + Writes(target, true);

    // The iterator moves self and other through these pointers, so it gets copies. The fields must
    // keep p1 and q1 for the walk and the interpreted block that follow.
    CInstance* s = self;
    CInstance* o = otherInstance;
    SWithIterator with;
    // Creating the iterator already puts s on the first instance, so that one is labelled before
    // Next is called. A count of 0 means no instance matched and -1 is what noone, global and
    // local give; in both cases s must not be listed.
    int count = QXOSL_NewWithIterator(&with, &s, &o, target);
    line += "; with " + std::to_string(count) + " [";
    if (count > 0) {
      line += Label(s);
      while (QXOSL_WithIteratorNext(&with, &s, &o)) line += " " + Label(s);
    }
    QXOSL_DeleteWithIterator(&with, &s, &o);
    line += "]; walk [";
    bool first = true;
    // This walk needs no count: it starts on its first instance and ends when it yields null.
    for (WithObjIterator it(target, self, otherInstance); *it; it.Next()) {
      line += (first ? "" : " ") + Label(*it);
      first = false;
    }
    return line + "]; interpreted with " + Interpreted(target);
  }

  // The instances a write marks, in name order, or the error it reports.
  std::string Writes(int target, bool compiled) {
    // Marks from the previous write are wiped on each named instance, including those outside the
    // object lists. Otherwise a compiled write would seem to reach what the interpreter's write
    // had marked.
    for (auto& [i, name] : labels_) RValue_SetUndefined(i->GetSlotRef(kWriteSlot));
    RValue mark;
    RValue_SetReal(&mark, 1);
    bool ok = compiled ? QXOSL_Variable_SetValue(target, kWriteSlot, ARRAY_INDEX_NONE, &mark)
                       : Variable_SetValue(target, VARIABLE_ID_SLOT + kWriteSlot, ARRAY_INDEX_NONE, &mark);
    std::string error = LastError();
    std::string marked;
    // names_ is walked instead of labels_ because labels_ is ordered by address, which can differ
    // between runs. By name the order is fixed, as in "c1 moved p1 q1".
    for (auto& [name, i] : names_) {
      RValue* cell = i->PeekSlotRef(kWriteSlot);
      // A cell may be absent, and one not written is still undefined, so only a real value counts
      // as a mark.
      if (cell && RValue_Kind(cell) == VALUE_REAL) marked += (marked.empty() ? "" : " ") + name;
    }
    // The return value and the error are shown apart because they differ: for an object without
    // instances the interpreter's write gives "false {} error", the compiled one just "{}".
    return std::string(ok ? "" : "false ") + "{" + marked + "}" + (error.empty() ? "" : " error");
  }

  int parent = 0, child = 0, other = 0, empty = 0;
  CInstance* self = nullptr;
  CInstance* otherInstance = nullptr;
  std::map<std::string, CInstance*> names_;
  std::map<CInstance*, std::string> labels_;
  int body_ = 0;
};

// The rows differ in membership and in order. For the parent object the interpreter's write
// reaches away and moved while the compiled write stops at c1 and p1; the walk also visits off and
// gone; and the two with forms visit the same pair in opposite order.
TEST_F(TargetWalks, EachReaderPicksByItsOwnRules) {
  auto id = [&](const char* name) { return names_.at(name)->m_id; };
  const struct {
    const char* what;
    int target;
    const char* answers;
  } rows[] = {
      {"self", TARGET_SELF,
       "read not found; compiled read none; write false {}; compiled write false {}; with 1 [p1]; "
       "walk [p1]; interpreted with [p1]"},
      {"other", TARGET_OTHER,
       "read not found; compiled read none; write false {}; compiled write false {}; with 1 [q1]; "
       "walk [q1]; interpreted with [q1]"},
      {"all", TARGET_ALL,
       "read p1; compiled read p1; write {c1 moved p1 q1}; compiled write {c1 moved p1 q1}; with 4 [moved q1 c1 p1]; "
       "walk [p1 c1 off gone q1 moved]; interpreted with [moved q1 c1 p1]"},
      {"noone", TARGET_NOONE,
       "read not found; compiled read none; write false {}; compiled write false {}; with -1 []; "
       "walk []; interpreted with []"},
      {"global", TARGET_GLOBAL,
       "read not found; compiled read none; write false {}; compiled write false {}; with -1 []; "
       "walk []; interpreted with [] error"},
      {"self too", -6,
       "read not found; compiled read none; write false {}; compiled write false {}; with 1 [p1]; "
       "walk []; interpreted with [p1]"},
      {"local", -7,
       "read not found; compiled read none; write false {}; compiled write false {}; with -1 []; "
       "walk []; interpreted with [] error"},
      {"parent object", parent,
       "read p1; compiled read p1; write {away c1 moved p1}; compiled write {c1 p1}; with 2 [c1 p1]; "
       "walk [p1 c1 off gone moved away]; interpreted with [p1 c1]"},
      {"child object", child,
       "read c1; compiled read c1; write {away c1 moved}; compiled write {c1 moved}; with 3 [away moved c1]; "
       "walk [c1 moved away]; interpreted with [away moved c1]"},
      {"other object", other,
       "read q1; compiled read q1; write {moved q1}; compiled write {moved q1}; with 2 [moved q1]; "
       "walk [q1 moved]; interpreted with [q1 moved]"},
      {"object without instances", empty,
       "read not found; compiled read none; write false {} error; compiled write {}; with 0 []; "
       "walk []; interpreted with []"},
      {"no such object", 9999,
       "read not found; compiled read none; write false {} error; compiled write {}; with 0 []; "
       "walk []; interpreted with []"},
      {"live id", id("p1"),
       "read p1; compiled read p1; write {p1}; compiled write {p1}; with 1 [p1]; "
       "walk [p1]; interpreted with [p1]"},
      {"deactivated id", id("off"),
       "read off; compiled read off; write {off}; compiled write {off}; with 0 []; "
       "walk [off]; interpreted with []"},
      {"marked id", id("gone"),
       "read not found; compiled read none; write false {} error; compiled write {}; with 0 []; "
       "walk [gone]; interpreted with []"},
      {"pending activation id", id("away"),
       "read away; compiled read away; write {away}; compiled write {away}; with 1 [away]; "
       "walk [away]; interpreted with [away]"},
      {"pending change id", id("moved"),
       "read moved; compiled read moved; write {moved}; compiled write {moved}; with 1 [moved]; "
       "walk [moved]; interpreted with [moved]"},
      {"id of no instance", room_maxid + 50,
       "read not found; compiled read none; write false {} error; compiled write {}; with 0 []; "
       "walk []; interpreted with []"},
  };
  // The rows share one world, so a reader that changed it would upset the rows after it. A
  // mismatch is reported under the row's name and the remaining rows still run.
  for (const auto& row : rows) EXPECT_EQ(Answers(row.target), row.answers) << row.what;
}

}  // namespace
