// sound_functions.cpp -- InitSoundFunctions and the native functions of the
// sound family: each reads its arguments, checks the audio switches and calls
// one routine of the older sound system, the CD entry points or the audio
// engine.
#include "engine/audio/sound_functions.h"

#include "engine/audio/audio_groups.h"
#include "engine/audio/buffer_sounds.h"
#include "engine/audio/emitters.h"
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/sync_groups.h"
#include "engine/audio/track_position.h"
#include "engine/audio/voice_gain.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/launch_options.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/debug_overlay.h"

namespace {

// Each native gets the same signature, so its address can go in kRows. The instance pointers and
// the argument count are left unnamed, so a body works with result and args alone and cannot check
// how many arguments came. The highest index a body reads must therefore stay below the count in
// its row: F_SoundFade reads 0 to 2 and its row says 3.
#define SOUND_FN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

// Gates: audio_ built-ins stop with audio off, sound_ built-ins also while
// the audio engine is in use.
bool AudioOff() { return g_fNoAudio; }
// With g_fNoAudio false and g_UseNewAudio true this gate closes while AudioOff stays open, so a
// given call gets past it only when the older system is the one in use.
bool OlderOff() { return g_fNoAudio || g_UseNewAudio; }

// These three wrappers only shorten the argument reads. A read is still worth making when its
// value is dropped, because the getter reports an argument of the wrong kind.
int Int(RValue* args, int i) { return QXGetInt32(args, i); }
double Real(RValue* args, int i) { return QXGetReal(args, i); }
float Float(RValue* args, int i) { return QXGetFloat(args, i); }

// The older system's sound of argument 0 with its sample id; null after the
// non-fatal "Sound does not exist.".
CSound* OlderSound(RValue* args, int32_t* sampleId) {
  // On failure *sampleId is left as it was, so callers start it at -1 and must test the returned
  // pointer before they use the id.
  CSound* s = Sound_Data(Int(args, 0));
  if (!s) {
    Error_Show_Action("Sound does not exist.", false);
    return nullptr;
  }
  *sampleId = s->GetSoundId();
  return s;
}

// ---- Older sound system.

void PlayOlder(RValue* args, bool loop) {
  // The gate comes before the lookup, so while the older system is off even an unknown sound id
  // returns quietly, without the "Sound does not exist." message.
  if (OlderOff()) return;
  int32_t id = -1;
  CSound* s = OlderSound(args, &id);
  if (!s) return;
  SND_Play(s->fileName.c_str(), id, loop);
  // The volume stored in the record is applied again after each start. After sound_volume(3, 0.5),
  // a later sound_play(3) starts the sample and then sets it to 0.5. F_SoundVolume makes the same
  // call with the same last argument of 1.
  SND_Set_Volume(id, s->volume, 1);
}

SOUND_FN(F_SoundPlay) { PlayOlder(args, false); }
SOUND_FN(F_SoundLoop) { PlayOlder(args, true); }

SOUND_FN(F_SoundStop) {
  if (OlderOff()) return;
  int32_t id = -1;
  // The pointer declared in the condition limits the call to a sound that was found; for an
  // unknown one OlderSound has already shown the message.
  if (CSound* s = OlderSound(args, &id)) SND_Stop(s->fileName.c_str(), id);
}

SOUND_FN(F_SoundStopAll) {
  if (!OlderOff()) SND_StopAll();
}

SOUND_FN(F_SoundIsPlaying) {
  if (OlderOff()) return;
  // This row asks Sound_Data directly instead of going through OlderSound, so an unknown id
  // answers 0 and shows no error. The && keeps s from being dereferenced when it is null.
  CSound* s = Sound_Data(Int(args, 0));
  SetNumber(result, s && SND_IsPlaying(s->fileName.c_str(), s->GetSoundId()) ? 1 : 0);
}

SOUND_FN(F_SoundVolume) {
  if (OlderOff()) return;
  int32_t id = -1;
  CSound* s = OlderSound(args, &id);
  if (!s) return;
  // Storing the value first is what makes it last: PlayOlder reads s->volume at every start.
  // Without the store the change would reach the sample now but be lost at the next sound_play.
  s->volume = Real(args, 1);
  SND_Set_Volume(id, s->volume, 1);
}

SOUND_FN(F_SoundFade) {
  if (OlderOff()) return;
  int32_t id = -1;
  // Unlike F_SoundVolume, this does not write s->volume. A sound faded to 0 therefore goes back to
  // its stored volume when sound_play or sound_loop starts it again.
  if (OlderSound(args, &id)) SND_Set_Volume(id, Real(args, 1), Int(args, 2));
}

// Reads the arguments from first on by their kinds ('i' int, 'r' real,
// 't' text) for a routine that has nothing to do with them on this
// platform: a wrong kind still raises the getter's error.
void ReadArguments(RValue* args, int first, const char* kinds) {
  // The kinds string sets both the number of reads and their types. "rrriir" with first = 1 reads
  // reals at 1, 2 and 3, ints at 4 and 5 and a real at 6. Its length plus first must equal the
  // count in the row, here 6 + 1 = 7 for sound_3d_set_sound_cone.
  for (int i = 0; kinds[i] != '\0'; ++i) {
    const int at = first + i;
    // Any letter other than 'i' and 'r' is taken as text, so a mistyped kind would make the getter
    // ask for a string.
    if (kinds[i] == 'i')
      Int(args, at);
    else if (kinds[i] == 'r')
      Real(args, at);
    else
      QXGetString(args, at);
  }
}

// Rows whose routine has nothing to do on this platform: the gate, the
// sound lookup and the reading of the arguments after the sound.
template <const char* Kinds>
SOUND_FN(F_SoundLookupOnly) {
  // The sound in argument 0 must exist before the rest is read: for an unknown id the message
  // appears and the later arguments go unchecked. Reading starts at 1 because OlderSound has
  // already used argument 0.
  if (OlderOff()) return;
  int32_t id = -1;
  if (OlderSound(args, &id)) ReadArguments(args, 1, Kinds);
}
// The three 3-D rows that look the sound up under either sound system.
template <const char* Kinds>
SOUND_FN(F_Sound3DLookup) {
  // AudioOff is the weaker gate. With the audio engine in use, an unknown id given to
  // sound_3d_set_sound_cone still shows "Sound does not exist.", while
  // sound_3d_set_sound_position, which goes through F_SoundLookupOnly, returns silently.
  if (AudioOff()) return;
  int32_t id = -1;
  if (OlderSound(args, &id)) ReadArguments(args, 1, Kinds);
}

// Rows without a sound whose routine does nothing: the gate and the reading.
template <const char* Kinds>
SOUND_FN(F_SoundGatedNothing) {
  // There is no sound argument here, so the kinds string covers the arguments from 0 on and its
  // length equals the count in the row.
  if (!OlderOff()) ReadArguments(args, 0, Kinds);
}

// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can. For the lookup templates the string leaves out the sound, so it is one
// shorter than the count in the row; for F_SoundGatedNothing the two are equal.
constexpr char kReal[] = "r", kText[] = "t", kInt[] = "i", kTwoInts[] = "ii";
// kChorus serves both sound_effect_chorus and sound_effect_flanger, so a change to it alters the
// argument check of both rows.
constexpr char kChorus[] = "rrrriri", kCompressor[] = "rrrrrr", kEcho[] = "rrrri", kEqualizer[] = "rrr",
               kReverb[] = "rrrr", kThreeReals[] = "rrr", kTwoReals[] = "rr", kCone[] = "rrriir";

SOUND_FN(F_SoundGlobalVolume) {
  if (!OlderOff()) SND_Set_Global_Volume(Float(args, 0));
}

// ---- CD audio and the media command.

SOUND_FN(F_CDInit) { CD_Init(); }
// The CD and media rows have no gate: they answer the same way whether or not audio is switched
// off.
SOUND_FN(F_CDPresent) { SetNumber(result, CD_Present() ? 1 : 0); }
// Several rows share this native, from cd_number to cd_track_position, so they all return whatever
// CD_Query gives. A row that needs an answer of its own needs a native of its own.
SOUND_FN(F_CDQuery) { SetNumber(result, CD_Query()); }
SOUND_FN(F_CDTrackLength) {
  // The track number is read only so that a wrong kind is reported; the answer does not depend on
  // it.
  Int(args, 0);
  SetNumber(result, CD_Query());
}
// The track range is read; the drive has nothing to play.
SOUND_FN(F_CDPlay) {
  Int(args, 0);
  Int(args, 1);
}
SOUND_FN(F_CDSetPosition) { Int(args, 0); }
// Nothing is written to result, so it keeps the value it had on entry.
SOUND_FN(F_CDNothing) {}
// The command text is not read at all, so unlike in F_CDSetPosition an argument of any kind passes
// without an error.
SOUND_FN(F_MCICommand) { QXCreateString(&result, ""); }

// ---- Audio engine.

#define AUDIO_GATE \
  if (AudioOff()) return

// AUDIO_GATE expands to an if with a bare return whose semicolon comes from the place of use, so
// it fits only functions returning void. It stands first in a body: with audio off no argument is
// read, no wrong kind is reported and result keeps its value from entry. A read placed above it
// would raise errors even with audio off.
SOUND_FN(F_AudioSetListenerPosition) {
  AUDIO_GATE;
  // The rows without a listener argument act on listener 0. The natives ending in N take the
  // listener as argument 0, which moves their coordinates up by one.
  Audio_SetListenerPosition(0, Real(args, 0), Real(args, 1), Real(args, 2));
}
SOUND_FN(F_AudioSetListenerVelocity) {
  AUDIO_GATE;
  Audio_SetListenerVelocity(0, Real(args, 0), Real(args, 1), Real(args, 2));
}
SOUND_FN(F_AudioSetListenerOrientation) {
  AUDIO_GATE;
  Audio_SetListenerOrientation(0, Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                               Real(args, 5));
}
SOUND_FN(F_AudioSetEmitterPosition) {
  AUDIO_GATE;
  Audio_SetEmitterPosition(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
SOUND_FN(F_AudioSetEmitterVelocity) {
  AUDIO_GATE;
  Audio_SetEmitterVelocity(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
SOUND_FN(F_AudioSystem) {
  AUDIO_GATE;
  SetNumber(result, Audio_Model());
}
SOUND_FN(F_AudioCreateEmitter) {
  AUDIO_GATE;
  SetNumber(result, Audio_CreateEmitter());
}
SOUND_FN(F_AudioReleaseEmitter) {
  AUDIO_GATE;
  Audio_ReleaseEmitter(Int(args, 0));
}
SOUND_FN(F_AudioPlaySound) {
  AUDIO_GATE;
  // C++ leaves the order in which call arguments are evaluated open. Reading into locals first
  // fixes the order of the getters, so with several wrong arguments the first one in script order
  // is reported first.
  const int sound = Int(args, 0);
  const double priority = Real(args, 1);
  const int loop = Int(args, 2);
  // The loop argument is reduced to 1 or 0: 1 and 5 both give 1, while 0 and -1 give 0.
  SetNumber(result, Audio_PlaySound(sound, priority, loop > 0 ? 1 : 0));
}
SOUND_FN(F_AudioPlaySoundOn) {
  AUDIO_GATE;
  // The emitter comes before the sound here, so the sound is argument 1 and not 0 as in
  // F_AudioPlaySound. The declarators of one declaration are evaluated left to right, which keeps
  // the reads in script order.
  const int emitter = Int(args, 0), sound = Int(args, 1), loop = Int(args, 2);
  SetNumber(result, Audio_PlaySoundOn(emitter, sound, loop > 0 ? 1 : 0, Real(args, 3)));
}
SOUND_FN(F_AudioPlaySoundAt) {
  AUDIO_GATE;
  const int sound = Int(args, 0);
  // The loop flag sits between the reals, at 7, with the last real at 8. It is read ahead of
  // arguments 1 to 6, so if both 1 and 7 have the wrong kind, the one at 7 is reported first. The
  // order among the reals inside the call is left to the compiler.
  const int loop = Int(args, 7);
  SetNumber(result, Audio_PlaySoundAt(sound, Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                      Real(args, 5), Real(args, 6), loop > 0 ? 1 : 0, Real(args, 8)));
}
SOUND_FN(F_Audio_SetFalloff) {
  AUDIO_GATE;
  Audio_FalloffSet(Int(args, 0));
}

template <void (*Routine)(int32_t)>
SOUND_FN(F_AudioById) {
  // The routine is a template argument, so every instantiation is a separate function with the
  // plain native signature that kRows needs. The routine's type must match exactly: one that
  // returns a value cannot be bound here and needs F_AudioFlag or its own wrapper. Nothing is
  // stored in result.
  AUDIO_GATE;
  Routine(Int(args, 0));
}
template <void (*Routine)()>
SOUND_FN(F_AudioNoArgs) {
  AUDIO_GATE;
  // This binds only routines without parameters. Audio_StopAll takes an argument, which is why it
  // has a wrapper of its own.
  Routine();
}
template <bool (*Routine)(int32_t)>
SOUND_FN(F_AudioFlag) {
  AUDIO_GATE;
  // For routines that return bool; the answer reaches the script as the number 1 or 0.
  SetNumber(result, Routine(Int(args, 0)) ? 1 : 0);
}

SOUND_FN(F_AudioSetMasterGain) {
  AUDIO_GATE;
  // Sets the gain of listener 0, as the older listener rows do; F_AudioSetMasterGainN takes the
  // listener as an argument.
  Audio_SetMasterGain(0, Real(args, 0));
}
SOUND_FN(F_AudioGetType) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetSoundType(Int(args, 0)));
}
SOUND_FN(F_AudioSetEmitterGain) {
  AUDIO_GATE;
  Audio_SetEmitterGain(Int(args, 0), Real(args, 1));
}
SOUND_FN(F_AudioSetEmitterPitch) {
  AUDIO_GATE;
  Audio_SetEmitterPitch(Int(args, 0), Real(args, 1));
}
SOUND_FN(F_AudioSetEmitterFalloff) {
  AUDIO_GATE;
  Audio_SetEmitterFalloff(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
SOUND_FN(F_AudioSetNumChannels) {
  AUDIO_GATE;
  Audio_SetNumChannels(Int(args, 0));
}

// The music rows of the audio engine are gone: a line on the debug console.
template <const char* kMessage>
SOUND_FN(F_AudioMusicDeprecated) {
  AUDIO_GATE;
  // The script's arguments are not read, and result stays as it was. The message is a template
  // argument, so it has to be one of the named arrays below and cannot be a literal.
  dbg_csol->Output(kMessage);
}
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";
SOUND_FN(F_AudioMusicIsPlaying) {
  AUDIO_GATE;
  dbg_csol->Output("audio_music_is_playing :: deprecated function\n");
  // Unlike the other music rows this one is a question, so it also stores an answer: 0, not
  // playing.
  SetNumber(result, 0);
}

SOUND_FN(F_AudioSoundGain) {
  AUDIO_GATE;
  // The id and the gain are read into locals, so only one read is left inside the call and the
  // three getters run in script order.
  const int id = Int(args, 0);
  const float gain = Float(args, 1);
  Audio_SoundGain(id, gain, Int(args, 2));
}
SOUND_FN(F_AudioSoundPitch) {
  AUDIO_GATE;
  const int id = Int(args, 0);
  Audio_SoundPitch(id, Float(args, 1));
}
SOUND_FN(F_AudioStopAll) {
  AUDIO_GATE;
  // The flag is fixed here, so a script cannot choose it.
  Audio_StopAll(false);
}
SOUND_FN(F_AudioSoundLength) {
  AUDIO_GATE;
  SetNumber(result, Audio_SoundLength(Int(args, 0)));
}
SOUND_FN(F_AudioGetEmitterGain) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetEmitterGain(Int(args, 0)));
}
SOUND_FN(F_AudioGetEmitterPitch) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetEmitterPitch(Int(args, 0)));
}
template <int kAxis>
SOUND_FN(F_AudioGetEmitterPosition) {
  AUDIO_GATE;
  // The array starts at zero, so if the routine leaves it unwritten the row answers 0 and not an
  // indeterminate value.
  float v[3] = {};
  Audio_GetEmitterPosition(Int(args, 0), v);
  // One call fetches all three components and the row picks one: audio_emitter_get_y is kAxis 1
  // and returns v[1]. kAxis must stay within 0 to 2, the bounds of v.
  SetNumber(result, v[kAxis]);
}
template <int kAxis>
SOUND_FN(F_AudioGetEmitterVelocity) {
  AUDIO_GATE;
  // Zeroed for the same reason as in the position rows, which this native mirrors for the
  // velocity.
  float v[3] = {};
  Audio_GetEmitterVelocity(Int(args, 0), v);
  SetNumber(result, v[kAxis]);
}
SOUND_FN(F_AudioSetListenerPositionN) {
  AUDIO_GATE;
  Audio_SetListenerPosition(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
SOUND_FN(F_AudioSetListenerVelocityN) {
  AUDIO_GATE;
  Audio_SetListenerVelocity(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
SOUND_FN(F_AudioSetListenerOrientationN) {
  AUDIO_GATE;
  // With the listener at 0 the six reals sit at 1 to 6, which gives the count of 7 in the row;
  // audio_listener_orientation has them at 0 to 5.
  Audio_SetListenerOrientation(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                               Real(args, 5), Real(args, 6));
}
SOUND_FN(F_AudioGetListenerData) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetListenerData(Int(args, 0)));
}
SOUND_FN(F_AudioSetMasterGainN) {
  AUDIO_GATE;
  Audio_SetMasterGain(Int(args, 0), Real(args, 1));
}
SOUND_FN(F_AudioGetMasterGainN) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetMasterGain(Int(args, 0)));
}
SOUND_FN(F_AudioGetSoundGain) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetSoundGain(Int(args, 0)));
}
SOUND_FN(F_AudioGetSoundPitch) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetSoundPitch(Int(args, 0)));
}
SOUND_FN(F_AudioGetName) {
  AUDIO_GATE;
  // Only assets have names. An id such as 100002 lies in the buffer sound space, so the script
  // gets "<undefined>" for it and not an error.
  QXCreateString(&result, Audio_GetName(Int(args, 0)));
}
SOUND_FN(F_AudioSetTrackPos) {
  AUDIO_GATE;
  // The id is read before the position, so a wrong id is reported first.
  const int id = Int(args, 0);
  Audio_SetTrackPos(id, Float(args, 1));
}
SOUND_FN(F_AudioGetTrackPos) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetTrackPos(Int(args, 0)));
}

