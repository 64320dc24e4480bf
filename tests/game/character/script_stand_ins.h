// script_stand_ins.h -- recording stand-ins for scripts other parts of the
// game own (searches, recipes, pick-up and let-go, ties): while installed,
// every call the game code makes to them is logged in order with its caller
// and arguments, and answered by the test's own rule or left as the caller
// set the result.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/script.h"
#include "game/common/script_support.h"
#include "game/link/game_link.h"
#include "generated/game_ids.h"

namespace gametest {
// Its own namespace keeps these names apart from the other recorders.
inline namespace stand_in_calls {

struct ScriptCall {
  int script;
  int self;
  std::vector<QXRValue> args;
  double Num(size_t i) const { return i < args.size() ? REAL_RValue_Ex(const_cast<QXRValue*>(&args[i])) : -99999; }
  std::string Text(size_t i) const {
    if (i >= args.size() || (args[i].kind & KIND_MASK) != VALUE_STRING || !args[i].pRefString ||
        !args[i].pRefString->m_thing)
      return "<not a string>";
    return args[i].pRefString->m_thing;
  }
};

class ScriptStandIns {
 public:
  using Rule = std::function<double(const ScriptCall&)>;

  explicit ScriptStandIns(std::initializer_list<int> scripts) {
    Current() = this;
    int n = 0;
    for (int index : scripts) {
      if (n >= kMax) break;
      CScript* script = Script_Data(index);
      if (!script) continue;
      Slot& slot = slots_[n];
      slot.index = index;
      slot.saved = script->m_pFunc;
      BindScript(slot.entry, script->m_pFunc ? script->m_pFunc->pName : "stand-in", Trampolines()[n]);
      script->m_pFunc = &slot.entry;
      ++n;
    }
    count_ = n;
  }
  ~ScriptStandIns() {
    for (int i = 0; i < count_; ++i)
      if (CScript* script = Script_Data(slots_[i].index)) script->m_pFunc = slots_[i].saved;
    Current() = nullptr;
  }
  ScriptStandIns(const ScriptStandIns&) = delete;
  ScriptStandIns& operator=(const ScriptStandIns&) = delete;

  // The script answers by the rule (which may also change the room).
  void Answer(int script, Rule rule) { rules_[script] = std::move(rule); }
  void AnswerValue(int script, double value) {
    rules_[script] = [value](const ScriptCall&) { return value; };
  }
  const std::vector<ScriptCall>& calls() const { return calls_; }
  std::vector<ScriptCall> CallsOf(int script) const {
    std::vector<ScriptCall> out;
    for (const ScriptCall& c : calls_)
      if (c.script == script) out.push_back(c);
    return out;
  }
  // The scripts called, in order.
  std::vector<int> Order() const {
    std::vector<int> out;
    for (const ScriptCall& c : calls_) out.push_back(c.script);
    return out;
  }
  void clear() { calls_.clear(); }

 private:
  static constexpr int kMax = 12;
  struct Slot {
    int index = -1;
    const CompiledFunctionEntry* saved = nullptr;
    CompiledFunctionEntry entry{};
  };

  static ScriptStandIns*& Current() {
    static ScriptStandIns* current = nullptr;
    return current;
  }
  template <int N>
  static QXRValue& Trampoline(CInstance* self, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    ScriptStandIns* s = Current();
    if (!s || N >= s->count_) return result;
    ScriptCall call{s->slots_[N].index, self ? SelfIdOf(self) : -1, {}};
    for (int i = 0; i < argc; ++i) call.args.push_back(*args[i]);
    s->calls_.push_back(call);
    auto rule = s->rules_.find(call.script);
    if (rule != s->rules_.end()) result = rule->second(call);
    return result;
  }
  static int SelfIdOf(CInstance* self) {
    QXRValue v;
    Variable_GetValue_Direct(self, g_VAR_id.id, ARRAY_INDEX_NONE, &v);
    return INT32_RValue(&v);
  }
  template <int... N>
  static const TCompiledScript* Table(std::integer_sequence<int, N...>) {
    static const TCompiledScript table[] = {&Trampoline<N>...};
    return table;
  }
  static const TCompiledScript* Trampolines() { return Table(std::make_integer_sequence<int, kMax>{}); }

  Slot slots_[kMax];
  int count_ = 0;
  std::map<int, Rule> rules_;
  std::vector<ScriptCall> calls_;
};

}  // namespace stand_in_calls
}  // namespace gametest
