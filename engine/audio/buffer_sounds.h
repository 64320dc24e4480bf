// buffer_sounds.h -- sounds that scripts make from their own buffers: buffer
// sounds (a mixer buffer filled once from a stretch of a script buffer), play
// queues (buffers played one after the other on one voice, each finished
// buffer reported by the playback event) and recording from capture devices
// (samples handed over as buffers by the recording event).
#pragma once

#include <cstdint>

struct CNoise;

// Event subtypes of the two asynchronous events.
constexpr int kEventAudioRecording = 73;
constexpr int kEventAudioPlayback = 74;

// A buffer sound of the buffer's bytes from offset (length 0: to the used
// end) in format 1 (u8) or 4 (s16) at the rate (clamped to 1000..48000) with
// channels 0 mono, 1 stereo, 2 3-D: its id, or -1 after the message.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
// Stops the sound's voices at once and frees it: 1, else 0.
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels);
// Appends a buffer sound of the buffer to the queue's voice (made on the
// first call, not started): the voice's id, or -1.
int32_t Audio_QueueBufferSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queue);
// Unqueues and frees the buffers the mixer has finished on the voice's
// source; a queue voice raises the playback event for each.
void Audio_Unqueue_Processed_Buffers(CNoise* voice, int32_t queueId, bool shutdown);

// Releases every queue's voice before the voices go (a change of channel
// count, audio end): what is still queued is unqueued, freed and reported as
// a shutdown, and the queue stays usable.
void Audio_ReleaseQueueVoices();

// Capture devices: the count enumerates afresh; info and start see the list
// of the last count.
int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t index);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
// Stops every recorder (audio end).
void Audio_StopAllRecorders();

// The audio tick's part: recorders deliver what has gathered, queues release
// their finished buffers.
void Audio_TickBufferSounds();
