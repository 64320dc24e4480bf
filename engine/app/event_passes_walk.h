// event_passes_walk.h -- the walk every event pass shares (EventWalk, kept
// with the objects so that other modules raising events walk the same way).
#pragma once

#include "engine/object/event_walk.h"
