// script_spy.h -- a recording stand-in for one of the game's scripts by its
// index: while installed, every call of that script (directly by index or
// through script_execute) is logged with its self and number arguments, and
// the real body does not run.
#pragma once

#include <vector>

#include "engine/core/script.h"
#include "game/common/script_support.h"
#include "game/link/game_link.h"

namespace gametest {

struct SpiedCall {
  int self;
  std::vector<double> args;
};

class ScriptSpy {
 public:
  ScriptSpy(int index, const char* name) : index_(index) {
    CScript* script = Script_Data(index);
    if (!script) return;
    BindScript(entry_, name, &Record);
    saved_ = script->m_pFunc;
    script->m_pFunc = &entry_;
    Current() = this;
  }
  ~ScriptSpy() {
    if (CScript* script = Script_Data(index_)) script->m_pFunc = saved_;
    Current() = nullptr;
  }
  ScriptSpy(const ScriptSpy&) = delete;
  ScriptSpy& operator=(const ScriptSpy&) = delete;
  const std::vector<SpiedCall>& calls() const { return calls_; }

 private:
  static ScriptSpy*& Current() {
    static ScriptSpy* spy = nullptr;
    return spy;
  }
  static QXRValue& Record(CInstance* self, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    if (Current()) {
      SpiedCall call{self ? game::SelfId(self) : -1, {}};
      for (int i = 0; i < argc; ++i) call.args.push_back(REAL_RValue_Ex(args[i]));
      Current()->calls_.push_back(call);
    }
    result = 0.0;
    return result;
  }

  int index_;
  CompiledFunctionEntry entry_{};
  const CompiledFunctionEntry* saved_ = nullptr;
  std::vector<SpiedCall> calls_;
};

}  // namespace gametest
