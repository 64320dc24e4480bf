// activation_builtins.h -- the game built-ins that deactivate and activate instances
// by object, by region or all at once, through the deferred activation list.
#pragma once

struct CInstance;

// Registers the family's activation rows, in their fixed order, with Function_AddRows.
void Activation_Register();

// Sets the flag at once and queues the instance for the room's lists.
void Activation_QueueDeactivate(CInstance* instance);
void Activation_QueueActivate(CInstance* instance);

// Direct form for compiled code: some live instance of the activation list
// is of the object or of a descendant of it.
bool QXOSL_instance_waiting_for_activation(int object);
