// sound_log.h -- a recording stand-in for the game's two sound scripts
// (sound and sound_world): while installed, every request the game code
// makes through them is logged with its asset, pitch and gain instead of
// reaching the audio built-ins.
#pragma once

#include <vector>

#include "engine/core/script.h"
#include "game/link/game_link.h"
#include "generated/game_ids.h"

namespace gametest {

struct SoundRequest {
  bool world;  // through sound_world (at a position) rather than sound
  double x, y, z;
  double asset, pitch, gain;
};

class SoundLog {
 public:
  SoundLog() {
    Install(game_ids::kScript_sound, "osl_Script_sound", &Plain, &sound_);
    Install(game_ids::kScript_sound_world, "osl_Script_sound_world", &World, &soundWorld_);
    Current() = this;
  }
  ~SoundLog() {
    Restore(game_ids::kScript_sound, savedSound_);
    Restore(game_ids::kScript_sound_world, savedSoundWorld_);
    Current() = nullptr;
  }
  const std::vector<SoundRequest>& requests() const { return requests_; }
  void clear() { requests_.clear(); }

 private:
  static SoundLog*& Current() {
    static SoundLog* log = nullptr;
    return log;
  }
  static double At(int argc, QXRValue** args, int i, double fallback) {
    return argc > i ? REAL_RValue_Ex(args[i]) : fallback;
  }
  // sound(asset, pitch, gain, loop)
  static QXRValue& Plain(CInstance*, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    if (Current())
      Current()->requests_.push_back({false, 0, 0, 0, At(argc, args, 0, -1), At(argc, args, 1, 1), At(argc, args, 2, 1)});
    result = -1.0;
    return result;
  }
  // sound_world(x, y, z, asset, pitch, gain)
  static QXRValue& World(CInstance*, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    if (Current())
      Current()->requests_.push_back({true, At(argc, args, 0, 0), At(argc, args, 1, 0), At(argc, args, 2, 0),
                                      At(argc, args, 3, -1), At(argc, args, 4, 1), At(argc, args, 5, 1)});
    result = -4.0;
    return result;
  }
  void Install(int index, const char* name, TCompiledScript f, CompiledFunctionEntry* entry) {
    CScript* script = Script_Data(index);
    if (!script) return;
    BindScript(*entry, name, f);
    (index == game_ids::kScript_sound ? savedSound_ : savedSoundWorld_) = script->m_pFunc;
    script->m_pFunc = entry;
  }
  static void Restore(int index, const CompiledFunctionEntry* saved) {
    if (CScript* script = Script_Data(index)) script->m_pFunc = saved;
  }

  std::vector<SoundRequest> requests_;
  CompiledFunctionEntry sound_{}, soundWorld_{};
  const CompiledFunctionEntry* savedSound_ = nullptr;
  const CompiledFunctionEntry* savedSoundWorld_ = nullptr;
};

}  // namespace gametest