// ---- Audio groups.

SOUND_FN(F_Audio_LoadGroup) {
  AUDIO_GATE;
  // Here result is the routine's bool as 1 or 0; F_Audio_GroupLoadProgress below passes its number
  // on unchanged.
  SetNumber(result, g_AudioGroups.LoadGroup(Int(args, 0)) ? 1 : 0);
}
SOUND_FN(F_Audio_UnloadGroup) {
  AUDIO_GATE;
  SetNumber(result, g_AudioGroups.UnloadGroup(Int(args, 0)) ? 1 : 0);
}
SOUND_FN(F_Audio_GroupIsLoaded) {
  AUDIO_GATE;
  SetNumber(result, g_AudioGroups.IsGroupLoaded(Int(args, 0)) ? 1 : 0);
}
SOUND_FN(F_Audio_GroupLoadProgress) {
  AUDIO_GATE;
  SetNumber(result, g_AudioGroups.GetLoadProgress(Int(args, 0)));
}
SOUND_FN(F_Audio_GroupName) {
  AUDIO_GATE;
  const char* name = g_AudioGroups.GetGroupName(Int(args, 0));
  // GetGroupName can give null, so an empty string takes its place and QXCreateString is not
  // handed a null pointer.
  QXCreateString(&result, name ? name : "");
}
SOUND_FN(F_Audio_GroupSetGain) {
  AUDIO_GATE;
  const int group = Int(args, 0);
  const float gain = Float(args, 1);
  // The same pattern as F_AudioSoundGain: two reads into locals and the last one inside the call,
  // so the getters run in script order.
  Audio_SetGainGroup(group, gain, Int(args, 2));
}

