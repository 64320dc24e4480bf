// vehicle_room.h -- the game's fixture room for the vehicles and props: a
// recording stand-in in place of the audio built-ins the drive sound uses,
// stand-ins for scripts of other parts while their own code is not built,
// whole frames (a step and the room's draw) with keys held, and the
// vehicles' Draw events run directly.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/core/script.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/input_view.h"
#include "game/vehicles/vehicle_support.h"
#include "tests/game/audio_stand_in.h"
#include "tests/game/character/character_room.h"

#define VEHICLE_EVENT(name) void osl_Object_##name(CInstance* self, CInstance* other)
VEHICLE_EVENT(obj_skelter_Draw_0);
VEHICLE_EVENT(obj_skelter_wiel_Draw_0);
VEHICLE_EVENT(obj_karretje_Draw_0);

namespace gametest {

struct AudioCall {
  std::string name;
  std::vector<double> args;
};

// Every call of the four audio built-ins the game's sounds use; a play
// answers the next voice id, and every voice handed out is playing.
struct AudioLog {
  std::vector<AudioCall> calls;
  double nextVoice = 400001;

  static AudioLog*& Current() {
    static AudioLog* log = nullptr;
    return log;
  }
  static void Record(const char* name, RValue& result, int argc, RValue* args) {
    AudioCall call{name, {}};
    for (int i = 0; i < argc; ++i) call.args.push_back(REAL_RValue_Ex(&args[i]));
    AudioLog* log = Current();
    if (!log) return;
    log->calls.push_back(call);
    if (call.name == "play") RValue_SetReal(&result, log->nextVoice++);
    if (call.name == "playing")
      RValue_SetReal(&result, call.args[0] >= 400001 && call.args[0] < log->nextVoice ? 1 : 0);
  }
  static void Play(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("play", r, argc, args); }
  static void Playing(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("playing", r, argc, args); }
  static void Gain(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("gain", r, argc, args); }
  static void Pitch(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Record("pitch", r, argc, args); }

  void Install() {
    Current() = this;
    InstallAudioStandIn("audio_play_sound", Play, 3, &g_FUNC_audio_play_sound);
    InstallAudioStandIn("audio_is_playing", Playing, 1, &g_FUNC_audio_is_playing);
    InstallAudioStandIn("audio_sound_gain", Gain, 3, &g_FUNC_audio_sound_gain);
    InstallAudioStandIn("audio_sound_pitch", Pitch, 2, &g_FUNC_audio_sound_pitch);
  }
  ~AudioLog() { Current() = nullptr; }
  // The calls of one built-in, in order; with a voice, those on it only.
  std::vector<AudioCall> Of(const char* name, double voice = 0) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls)
      if (c.name == name && (voice == 0 || c.args[0] == voice)) out.push_back(c);
    return out;
  }
};

class VehicleRoom : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    InputView_Reset();
    audio_.Install();
  }
  void TearDown() override {
    InputView_Reset();
    for (auto& [index, saved] : replaced_)
      if (CScript* script = Script_Data(index)) script->m_pFunc = saved;
    CharacterRoom::TearDown();
  }

  // A script that another part of the game builds, run by a stand-in that
  // does what its result must do while the script's own code is still on
  // the placeholder; once that code is bound, it runs instead.
  void StandInWhileUnbuilt(int index, const char* name, TCompiledScript f) {
    CScript* script = Script_Data(index);
    ASSERT_NE(script, nullptr);
    if (script->m_pFunc && !Game_IsPlaceholder(*script->m_pFunc)) return;
    entries_.push_back(std::make_unique<CompiledFunctionEntry>());
    BindScript(*entries_.back(), name, f);
    replaced_.push_back({index, script->m_pFunc});
    script->m_pFunc = entries_.back().get();
  }

  // One frame, step and draw, with the keys given held (and every other key
  // up).
  void Step(std::initializer_list<int> down = {}) {
    HoldKeys(&held_, down);
    IO_Start_Step();
    DoAStep();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }

  // The go-kart at (x, y) through its real Create, its front end to be laid
  // out along heading (the Create's random draw replaced), the tyres fitted
  // to the wheels named.
  int Kart(double x, double y, double heading, std::initializer_list<int> fitted = {}) {
    int kart = Make(kObject_obj_skelter, x, y);
    game::Set(kart, kSlot_start_dir, heading);
    for (int i : fitted) game::Set(Wheel(kart, i), kSlot_attached, 1);
    return kart;
  }
  // The held item sent flying into its partner as a craft starts it, with
  // the recipe's result script, smoke and sound.
  static void StartCraft(int item, int partner, int script) {
    game::Set(item, kSlot_is_crafting, 1);
    game::Set(item, kSlot_craft_target, partner);
    game::Set(item, kSlot_craft_result, game::kNoone);
    game::Set(item, kSlot_craft_script, script);
    game::Set(item, kSlot_craft_show_smoke, 1);
    game::Set(item, kSlot_craft_sound, 33);
  }
  static int Wheel(int vehicle, int i) { return static_cast<int>(game::GetAt(vehicle, kSlot_wiel, i)); }
  static int AnderOf(int id) { return static_cast<int>(game::Get(id, kSlot_ander)); }
  static double Z(int id) { return game::Get(id, kSlot_z); }
  // The vehicle's Draw, then its wheels' (they follow the centres it
  // publishes), outside a frame.
  void DrawVehicle(int vehicle, int wheels) {
    CInstance* v = Instance_Find(vehicle);
    if (game::GetBuiltin(vehicle, g_VAR_object_index) == kObject_obj_skelter)
      osl_Object_obj_skelter_Draw_0(v, v);
    else
      osl_Object_obj_karretje_Draw_0(v, v);
    for (int i = 0; i < wheels; ++i) {
      CInstance* w = Instance_Find(Wheel(vehicle, i));
      if (w) osl_Object_obj_skelter_wiel_Draw_0(w, w);
    }
  }
  static bool Alive(int id) { return Instance_Find(id) != nullptr; }
  static bool Finite(int id) {
    return std::isfinite(game::X(id)) && std::isfinite(game::Y(id)) && std::isfinite(Z(id)) &&
           std::isfinite(game::Get(id, kSlot_hspd)) && std::isfinite(game::Get(id, kSlot_vspd)) &&
           std::isfinite(game::Get(id, kSlot_zspd));
  }

  static constexpr int kUp = 38, kLeft = 37, kRight = 39, kDown = 40;
  AudioLog audio_;
  std::vector<int> held_;
  std::vector<std::unique_ptr<CompiledFunctionEntry>> entries_;
  std::vector<std::pair<int, const CompiledFunctionEntry*>> replaced_;
};

}  // namespace gametest
