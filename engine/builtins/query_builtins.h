// query_builtins.h -- the game built-ins that find, count, create, copy,
// destroy and change instances.
#pragma once

struct CInstance;

// Registers the family's instance rows, in their fixed order, with Function_AddRows.
void QueryBuiltins_Register();

// Destroys every live instance of the target: with events through
// Command_Destroy, without them running only Clean Up before marking.
void DoInstanceDestroy(CInstance* self, CInstance* other, int target, bool performEvents);
// Id of the n-th instance of the room's active list; -4 outside the list.
int Instance_IdAt(int n);

// Direct forms for compiled code.
bool QXOSL_instance_exists(CInstance* self, CInstance* other, int target);
int QXOSL_instance_number(CInstance* self, CInstance* other, int target);
int QXOSL_instance_create(float x, float y, int object);
struct RValue;
void QXOSL_instance_destroy(CInstance* self, CInstance* other, int argc, RValue** args);
void QXOSL_instance_change(CInstance* self, int object, bool performEvents);