// ---- Buffer sounds, play queues, recording.

SOUND_FN(F_Audio_CreateBufferSound) {
  AUDIO_GATE;
  // All six reads stand inside the call, so if several arguments have the wrong kind, which one is
  // reported first is up to the compiler. The values themselves still reach their own parameters.
  SetNumber(result, Audio_CreateBufferSound(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4),
                                            Int(args, 5)));
}
SOUND_FN(F_Audio_FreeBufferSound) {
  AUDIO_GATE;
  SetNumber(result, Audio_FreeBufferSound(Int(args, 0)));
}
SOUND_FN(F_Audio_CreatePlayQueue) {
  AUDIO_GATE;
  SetNumber(result, Audio_CreatePlayQueue(Int(args, 0), Int(args, 1), Int(args, 2)));
}
SOUND_FN(F_Audio_FreePlayQueue) {
  AUDIO_GATE;
  SetNumber(result, Audio_FreePlayQueue(Int(args, 0)));
}
SOUND_FN(F_Audio_QueueSound) {
  AUDIO_GATE;
  SetNumber(result, Audio_QueueBufferSound(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)));
}
SOUND_FN(F_Audio_StartRecording) {
  AUDIO_GATE;
  SetNumber(result, Audio_StartRecording(Int(args, 0)));
}
SOUND_FN(F_Audio_StopRecording) { SetNumber(result, Audio_StopRecording(Int(args, 0))); }
SOUND_FN(F_Audio_GetRecorderCount) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetRecorderCount());
}
SOUND_FN(F_Audio_GetRecorderInfo) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetRecorderInfo(Int(args, 0)));
}

