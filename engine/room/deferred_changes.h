// deferred_changes.h -- applying the three lists of deferred instance
// changes (object changes, depth changes, activations; kept with the running
// world, engine/object/instance_world.h) that scripts fill during an event
// pass: the step applies them between the passes, never inside one.
#pragma once

#include "engine/object/instance_world.h"

// Applies the three lists in order: activations, object changes, depths.
void UpdateActiveLists();
void ChangeInstanceTypes();
void ProcessActivateDeactveLists();
// Re-sorts the listed instances into the current room's active list by
// their new depth (after every instance of equal depth), then empties the list.
void ChangeInstanceDepths();
