// music.cpp -- the world controller's Step: the three looping music tracks
// cross-fade towards the track of the camera's current arena (forest in a
// line arena, orchard in the orchard arena, else normal) and fall silent in
// the menus, outside every arena and while the music is switched off.
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kTrackVolume = 0.05;
constexpr double kEase = 0.025;

struct Track {
  int voice, volume, target;
};
constexpr Track kTracks[] = {
    {kSlot_normal_music, kSlot_normal_music_vol, kSlot_target_normal_music_vol},
    {kSlot_forest_music, kSlot_forest_music_vol, kSlot_target_forest_music_vol},
    {kSlot_orchard_music, kSlot_orchard_music_vol, kSlot_target_orchard_music_vol},
};

// The track the camera's arena asks for: 0 normal, 1 forest, 2 orchard, -1
// none (menu open or no arena).
int ChosenTrack(CInstance* self, CInstance* other) {
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  if (Truthy(GetOr0(cam, kSlot_menu))) return -1;
  QXRValue arenaValue;
  QXOSL_Variable_GetValue(cam, kSlot_current_arena, ARRAY_INDEX_NONE, &arenaValue);
  if (!HasValue(arenaValue)) return -1;
  int arena = INT32_RValue(&arenaValue);
  if (arena == kNoone) return -1;
  // Only the line arena's own object, not one derived from it.
  if (GetBuiltin(arena, g_VAR_object_index) == kObject_camera_arena_line) return 1;
  if (HasVariable(self, other, arena, "orchard") && Truthy(Get(arena, kSlot_orchard))) return 2;
  return 0;
}

}  // namespace

void osl_Object_world_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Step_0");
  trace.Line(1);
  int chosen = ChosenTrack(self, other);
  for (int i = 0; i < 3; ++i) SelfSet(self, kTracks[i].target, i == chosen ? kTrackVolume : 0);
  trace.Line(2);
  for (const Track& t : kTracks) {
    double v = SelfGet(self, t.volume);
    SelfSet(self, t.volume, v + (SelfGet(self, t.target) - v) * kEase);
  }
  trace.Line(3);
  for (const Track& t : kTracks)
    if (SelfGet(self, t.voice) == kNoone) return;
  double normal = SelfGet(self, kSlot_normal_music), forest = SelfGet(self, kSlot_forest_music),
         orchard = SelfGet(self, kSlot_orchard_music);
  if (Truthy(SelfGet(self, kSlot_music_on))) {
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {normal, SelfGet(self, kSlot_normal_music_vol), 0});
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {forest, SelfGet(self, kSlot_forest_music_vol), 0});
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {orchard, SelfGet(self, kSlot_orchard_music_vol), 0});
  } else {
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {normal, 0, 200});
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {forest, 0, 200});
    CallIfOffered(self, other, g_FUNC_audio_sound_gain, {orchard, 0, 0});
  }
}