// ---- Listener masks.

SOUND_FN(F_AudioSoundGetListenerMask) {
  AUDIO_GATE;
  SetNumber(result, Audio_SoundGetListenerMask(Int(args, 0)));
}
SOUND_FN(F_AudioSoundSetListenerMask) {
  AUDIO_GATE;
  const int id = Int(args, 0);
  // Script integers are signed and the mask is unsigned. The cast keeps the bit pattern, so -1
  // becomes 4294967295, a mask with all 32 bits set. The emitter and global mask setters below
  // convert in the same way.
  Audio_SoundSetListenerMask(id, static_cast<uint32_t>(Int(args, 1)));
}
SOUND_FN(F_AudioEmitterGetListenerMask) {
  AUDIO_GATE;
  SetNumber(result, Audio_EmitterGetListenerMask(Int(args, 0)));
}
SOUND_FN(F_AudioEmitterSetListenerMask) {
  AUDIO_GATE;
  const int id = Int(args, 0);
  Audio_EmitterSetListenerMask(id, static_cast<uint32_t>(Int(args, 1)));
}
SOUND_FN(F_AudioGetListenerMask) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetListenerMask());
}
SOUND_FN(F_AudioSetListenerMask) {
  AUDIO_GATE;
  Audio_SetListenerMask(static_cast<uint32_t>(Int(args, 0)));
}
SOUND_FN(F_AudioGetListenerInfo) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetListenerInfo(Int(args, 0)));
}
SOUND_FN(F_AudioGetListenerCount) {
  AUDIO_GATE;
  SetNumber(result, Audio_GetListenerCount());
}

