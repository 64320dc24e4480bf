// voice_gain.cpp -- gains, fades, master gain, pitch, the falloff model and
// track positions of the audio engine's sounds and voices.
#include "engine/audio/voice_gain.h"

#include <cmath>

#include "engine/audio/al.h"
#include "engine/audio/emitters.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/sound_assets.h"
#include "engine/audio/voices.h"
#include "engine/core/console.h"
#include "engine/core/launch_options.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"

namespace {

// Sets and reads gain, pitch and position by id, which may name one playing voice or a sound. A
// voice change goes to its mixer source, while a sound change is stored in the sound and pushed to
// its playing voices. Timed gain changes are only set up here, as a step and a count of frames
// left; immediate ones cancel a fade in progress. Negative gains become 0, and most script-facing
// setters do nothing when the audio engine is off.
bool ScriptOff() { return g_fNoAudio || !g_UseNewAudio; }

// A voice whose stop is counting down is left out, so new settings do not disturb its ending.
bool Audible(const CNoise* v) { return v->active && v->stopCountdown == 0; }

float ClampPitch(double pitch) {
  // Written as a negated test so that NaN also ends up at the lowest pitch.
  if (!(pitch >= 0.0039)) return 0.0039f;
  return pitch > 256 ? 256.0f : static_cast<float>(pitch);
}

ALenum MixerModelOrReport(int32_t model) {
  if (model < 0 || model > 6) {
    dbg_csol->Output("Audio falloff is an unknown model\n");
    return -1;
  }
  // Models 1 to 6 follow the order of OpenAL's constants, so 3 becomes AL_LINEAR_DISTANCE.
  return model == 0 ? AL_NONE : AL_INVERSE_DISTANCE + (model - 1);
}

}  // namespace

// While this is null, fades are timed at 30 frames a second unless g_isVireo is set.
int (*g_pAudioRoomSpeed)() = nullptr;

// Turns a duration into whole frames. At 60 frames a second a frame is 1000 / 60 = 16 ms in
// integers, so 1000 ms gives 62 steps; at 30 it is 33 ms and 30 steps.
int32_t Audio_FadeSteps(double milliseconds) {
  int32_t rate = 30;
  if (g_isVireo) {
    rate = static_cast<int32_t>(g_GameTimer.GetFPS());
  } else if (g_pAudioRoomSpeed) {
    rate = g_pAudioRoomSpeed();
  }
  // A rate below one frame a second would divide by zero: the default then.
  if (rate < 1) rate = 30;
  int32_t frameTime = 1000 / rate;
  // Rates above 1000 would make the frame time 0 and the next line divide by it.
  if (frameTime < 1) frameTime = 1;
  double steps = std::trunc(milliseconds / frameTime);
  // Negative, NaN and very short times give one step, so callers can divide by the result.
  if (!(steps >= 1)) return 1;
  return steps > 2147483647.0 ? 2147483647 : static_cast<int32_t>(steps);
}

void setGainForNoiseImmediate(CNoise* voice) {
  if (voice && Audible(voice) && voice->sourceIndex >= 0) alSourcef(Audio_SourceOf(voice), AL_GAIN, Audio_EffectiveGain(voice));
}

void setGainForSoundImmediate(int32_t soundId) {
  for (CNoise* v : playingsounds) {
    if (v->soundId == soundId) setGainForNoiseImmediate(v);
  }
}

void Audio_SetGainForNoise(CNoise* voice, double gain, double milliseconds) {
  if (g_fNoAudio || !voice) return;
  float target = static_cast<float>(gain > 0 ? gain : 0);
  // From gain 1 to 0 in 30 steps the step is -1/30. The gain itself is not touched here, so a new
  // fade starts from wherever the last one had got to.
  if (milliseconds != 0) {
    int32_t steps = Audio_FadeSteps(milliseconds);
    voice->gainStep = (target - voice->gain) / static_cast<float>(steps);
    // A fade in progress is cancelled even if the gain happens to equal the target now; it would
    // otherwise carry on past it.
    voice->fadeStepsLeft = steps;
  } else if (target != voice->gain || voice->fadeStepsLeft > 0) {
    voice->gain = target;
    voice->fadeStepsLeft = 0;
    setGainForNoiseImmediate(voice);
  }
}

void Audio_SoundGain(int32_t id, double gain, double milliseconds) {
  if (ScriptOff()) return;
  if (Audio_IsVoiceId(id)) {
    Audio_SetGainForNoise(Audio_GetNoiseFromID(id), gain, milliseconds);
    return;
  }
  cAudio_Sound* sound = Audio_GetSound(id);
  if (!sound) return;
  float target = static_cast<float>(gain > 0 ? gain : 0);
  if (milliseconds != 0) {
    int32_t steps = Audio_FadeSteps(milliseconds);
    sound->fadeStep = (target - sound->volume) / static_cast<float>(steps);
    sound->fadeStepsLeft = steps;
  } else if (target != sound->volume || sound->fadeStepsLeft > 0) {
    sound->volume = target;
    sound->fadeStepsLeft = 0;
    // Playing voices keep their own gain; their sources are given the effective gain again.
    setGainForSoundImmediate(id);
  }
}

