// sounds.cpp -- sounds started with a pitch and a gain, and sounds from a
// point of the world whose gain falls with the distance from the point under
// the camera, silent beyond a reach that shrinks as the camera zooms in.
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

// An audio built-in; a program without the audio family registered plays as
// with audio switched off: nothing is called and the result stays undefined.
QXRValue Audio(CInstance* self, CInstance* other, const LinkFunctionRecord& f, std::initializer_list<QXRValue> values) {
  if (f.index < 0) return QXRValue();
  return BuiltinValue(self, other, f, values);
}

}  // namespace

GAME_SCRIPT(sound) {
  QXStackTraceNode trace("osl_Script_sound");
  Zero(result);
  double pitch = ArgOr(argc, args, 1, 1), gain = ArgOr(argc, args, 2, 1), loop = ArgOr(argc, args, 3, 0);
  QXRValue s = Audio(self, other, g_FUNC_audio_play_sound, {*args[0], 1.0, loop});
  Audio(self, other, g_FUNC_audio_sound_gain, {s, gain, 0.0});
  Audio(self, other, g_FUNC_audio_sound_pitch, {s, pitch});
  result = s;
  return result;
}

GAME_SCRIPT(sound_world) {
  QXStackTraceNode trace("osl_Script_sound_world");
  Zero(result);
  double x = Arg(args, 0), y = Arg(args, 1), z = Arg(args, 2);
  double loop = ArgOr(argc, args, 6, 0);
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  double reach = 1000 / Get(cam, kSlot_zoom);
  double d = Script(osl_Script_point_dist_3d, self, other, {x, y, z, X(cam), Y(cam), 0}) / reach;
  double vol = Clamp(1 - Script(osl_Script_sqrt_, self, other, {d}), 0, 1);
  if (!Above(vol, 0)) return result;
  QXRValue soundArgs[] = {*args[3], *args[4], Arg(args, 5) * vol, loop};
  QXRValue* pointers[] = {&soundArgs[0], &soundArgs[1], &soundArgs[2], &soundArgs[3]};
  return osl_Script_sound(self, other, result, 4, pointers);
}