// ---- Sync groups, streams and the debug views.

SOUND_FN(F_AudioCreateSyncGroup) {
  AUDIO_GATE;
  // Any value above 0 counts as true; 0 and negative values give false.
  SetNumber(result, Audio_CreateSyncGroup(Int(args, 0) > 0));
}
template <void (*Routine)(int32_t)>
SOUND_FN(F_AudioSyncGroupCommand) {
  AUDIO_GATE;
  // The same binding as F_AudioById, except that 0 is stored in result afterwards. The 0 says
  // nothing about whether the routine succeeded.
  Routine(Int(args, 0));
  SetNumber(result, 0);
}
SOUND_FN(F_AudioPlayInSyncGroup) {
  AUDIO_GATE;
  const int group = Int(args, 0);
  SetNumber(result, Audio_PlayInSyncGroup(group, Int(args, 1)));
}
SOUND_FN(F_AudioSyncGroupGetTrackPos) {
  AUDIO_GATE;
  SetNumber(result, Audio_SyncGroupGetTrackPos(Int(args, 0)));
}
SOUND_FN(F_AudioSyncGroupDebug) {
  AUDIO_GATE;
  const int group = Int(args, 0);
  // The flags are assigned and not combined, so this replaces any view that was on. Group -1 turns
  // the overlay off, while any other number, 0 included, turns the sync view on.
  GraphicsPerf::ms_DisplayFlags = group != -1 ? kPerfAudioSyncDebug : 0;
  // The group is passed on for -1 as well, so the routine also learns that no group is selected.
  Audio_SyncGroupDebug(group);
  SetNumber(result, 0);
}
SOUND_FN(F_AudioSyncGroupIsPlaying) {
  AUDIO_GATE;
  SetNumber(result, Audio_SyncGroupIsPlaying(Int(args, 0)) ? 1 : 0);
}
SOUND_FN(F_AudioCreateStream) {
  AUDIO_GATE;
  // A stream that was opened gets an id from 300000 up, and -1 means that the file was not found.
  // A script has to test for -1 before it plays the result.
  SetNumber(result, Audio_CreateStream(QXGetString(args, 0)));
}
SOUND_FN(F_AudioDestroyStream) {
  AUDIO_GATE;
  // The record is only marked here. Audio_FreeDestroyedStreams frees it in a later tick, once
  // nothing plays it, so the record can outlive this call.
  SetNumber(result, Audio_DestroyStream(Int(args, 0)));
}
SOUND_FN(F_AudioDebug) {
  AUDIO_GATE;
  // This writes the same variable as F_AudioSyncGroupDebug, so the last call wins: audio_debug(1)
  // after audio_sync_group_debug(2) leaves only kPerfAudioDebug set, and audio_debug(0) also
  // switches the sync view off.
  GraphicsPerf::ms_DisplayFlags = Int(args, 0) > 0 ? kPerfAudioDebug : 0;
  SetNumber(result, 0);
}

