// track_position.h -- moving a sound's start offset or a playing voice to a
// position in seconds.
#pragma once

#include <cstdint>

// id is a sound (its start offset for voices started later) or a voice (its
// source seeks); negative positions seek to 0; queues are refused.
void Audio_SetTrackPos(int32_t id, double seconds);
