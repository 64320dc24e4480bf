// script_log.h -- recording stand-ins for game scripts other code owns (the
// character actions, the fence probe, text and sprite drawing, sounds):
// while installed, each call of a logged script is kept with its caller and
// arguments and answers a number the test chooses, instead of running.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/script.h"
#include "game/common/script_support.h"
#include "game/link/game_link.h"

namespace gametest {
// Its own namespace keeps these names apart from the other recorders.
inline namespace neighbour_calls {

struct LoggedCall {
  int script;
  int self;
  std::vector<double> numbers;  // 0 where the argument is a text
  std::vector<std::string> texts;  // "" where it is a number
};

class ScriptLog {
 public:
  explicit ScriptLog(std::initializer_list<int> scripts) {
    Current() = this;
    for (int script : scripts) Install(script);
  }
  ~ScriptLog() {
    for (auto& [script, saved] : saved_)
      if (CScript* s = Script_Data(script)) s->m_pFunc = saved;
    Current() = nullptr;
  }
  ScriptLog(const ScriptLog&) = delete;
  ScriptLog& operator=(const ScriptLog&) = delete;

  // What a logged script answers from now on (0 unless set).
  void Answer(int script, double value) { answers_[script] = value; }
  // A hook run on each call of the script, after it is logged.
  void OnCall(int script, std::function<void(const LoggedCall&)> hook) { hooks_[script] = std::move(hook); }
  const std::vector<LoggedCall>& calls() const { return calls_; }
  std::vector<LoggedCall> Of(int script) const {
    std::vector<LoggedCall> out;
    for (const LoggedCall& c : calls_)
      if (c.script == script) out.push_back(c);
    return out;
  }
  int Count(int script) const { return static_cast<int>(Of(script).size()); }
  void clear() { calls_.clear(); }

 private:
  static ScriptLog*& Current() {
    static ScriptLog* log = nullptr;
    return log;
  }
  template <int Slot>
  static QXRValue& Record(CInstance* self, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    ScriptLog* log = Current();
    int script = log ? log->slots_[Slot] : -1;
    LoggedCall call{script, self ? game::SelfId(self) : -1, {}, {}};
    for (int i = 0; i < argc; ++i) {
      bool text = (args[i]->kind & KIND_MASK) == VALUE_STRING;
      const char* s = text ? QXGetString(args[i], 0) : nullptr;
      call.numbers.push_back(text ? 0 : REAL_RValue_Ex(args[i]));
      call.texts.push_back(s ? s : "");
    }
    result = log ? log->answers_[script] : 0.0;
    if (log) {
      log->calls_.push_back(call);
      if (auto hook = log->hooks_.find(script); hook != log->hooks_.end()) hook->second(call);
    }
    return result;
  }
  void Install(int script) {
    static constexpr TCompiledScript kRecorders[] = {&Record<0>, &Record<1>, &Record<2>, &Record<3>,
                                                     &Record<4>, &Record<5>, &Record<6>, &Record<7>};
    CScript* s = Script_Data(script);
    int slot = static_cast<int>(saved_.size());
    if (!s || slot >= 8) return;
    slots_[slot] = script;
    BindScript(entries_[slot], "logged script", kRecorders[slot]);
    saved_[script] = s->m_pFunc;
    s->m_pFunc = &entries_[slot];
  }

  int slots_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  CompiledFunctionEntry entries_[8]{};
  std::map<int, const CompiledFunctionEntry*> saved_;
  std::map<int, double> answers_;
  std::map<int, std::function<void(const LoggedCall&)>> hooks_;
  std::vector<LoggedCall> calls_;
};

}  // namespace neighbour_calls
}  // namespace gametest