// clang-format off
const FunctionRow kRows[] = {
    {"sound_play", F_SoundPlay, 1, false},
    {"sound_loop", F_SoundLoop, 1, false},
    {"sound_stop", F_SoundStop, 1, false},
    {"sound_stop_all", F_SoundStopAll, 0, false},
    {"sound_isplaying", F_SoundIsPlaying, 1, false},
    {"sound_volume", F_SoundVolume, 2, false},
    {"sound_fade", F_SoundFade, 3, false},
    {"sound_pan", F_SoundLookupOnly<kReal>, 2, false},
    {"sound_background_tempo", F_SoundGatedNothing<kReal>, 1, false},
    {"sound_global_volume", F_SoundGlobalVolume, 1, false},
    {"sound_set_search_directory", F_SoundGatedNothing<kText>, 1, false},
    {"sound_effect_set", F_SoundLookupOnly<kInt>, 2, true},
    {"sound_effect_chorus", F_SoundLookupOnly<kChorus>, 8, true},
    {"sound_effect_compressor", F_SoundLookupOnly<kCompressor>, 7, true},
    {"sound_effect_echo", F_SoundLookupOnly<kEcho>, 6, true},
    {"sound_effect_flanger", F_SoundLookupOnly<kChorus>, 8, true},
    {"sound_effect_gargle", F_SoundLookupOnly<kTwoInts>, 3, true},
    {"sound_effect_equalizer", F_SoundLookupOnly<kEqualizer>, 4, true},
    {"sound_effect_reverb", F_SoundLookupOnly<kReverb>, 5, true},
    {"sound_3d_set_sound_position", F_SoundLookupOnly<kThreeReals>, 4, true},
    {"sound_3d_set_sound_velocity", F_Sound3DLookup<kThreeReals>, 4, true},
    {"sound_3d_set_sound_distance", F_Sound3DLookup<kTwoReals>, 3, true},
    {"sound_3d_set_sound_cone", F_Sound3DLookup<kCone>, 7, true},
    {"cd_init", F_CDInit, 0, true},
    {"cd_present", F_CDPresent, 0, true},
    {"cd_number", F_CDQuery, 0, true},
    {"cd_playing", F_CDQuery, 0, true},
    {"cd_paused", F_CDQuery, 0, true},
    {"cd_track", F_CDQuery, 0, true},
    {"cd_length", F_CDQuery, 0, true},
    {"cd_track_length", F_CDTrackLength, 1, true},
    {"cd_position", F_CDQuery, 0, true},
    {"cd_track_position", F_CDQuery, 0, true},
    {"cd_play", F_CDPlay, 2, true},
    {"cd_stop", F_CDNothing, 0, true},
    {"cd_pause", F_CDNothing, 0, true},
    {"cd_resume", F_CDNothing, 0, true},
    {"cd_set_position", F_CDSetPosition, 1, true},
    {"cd_set_track_position", F_CDSetPosition, 1, true},
    {"cd_open_door", F_CDNothing, 0, true},
    {"cd_close_door", F_CDNothing, 0, true},
    {"MCI_command", F_MCICommand, 1, true},
    {"audio_listener_position", F_AudioSetListenerPosition, 3, true},
    {"audio_listener_velocity", F_AudioSetListenerVelocity, 3, true},
    {"audio_listener_orientation", F_AudioSetListenerOrientation, 6, true},
    {"audio_emitter_position", F_AudioSetEmitterPosition, 4, true},
    {"audio_emitter_velocity", F_AudioSetEmitterVelocity, 4, true},
    {"audio_system", F_AudioSystem, 0, true},
    {"audio_emitter_create", F_AudioCreateEmitter, 0, true},
    {"audio_emitter_free", F_AudioReleaseEmitter, 1, true},
    {"audio_play_sound", F_AudioPlaySound, 3, true},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4, true},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9, true},
    {"audio_falloff_set_model", F_Audio_SetFalloff, 1, true},
    {"audio_stop_sound", F_AudioById<Audio_StopSound>, 1, true},
    {"audio_pause_sound", F_AudioById<Audio_PauseSound>, 1, true},
    {"audio_resume_sound", F_AudioById<Audio_ResumeSound>, 1, true},
    {"audio_pause_all", F_AudioNoArgs<Audio_PauseAll>, 0, true},
    {"audio_resume_all", F_AudioNoArgs<Audio_ResumeAll>, 0, true},
    {"audio_is_playing", F_AudioFlag<Audio_SoundIsPlaying>, 1, true},
    {"audio_is_paused", F_AudioFlag<Audio_SoundIsPaused>, 1, true},
    {"audio_exists", F_AudioFlag<Audio_Exists>, 1, true},
    {"audio_master_gain", F_AudioSetMasterGain, 1, true},
    {"audio_emitter_exists", F_AudioFlag<Audio_EmitterExists>, 1, true},
    {"audio_get_type", F_AudioGetType, 1, true},
    {"audio_emitter_gain", F_AudioSetEmitterGain, 2, true},
    {"audio_emitter_pitch", F_AudioSetEmitterPitch, 2, true},
    {"audio_emitter_falloff", F_AudioSetEmitterFalloff, 4, true},
    {"audio_channel_num", F_AudioSetNumChannels, 1, true},
    {"audio_play_music", F_AudioMusicDeprecated<kPlayMusic>, 2, false},
    {"audio_stop_music", F_AudioMusicDeprecated<kStopMusic>, 0, true},
    {"audio_pause_music", F_AudioMusicDeprecated<kPauseMusic>, 0, true},
    {"audio_resume_music", F_AudioMusicDeprecated<kResumeMusic>, 0, true},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0, true},
    {"audio_music_gain", F_AudioMusicDeprecated<kMusicGain>, 2, true},
    {"audio_sound_gain", F_AudioSoundGain, 3, true},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, true},
    {"audio_stop_all", F_AudioStopAll, 0, true},
    {"audio_sound_length", F_AudioSoundLength, 1, true},
    {"audio_emitter_get_gain", F_AudioGetEmitterGain, 1, true},
    {"audio_emitter_get_pitch", F_AudioGetEmitterPitch, 1, true},
    {"audio_emitter_get_x", F_AudioGetEmitterPosition<0>, 1, true},
    {"audio_emitter_get_y", F_AudioGetEmitterPosition<1>, 1, true},
    {"audio_emitter_get_z", F_AudioGetEmitterPosition<2>, 1, true},
    {"audio_emitter_get_vx", F_AudioGetEmitterVelocity<0>, 1, true},
    {"audio_emitter_get_vy", F_AudioGetEmitterVelocity<1>, 1, true},
    {"audio_emitter_get_vz", F_AudioGetEmitterVelocity<2>, 1, true},
    {"audio_listener_set_position", F_AudioSetListenerPositionN, 4, true},
    {"audio_listener_set_velocity", F_AudioSetListenerVelocityN, 4, true},
    {"audio_listener_set_orientation", F_AudioSetListenerOrientationN, 7, true},
    {"audio_listener_get_data", F_AudioGetListenerData, 1, true},
    {"audio_set_master_gain", F_AudioSetMasterGainN, 2, true},
    {"audio_get_master_gain", F_AudioGetMasterGainN, 1, true},
    {"audio_sound_get_gain", F_AudioGetSoundGain, 1, true},
    {"audio_sound_get_pitch", F_AudioGetSoundPitch, 1, true},
    {"audio_get_name", F_AudioGetName, 1, true},
    {"audio_sound_set_track_position", F_AudioSetTrackPos, 2, true},
    {"audio_sound_get_track_position", F_AudioGetTrackPos, 1, true},
    {"audio_group_load", F_Audio_LoadGroup, 1, false},
    {"audio_group_unload", F_Audio_UnloadGroup, 1, false},
    {"audio_group_is_loaded", F_Audio_GroupIsLoaded, 1, false},
    {"audio_group_load_progress", F_Audio_GroupLoadProgress, 1, false},
    {"audio_group_name", F_Audio_GroupName, 1, false},
    {"audio_group_stop_all", F_AudioById<Audio_StopAllGroup>, 1, false},
    {"audio_group_set_gain", F_Audio_GroupSetGain, 3, false},
    {"audio_create_buffer_sound", F_Audio_CreateBufferSound, 6, false},
    {"audio_free_buffer_sound", F_Audio_FreeBufferSound, 1, false},
    {"audio_create_play_queue", F_Audio_CreatePlayQueue, 3, false},
    {"audio_free_play_queue", F_Audio_FreePlayQueue, 1, false},
    {"audio_queue_sound", F_Audio_QueueSound, 4, false},
    {"audio_start_recording", F_Audio_StartRecording, 1, false},
    {"audio_stop_recording", F_Audio_StopRecording, 1, false},
    {"audio_get_recorder_count", F_Audio_GetRecorderCount, 0, false},
    {"audio_get_recorder_info", F_Audio_GetRecorderInfo, 1, false},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1, true},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2, true},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1, true},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2, true},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0, true},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1, true},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1, true},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0, true},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1, false},
    {"audio_destroy_sync_group", F_AudioSyncGroupCommand<Audio_DestroySyncGroup>, 1, false},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4, false},
    {"audio_start_sync_group", F_AudioSyncGroupCommand<Audio_StartSyncGroup>, 1, false},
    {"audio_pause_sync_group", F_AudioSyncGroupCommand<Audio_PauseSyncGroup>, 1, false},
    {"audio_resume_sync_group", F_AudioSyncGroupCommand<Audio_ResumeSyncGroup>, 1, false},
    {"audio_stop_sync_group", F_AudioSyncGroupCommand<Audio_StopSyncGroup>, 1, false},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1, false},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1, false},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1, false},
    {"audio_create_stream", F_AudioCreateStream, 1, false},
    {"audio_destroy_stream", F_AudioDestroyStream, 1, false},
    {"audio_debug", F_AudioDebug, 1, false},
};
// clang-format on

}  // namespace

// The natives sit in an unnamed namespace, so kRows is their only way out of this file, and none
// can be called by name before this has run. A new built-in needs a native and a row whose count
// covers every index the native reads. Some natives serve several rows, so check the table before
// changing one.
void InitSoundFunctions() {
  Function_AddRows(kRows);
}
