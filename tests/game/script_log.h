// script_log.h -- a recording stand-in for some of the game's scripts and for
// the draw colour built-in: while installed, every call the game code makes
// to them through the script table (or the built-in table) is logged with
// its number arguments instead of running.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/core/script.h"
#include "game/link/game_link.h"
#include "generated/game_ids.h"

extern LinkFunctionRecord g_FUNC_draw_set_colour;

namespace gametest {
// Its own namespace keeps these names apart from the other recorders.
inline namespace logged_calls {

struct ScriptCall {
  int script;  // the script index, or kColourCall for draw_set_colour
  std::vector<double> args;
  bool operator==(const ScriptCall&) const = default;
};

class ScriptLog {
 public:
  static constexpr int kColourCall = -1;
  static constexpr int kMaxScripts = 16;

  // Stands in for the listed scripts, and with colours true for the draw
  // colour built-in as well.
  ScriptLog(std::initializer_list<int> scripts, bool colours) {
    Current() = this;
    int slot = 0;
    for (int index : scripts) {
      CScript* script = Script_Data(index);
      if (!script || slot >= kMaxScripts) continue;
      installed_[slot] = {index, script->m_pFunc};
      BindScript(entries_[slot], "osl_Script_recorded", Recorders()[slot]);
      script->m_pFunc = &entries_[slot];
      ++slot;
    }
    count_ = slot;
    if (colours && g_FUNC_draw_set_colour.index >= 0) {
      savedColour_ = the_functions[g_FUNC_draw_set_colour.index].function;
      the_functions[g_FUNC_draw_set_colour.index].function = &Colour;
    }
  }
  ~ScriptLog() {
    for (int slot = 0; slot < count_; ++slot)
      if (CScript* script = Script_Data(installed_[slot].first)) script->m_pFunc = installed_[slot].second;
    if (savedColour_) the_functions[g_FUNC_draw_set_colour.index].function = savedColour_;
    Current() = nullptr;
  }
  const std::vector<ScriptCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  static ScriptLog*& Current() {
    static ScriptLog* log = nullptr;
    return log;
  }
  template <int Slot>
  static QXRValue& Record(CInstance*, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    if (ScriptLog* log = Current()) {
      ScriptCall call{log->installed_[Slot].first, {}};
      for (int i = 0; i < argc; ++i) {
        int kind = args[i]->kind & KIND_MASK;
        bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
        call.args.push_back(number ? REAL_RValue_Ex(args[i]) : std::nan(""));
      }
      log->calls_.push_back(std::move(call));
    }
    result = 0.0;
    return result;
  }
  template <size_t... Slots>
  static std::array<TCompiledScript, kMaxScripts> Make(std::index_sequence<Slots...>) {
    return {&Record<static_cast<int>(Slots)>...};
  }
  static const std::array<TCompiledScript, kMaxScripts>& Recorders() {
    static const auto recorders = Make(std::make_index_sequence<kMaxScripts>());
    return recorders;
  }
  static void Colour(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (ScriptLog* log = Current(); log && argc > 0) log->calls_.push_back({kColourCall, {REAL_RValue_Ex(&args[0])}});
    RValue_SetReal(&result, 0);
  }

  std::vector<ScriptCall> calls_;
  std::pair<int, const CompiledFunctionEntry*> installed_[kMaxScripts]{};
  CompiledFunctionEntry entries_[kMaxScripts]{};
  int count_ = 0;
  TRoutine savedColour_ = nullptr;
};

}  // namespace logged_calls
}  // namespace gametest
