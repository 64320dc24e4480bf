// action_builtins.h -- the action family: the ready-made actions event code
// is assembled from (move, create, test, draw a text ...), each a built-in
// acting on self; most honour the relative flag. Also the action particle
// state (one system, 16 type slots, 16 emitter slots) and the direct forms
// for compiled code.
#pragma once

#include <cstdint>

struct CInstance;
struct RValue;

// Resets the action particle state and registers the 136 rows (start-up).
void InitActionFunctions();

// The action particle state (-1: none or empty).
namespace Function_Action {
constexpr int kSlots = 16;
extern int part_syst;
extern int part_type[kSlots];
extern int part_emit[kSlots];
}  // namespace Function_Action

// The health bar colours of action_draw_health (0x00BBGGRR): the back
// colour of an index (0 draws none), and the minimum, middle and maximum
// colours of a bar index.
uint32_t Action_HealthBackColour(int index);
void Action_HealthBarColours(int index, uint32_t* minimum, uint32_t* middle, uint32_t* maximum);

// Direct forms for compiled code.
void QXOSL_action_move(CInstance* self, const char* directions, float speed);
void QXOSL_action_set_gravity(CInstance* self, float direction, float amount);
void QXOSL_action_move_point(CInstance* self, float x, float y, float speed);
void QXOSL_action_reverse_xdir(CInstance* self);
void QXOSL_action_reverse_ydir(CInstance* self);
void QXOSL_action_path(CInstance* self, int path, float speed, int endAction, bool absolute);
bool QXOSL_action_linear_step(CInstance* self, float x, float y, float step, bool checkAll);
void QXOSL_action_create_object(CInstance* self, int object, float x, float y);
void QXOSL_action_create_object_motion(CInstance* self, int object, float x, float y, float speed, float direction);
void QXOSL_action_change_object(CInstance* self, int object, bool performEvents);
void QXOSL_action_kill_object(CInstance* self);
void QXOSL_action_sound(int sound, bool loop);
void QXOSL_action_end_sound(int sound);
void QXOSL_action_next_room();
void QXOSL_action_set_alarm(CInstance* self, int steps, int alarm);
void QXOSL_action_end_game();
void QXOSL_action_restart_game();
bool QXOSL_action_if_number(int object, double number, int operation);
bool QXOSL_action_if_variable(const RValue& a, const RValue& b, int operation);
void QXOSL_action_fullscreen(int mode);
void QXOSL_action_set_relative(bool relative);
