// instance_commands.h -- the engine-side operations on the instances of the
// running room that the game built-ins wrap: counting and nearest queries,
// snapping, wrapping and heading, creating, destroying and changing
// instances with their events, and the room and game requests.
#pragma once

struct CInstance;
class CRoom;
class CLayer;

// Counts the live instances a target names (-3 all, an object with its
// descendants plus pending changes into exactly it, or an instance id).
int Command_InstanceNumber(int target);
// The live instance of -3 or an object nearest to / furthest from (x, y)
// by the instance's position; ties keep the first met; null for none.
CInstance* Command_InstanceNearest(float x, float y, int target);
CInstance* Command_InstanceFurthest(float x, float y, int target);

void Command_Snap(CInstance* self, float hsnap, float vsnap);
// Wraps a moving instance around the room by its sprite's scaled size.
void Command_Wrap(CInstance* self, bool horizontal, bool vertical);
void Command_MoveTowards(CInstance* self, float x, float y, float speed);

// Adds an instance to the live room and runs its Pre-Create and Create;
// null (with the non-fatal error) when the object does not exist.
CInstance* Command_Create(int object, float x, float y);
CInstance* Command_Create_Depth(int object, float x, float y, int depth);
CInstance* Command_Create_Layer(int object, float x, float y, int layerId);
CInstance* Command_Create_Layer(int object, float x, float y, const char* layerName);
// Runs Destroy and Clean Up once and marks the instance for deletion.
void Command_Destroy(CInstance* instance);
void Command_Change(CInstance* instance, int object, bool performEvents);
void Command_SetSprite(CInstance* instance, int sprite);

// Room requests, carried out at the end of the step.
void Command_GotoRoom(int room, int transition = 0);
void Command_PreviousRoom(int transition = 0);
void Command_NextRoom(int transition = 0);
void Command_CurrentRoom(int transition = 0);
void Command_EndGame();
void Command_RestartGame();

