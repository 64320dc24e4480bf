// nature_room.h -- the game's room for the garden's creatures, decor and
// small tools: the draw recorder and the sound log installed, texts and
// counts of instances, and stand-ins that record the calls of scripts other
// parts of the game own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/core/script.h"
#include "engine/object/event.h"
#include "game/kit/camera_view.h"
#include "game/nature/nature_support.h"
#include "tests/game/kit/kit_draws.h"
#include "tests/game/sound_log.h"

namespace gametest {

// Records the calls of the script with index Index, its arguments as
// numbers, answering `answer`, in place of what the script table holds.
template <int Index>
class ScriptStandIn {
 public:
  // watch: a variable of the calling instance to note at each call.
  explicit ScriptStandIn(double answer = 0, int watch = -1) : answer_(answer), watch_(watch) {
    CScript* script = Script_Data(Index);
    if (!script) return;
    saved_ = script->m_pFunc;
    BindScript(entry_, "stand_in", &Record);
    script->m_pFunc = &entry_;
    Current() = this;
  }
  ~ScriptStandIn() {
    if (CScript* script = Script_Data(Index)) script->m_pFunc = saved_;
    Current() = nullptr;
  }
  const std::vector<std::vector<double>>& calls() const { return calls_; }
  const std::vector<double>& watched() const { return watched_; }

 private:
  static ScriptStandIn*& Current() {
    static ScriptStandIn* current = nullptr;
    return current;
  }
  static QXRValue& Record(CInstance* self, CInstance*, QXRValue& result, int argc, QXRValue** args) {
    ScriptStandIn* s = Current();
    std::vector<double> call;
    for (int i = 0; i < argc; ++i) call.push_back(REAL_RValue_Ex(args[i]));
    if (s) s->calls_.push_back(call);
    if (s && s->watch_ >= 0) s->watched_.push_back(game::SelfGet(self, s->watch_));
    result = s ? s->answer_ : 0.0;
    return result;
  }

  double answer_;
  int watch_;
  std::vector<double> watched_;
  CompiledFunctionEntry entry_{};
  const CompiledFunctionEntry* saved_ = nullptr;
  std::vector<std::vector<double>> calls_;
};

class NatureRoom : public KitDraws {
 protected:
  void SetUp() override {
    KitDraws::SetUp();
    sounds_.emplace();
  }
  void TearDown() override {
    sounds_.reset();
    KitDraws::TearDown();
  }

  static std::string Text(int id, int slot) {
    QXRValue v;
    game::GetValueAt(id, slot, ARRAY_INDEX_NONE, &v);
    return RValue_Kind(&v) == VALUE_STRING ? std::string(QXGetString(&v, 0)) : std::string("<not a text>");
  }
  static int Count(int object) {
    int n = 0;
    game::With(nullptr, nullptr, object, [&](CInstance*, CInstance*) { ++n; });
    return n;
  }
  static std::vector<int> All(int object) {
    std::vector<int> ids;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { ids.push_back(game::SelfId(s)); });
    return ids;
  }
  static bool Alive(int id) { return QXOSL_instance_exists(nullptr, nullptr, id); }
  static void Place(int id, double x, double y, double z) {
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_z, z);
  }
  // The instance's own event of that kind, run as the frame loop runs it
  // (so event_inherited finds the parent's).
  static void Event(int id, int type, int subtype) { Perform_Event(Instance_Find(id), Instance_Find(id), type, subtype); }
  static void StepOf(int id) { Event(id, EVENT_STEP, STEP_NORMAL); }
  static void EndStepOf(int id) { Event(id, EVENT_STEP, STEP_END); }
  static void DrawOf(int id) { Event(id, EVENT_DRAW, 0); }
  static double Depth(int id) { return game::GetBuiltin(id, g_VAR_depth); }
  static void SetDepth(int id, double depth) { game::SetBuiltin(id, g_VAR_depth, depth); }
  // A sheep at (x, y) hovering at its resting height, its head node 50
  // ahead along x and both nodes at rest, home where it stands.
  static int MakeSheep(double x, double y) {
    int sheep = Make(kObject_obj_schaap, x, y);
    int head = Head(sheep);
    double hover = game::Get(sheep, kSlot_radius) * 2.4;
    Place(sheep, x, y, hover);
    Place(head, x + 50, y, hover);
    for (int id : {sheep, head})
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
    game::SetBuiltin(sheep, g_VAR_xstart, x);
    game::SetBuiltin(sheep, g_VAR_ystart, y);
    return sheep;
  }
  static int Head(int sheep) { return static_cast<int>(game::Get(sheep, kSlot_hoofd)); }
  void Destroy(int id) {
    QXRValue v(static_cast<double>(id));
    QXRValue* args[] = {&v};
    QXOSL_instance_destroy(Self(), Self(), 1, args);
  }
  std::vector<SoundRequest> SoundsOf(std::initializer_list<double> assets) const {
    std::vector<SoundRequest> out;
    for (const SoundRequest& r : sounds_->requests())
      for (double a : assets)
        if (r.asset == a) out.push_back(r);
    return out;
  }

  std::optional<SoundLog> sounds_;
};

}  // namespace gametest