// An item's index is its sound id, and empty slots are skipped.
void Audio_SetGainGroup(int32_t group, double gain, double milliseconds) {
  for (int i = 0; i < g_AudioItems.Number(); ++i) {
    if (g_AudioItems.items[i] && g_AudioItems.items[i]->audioGroup == group) {
      Audio_SoundGain(static_cast<int32_t>(i), gain, milliseconds);
    }
  }
}

float Audio_GetSoundGain(int32_t id) {
  if (!g_UseNewAudio) return 0;
  if (Audio_IsVoiceId(id)) {
    CNoise* v = Audio_GetNoiseFromID(id);
    // During a fade this is the gain stored so far, not the fade's target.
    return v ? v->gain : 0.0f;
  }
  cAudio_Sound* sound = Audio_GetSound(id);
  return sound ? sound->volume : 0.0f;
}

void Audio_SetMasterGain(int32_t listener, double gain) {
  // Listener 0 is the one supported; other numbers are ignored here and read as 0.
  if (listener != 0 || ScriptOff() || !g_pAudioListener) return;
  g_pAudioListener->SetGain(static_cast<float>(gain > 0 ? gain : 0));
}

float Audio_GetMasterGain(int32_t listener) {
  return listener == 0 && g_pAudioListener ? g_pAudioListener->GetGain() : 0.0f;
}

void Audio_SoundPitch(int32_t id, double pitch) {
  if (ScriptOff()) return;
  float p = ClampPitch(pitch);
  if (Audio_IsVoiceId(id)) {
    CNoise* v = Audio_GetNoiseFromID(id);
    if (!v) return;
    v->pitch = p;
    if (v->sourceIndex >= 0) alSourcef(Audio_SourceOf(v), AL_PITCH, p);
    return;
  }
  if (cAudio_Sound* sound = Audio_GetSound(id)) sound->pitch = p;
  for (CNoise* v : playingsounds) {
    // The emitter's pitch is multiplied in: sound pitch 2 on an emitter at 0.5 plays at 1.
    if (v->soundId == id && Audible(v)) alSourcef(Audio_SourceOf(v), AL_PITCH, p * (v->emitter ? v->emitter->pitch : 1.0f));
  }
}

float Audio_GetSoundPitch(int32_t id) {
  if (!g_UseNewAudio) return 1.0f;
  if (Audio_IsVoiceId(id)) {
    CNoise* v = Audio_GetNoiseFromID(id);
    return v ? v->pitch : 1.0f;
  }
  cAudio_Sound* sound = Audio_GetSound(id);
  return sound ? sound->pitch : 1.0f;
}

void Audio_FalloffSet(int32_t model) {
  if (g_fNoAudio) return;
  // Stored even when unknown: the mixer then keeps its previous model, and Audio_GetFallOffModel
  // answers -1.
  g_falloffmodel = model;
  if (model >= 0 && model <= 6) {
    alDistanceModel(model == 0 ? AL_NONE : AL_INVERSE_DISTANCE + (model - 1));
  } else {
    dbg_csol->Output("Attempting to set audio falloff to unknown model\n");
  }
}

// Answers the mixer's constant rather than the number that was set: after model 1 it gives
// AL_INVERSE_DISTANCE.
int32_t Audio_GetFallOffModel() { return MixerModelOrReport(g_falloffmodel); }

// A sound answers its start offset, a voice or queue the position of what is playing. Without a
// voice or its sound the answer is 0.
float Audio_GetTrackPos(int32_t id) {
  CNoise* voice = nullptr;
  if (Audio_IsVoiceId(id)) {
    voice = Audio_GetNoiseFromID(id);
  } else if (Audio_IsQueueId(id)) {
    voice = Audio_GetNoiseFromQueuedSoundID(id);
  } else {
    cAudio_Sound* sound = Audio_GetSound(id);
    return sound ? sound->startOffset : 0.0f;
  }
  cAudio_Sound* sound = voice ? Audio_GetSound(voice->soundId) : nullptr;
  if (!sound) return 0;
  ALuint source = Audio_SourceOf(voice);
  float position = 0;
  if (!sound->IsOgg()) {
    alGetSourcef(source, AL_SEC_OFFSET, &position);
  } else {
    if (voice->stopIssued) return 0;
    // The rate is a divisor below, so it is worked out first and checked again before use.
    if (sound->sampleRate < 1) g_OggAudio.CalcSoundInfo(sound);
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    checkAL("Audio_GetTrackPos");
    SOggChannel* c = g_OggAudio.GetOggChannel(voice->sourceIndex, -1);
    if (!c || sound->sampleRate <= 0) return 0;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // Samples are 16-bit, two bytes for each channel; an unknown channel count is taken as mono.
    const int framesPerBuffer = kOggBufferBytes / (2 * (sound->channels > 0 ? sound->channels : 1));
    position = static_cast<float>((c->buffersPlayed + processed) * framesPerBuffer + offset) /
                   static_cast<float>(sound->sampleRate) +
               c->seekSeconds;
  }
  if (sound->length > 0 && position > sound->length) {
    // With a length of 10 s, a position of 23 s reads as 3 for a looping voice and as 10 for one
    // that does not loop.
    position = voice->loop ? std::fmod(position, sound->length) : sound->length;
  }
  return position;
}
