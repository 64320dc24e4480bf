// action_builtins.cpp -- the action family's motion, path, instance, room,
// timing, game-control, test and score actions, and the registration of all
// 136 rows (the sound, drawing and particle actions are in
// action_builtins_media.cpp).
#include "engine/core/result_setters.h"
#include "engine/draw/action_builtins.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/builtins/interaction_builtins.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/hash_line_breaks.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/random.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/core/timing.h"
#include "engine/core/game_format.h"
#include "engine/data/highscore.h"
#include "engine/data/value_compare.h"
#include "engine/draw/action_builtins_rows.h"
#include "engine/gfx/device.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/motion_grid.h"
#include "engine/object/object.h"
#include "engine/room/instance_commands.h"
#include "engine/room/instance_commands_place.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "engine/room/saved_game.h"
#include "engine/services/dialogs.h"
#include "engine/sprite/sprite_table.h"

namespace Function_Action {
int part_syst = -1;
int part_type[kSlots];
int part_emit[kSlots];
}  // namespace Function_Action

namespace action_detail {

bool Relative() { return Argument_Relative != 0; }

std::string ActionText(const RValue* value) {
  int capacity = 0;
  char* buffer = nullptr;
  char* cursor = nullptr;
  STRING_RValue(&cursor, &buffer, &capacity, value);
  if (!buffer) return std::string();
  String_Replace_Hash(buffer, g_isVireo);
  std::string text = buffer;
  MEM_FREE(buffer);
  return text;
}

}  // namespace action_detail

using namespace action_detail;

namespace {

#define ACTION(name) void F_Action##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The keypad positions of action_move from the bottom row up; position 4
// stops.
constexpr float kKeypadDirection[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};

void Move(CInstance* self, const char* directions, float speed) {
  if (!directions || strlen(directions) != 9) {
    Error_Show_Action("Wrong argument to action_move().", false);
    return;
  }
  if (!strchr(directions, '1')) return;
  if (Relative()) speed += self->m_speed;
  self->SetSpeed(speed);
  int pick;
  do {
    pick = QXRandom(9);
  } while (directions[pick] != '1');
  if (pick == 4) {
    self->SetDirection(0);
    self->SetSpeed(0);
  } else {
    self->SetDirection(kKeypadDirection[pick]);
  }
}

// A draw in [low, low + span); an empty or negative span keeps the low end.
int RandomIn(int low, int span) { return span > 0 ? low + QXRandom(span) : low; }

void MoveRandom(CInstance* self, int hsnap, int vsnap) {
  if (!Run_Room) return;
  int lowX = 0, highX = Run_Room->m_width, lowY = 0, highY = Run_Room->m_height;
  if (Sprite_Exists(self->m_spriteIndex) || Sprite_Exists(self->m_maskIndex)) {
    self->Compute_BoundingBox(true);
    lowX = static_cast<int>(std::nearbyint(self->m_x - self->m_bbox.left));
    highX = static_cast<int>(std::nearbyint(Run_Room->m_width + self->m_x - self->m_bbox.right));
    lowY = static_cast<int>(std::nearbyint(self->m_y - self->m_bbox.top));
    highY = static_cast<int>(std::nearbyint(Run_Room->m_height + self->m_y - self->m_bbox.bottom));
  }
  for (int attempt = 0; attempt < 99; ++attempt) {
    double x = RandomIn(lowX, highX - lowX);
    double y = RandomIn(lowY, highY - lowY);
    if (hsnap > 0) x = std::floor(x / hsnap) * hsnap;
    if (vsnap > 0) y = std::floor(y / vsnap) * vsnap;
    if (Command_IsFree(self, static_cast<float>(x), static_cast<float>(y))) {
      self->SetPosition(static_cast<float>(x), static_cast<float>(y));
      return;
    }
  }
}

void CreateMoving(CInstance* self, int object, float x, float y, float speed, float direction, bool moving) {
  if (Relative() && self) {
    x += self->m_x;
    y += self->m_y;
  }
  if (!moving) {
    Command_Create(object, x, y);
    return;
  }
  if (!Object_Exists(object)) {
    Command_Create(object, x, y);  // reports the unknown object
    return;
  }
  if (!Run_Room) return;
  CInstance* made = Run_Room->AddInstance(x, y, object);
  if (!made) return;
  made->SetSpeed(speed);
  made->SetDirection(direction);
  Perform_Event(made, made, EVENT_PRE_CREATE, 0);
  Perform_Event(made, made, EVENT_CREATE, 0);
  made->m_created = true;
}

void SetAlarm(CInstance* self, int steps, int alarm) {
  if (Relative()) {
    int current = self->GetTimer(alarm);
    if (current >= 0) steps += current;
  }
  self->SetTimer(alarm, steps);
}

bool IfNumber(int object, double number, int operation) {
  double n = Command_InstanceNumber(object);
  if (operation == 1) return n < number;
  if (operation == 2) return n > number;
  return n == number;
}

bool IfVariable(const RValue& a, const RValue& b, int operation) {
  int c = QXCompareVal(&a, &b, g_OSLMathEpsilon);
  switch (operation) {
    case 1: return c < 0;
    case 2: return c > 0;
    case 3: return c <= 0;
    case 4: return c >= 0;
    default: return c == 0;
  }
}

template <class T>
bool Compare(T value, T against, int operation) {
  if (operation == 1) return value < against;
  if (operation == 2) return value > against;
  return value == against;
}

// ---- motion

ACTION(Unknown) {}

ACTION(SetSprite) {
  if (!self) return;
  Command_SetSprite(self, QXGetInt32(args, 0));
  float scale = QXGetFloat(args, 1);
  if (scale > 0) {
    self->SetImageScaleX(scale);
    self->SetImageScaleY(scale);
  }
}

ACTION(Move) {
  if (self) Move(self, QXGetString(args, 0), QXGetFloat(args, 1));
}

ACTION(SetMotion) {
  if (!self) return;
  float direction = QXGetFloat(args, 0), speed = QXGetFloat(args, 1);
  if (Relative()) {
    self->AddTo_Speed(direction, speed);
  } else {
    self->SetDirection(direction);
    self->SetSpeed(speed);
  }
}

ACTION(SetHspeed) {
  if (self) self->SetHspeed(QXGetFloat(args, 0) + (Relative() ? self->m_hspeed : 0));
}
ACTION(SetVspeed) {
  if (self) self->SetVspeed(QXGetFloat(args, 0) + (Relative() ? self->m_vspeed : 0));
}
ACTION(SetGravity) {
  if (self) QXOSL_action_set_gravity(self, QXGetFloat(args, 0), QXGetFloat(args, 1));
}
ACTION(SetFriction) {
  if (self) self->m_friction = QXGetFloat(args, 0) + (Relative() ? self->m_friction : 0);
}
ACTION(MovePoint) {
  if (self) QXOSL_action_move_point(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2));
}
ACTION(MoveTo) {
  if (!self) return;
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  if (Relative()) {
    x += self->m_x;
    y += self->m_y;
  }
  self->SetPosition(x, y);
}
ACTION(MoveStart) {
  if (self) self->SetPosition(self->m_xstart, self->m_ystart);
}
ACTION(MoveRandom) {
  if (self) MoveRandom(self, QXGetInt32(args, 0), QXGetInt32(args, 1));
}
ACTION(Snap) {
  if (self) Command_Snap(self, QXGetFloat(args, 0), QXGetFloat(args, 1));
}
ACTION(Wrap) {
  if (!self) return;
  int direction = QXGetInt32(args, 0);
  Command_Wrap(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}
ACTION(ReverseXdir) {
  if (self) QXOSL_action_reverse_xdir(self);
}
ACTION(ReverseYdir) {
  if (self) QXOSL_action_reverse_ydir(self);
}
ACTION(MoveContact) {
  if (self) Command_MoveContact(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetBool(args, 2));
}
ACTION(Bounce) {
  if (self) Command_Bounce(self, QXGetBool(args, 0), QXGetBool(args, 1));
}

// ---- paths and planners

ACTION(Path) {
  if (self) QXOSL_action_path(self, QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetInt32(args, 2), QXGetBool(args, 3));
}
ACTION(PathEnd) {
  if (self) self->Assign_Path(-1, 0, 1, 0, false, 0);
}
ACTION(PathPosition) {
  if (self) self->SetPathPosition(QXGetFloat(args, 0) + (Relative() ? self->m_pathPosition : 0));
}
ACTION(PathSpeed) {
  if (self) self->SetPathSpeed(QXGetFloat(args, 0) + (Relative() ? self->m_pathSpeed : 0));
}
ACTION(LinearStep) {
  if (self) QXOSL_action_linear_step(self, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetBool(args, 3));
}
ACTION(PotentialStep) {
  if (!self) return;
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  if (Relative()) {
    x += self->m_x;
    y += self->m_y;
  }
  Motion_Potential_Step(self, x, y, QXGetFloat(args, 2), -3, QXGetInt32(args, 3) > 0);
}

// ---- instances

ACTION(KillObject) {
  if (self) Command_Destroy(self);
}
ACTION(CreateObject) { CreateMoving(self, QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), 0, 0, false); }
ACTION(CreateObjectMotion) {
  CreateMoving(self, QXGetInt32(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3),
               QXGetFloat(args, 4), true);
}
ACTION(CreateObjectRandom) {
  int objects[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    objects[i] = QXGetInt32(args, i);
    any = any || Object_Exists(objects[i]);
  }
  if (!any) return;
  int pick;
  do {
    pick = QXRandom(4);
  } while (!Object_Exists(objects[pick]));
  CreateMoving(self, objects[pick], QXGetFloat(args, 4), QXGetFloat(args, 5), 0, 0, false);
}
ACTION(ChangeObject) {
  if (self) Command_Change(self, QXGetInt32(args, 0), QXGetBool(args, 1));
}
ACTION(KillPosition) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  if (Relative() && self) {
    x += self->m_x;
    y += self->m_y;
  }
  Command_DestroyAt(x, y);
}
ACTION(SpriteSet) {
  if (!self) return;
  Command_SetSprite(self, QXGetInt32(args, 0));
  float frame = QXGetFloat(args, 1);
  if (frame >= 0) self->m_imageIndex = frame;
  self->m_imageSpeed = QXGetFloat(args, 2);
}
ACTION(SpriteTransform) {
  if (!self) return;
  float xscale = QXGetFloat(args, 0), yscale = QXGetFloat(args, 1);
  int mirror = QXGetInt32(args, 3);
  self->SetImageScaleX(xscale);
  self->SetImageScaleY(yscale);
  self->SetImageAngle(QXGetFloat(args, 2));
  if (mirror == 1 || mirror == 3) self->SetImageScaleX(-xscale);
  if (mirror == 2 || mirror == 3) self->SetImageScaleY(-yscale);
}
ACTION(SpriteColor) {
  if (!self) return;
  self->m_imageBlend = static_cast<uint32_t>(QXGetInt32(args, 0));
  self->m_imageAlpha = QXGetFloat(args, 1);
}

// ---- rooms, timing and game control

ACTION(AnotherRoom) { Command_GotoRoom(QXGetInt32(args, 0), 0); }
ACTION(CurrentRoom) { Command_CurrentRoom(0); }
ACTION(PreviousRoom) { Command_PreviousRoom(0); }
ACTION(NextRoom) { QXOSL_action_next_room(); }
ACTION(IfPreviousRoom) { SetNumber(result, (Current_Room != Room_First()) ? 1 : 0); }
ACTION(IfNextRoom) { SetNumber(result, (Current_Room != Room_Last()) ? 1 : 0); }
ACTION(SetAlarm) {
  if (self) SetAlarm(self, QXGetInt32(args, 0), QXGetInt32(args, 1));
}
ACTION(Sleep) {
  double ms = QXGetReal(args, 0);
  if (QXGetBool(args, 1)) {
    Draw_Room();
    GR_D3D_Finish_Frame(true);
    GR_D3D_Start_Frame();
  }
  double us = std::nearbyint(ms * 1000);
  // Timing_Sleep itself waits at most 3 seconds; the cast is kept in range.
  if (us > 0) Timing_Sleep(us > 1e12 ? int64_t{1000000000000} : static_cast<int64_t>(us));
}
ACTION(SetTimeline) {
  if (!self) return;
  self->m_timelineIndex = QXGetInt32(args, 0);
  self->m_timelinePosition = QXGetFloat(args, 1);
  self->m_timelineRunning = true;
}
ACTION(TimelineSet) {
  if (!self) return;
  self->m_timelineIndex = QXGetInt32(args, 0);
  self->m_timelinePosition = QXGetFloat(args, 1);
  self->m_timelineRunning = QXGetInt32(args, 2) == 0;
  self->m_timelineLoop = QXGetInt32(args, 3) == 1;
}
ACTION(SetTimelinePosition) {
  if (self) self->m_timelinePosition = QXGetFloat(args, 0) + (Relative() ? self->m_timelinePosition : 0);
}
ACTION(SetTimelineSpeed) {
  if (self) self->m_timelineSpeed = QXGetFloat(args, 0) + (Relative() ? self->m_timelineSpeed : 0);
}
ACTION(TimelineStart) {
  if (self) self->m_timelineRunning = true;
}
ACTION(TimelinePause) {
  if (self) self->m_timelineRunning = false;
}
ACTION(TimelineStop) {
  if (!self) return;
  self->m_timelinePosition = 0;
  self->m_timelineRunning = false;
}
ACTION(Message) {
  std::string text = ActionText(&args[0]);
  if (g_InteractionHooks.showMessage) g_InteractionHooks.showMessage(text.c_str(), "", "OK", "");
  IO_Clear();
}
ACTION(ShowInfo) { IO_Clear(); }
ACTION(ShowVideo) {
  const char* file = QXGetString(args, 0);
  bool full = QXGetBool(args, 1);
  splash_opt_fullscreen = full;
  splash_opt_inmain = !full;
  if (!Runner_Splash::Splash_Show_Movie(file, QXGetBool(args, 2)))
    Error_Show_Action("Video file not found (or name too long).", false);
  IO_Clear();
}
ACTION(EndGame) { QXOSL_action_end_game(); }
ACTION(RestartGame) { QXOSL_action_restart_game(); }
ACTION(SaveGame) { Command_SaveGame(QXGetString(args, 0)); }
ACTION(LoadGame) { Command_LoadGame(QXGetString(args, 0)); }
ACTION(SetRelative) { QXOSL_action_set_relative(QXGetBool(args, 0)); }

// ---- tests and control flow

ACTION(If) { COPY_RValue(&result, &args[0]); }
bool IfEmpty(CInstance* self, RValue* args) {
  float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1);
  if (Relative()) {
    x += self->m_x;
    y += self->m_y;
  }
  return QXGetInt32(args, 2) != 0 ? Command_IsEmpty(self, x, y) : Command_IsFree(self, x, y);
}
ACTION(IfEmpty) {
  if (self) SetNumber(result, (IfEmpty(self, args)) ? 1 : 0);
}
ACTION(IfCollision) {
  if (self) SetNumber(result, (!IfEmpty(self, args)) ? 1 : 0);
}
ACTION(IfObject) {
  if (!self) return;
  float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  if (Relative()) {
    x += self->m_x;
    y += self->m_y;
  }
  SetNumber(result, (Command_IsMeeting(self, QXGetInt32(args, 0), x, y)) ? 1 : 0);
}
ACTION(IfNumber) { SetNumber(result, (IfNumber(QXGetInt32(args, 0), QXGetReal(args, 1), QXGetInt32(args, 2))) ? 1 : 0); }
ACTION(IfQuestion) {
  std::string text = ActionText(&args[0]);
  // Blocks until the player answers in the installed dialog presenter.
  bool yes = InputQuery::Question("", text.c_str());
  IO_Clear();
  SetNumber(result, (yes) ? 1 : 0);
}
ACTION(IfDice) {
  double sides = QXGetReal(args, 0);
  if (!(sides > 1)) {
    SetNumber(result, (true) ? 1 : 0);
    return;
  }
  double scaled = std::nearbyint(sides * 1000);
  int bound = scaled >= 2147483647.0 ? INT32_MAX : static_cast<int>(scaled);
  SetNumber(result, (QXRandom(bound) <= 1000) ? 1 : 0);
}
ACTION(IfMouse) {
  int button = QXGetInt32(args, 0);
  if (button >= 1 && button <= 3)
    SetNumber(result, (IO_Button_Down(button, 0) || IO_Button_Released(button, 0)) ? 1 : 0);
  else
    SetNumber(result, (IO_Button_Current_Get(0) == 0) ? 1 : 0);
}
bool Misaligned(double v, double snap) { return snap > 0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001; }
ACTION(IfAligned) {
  if (!self) return;
  double hsnap = QXGetReal(args, 0), vsnap = QXGetReal(args, 1);
  SetNumber(result, (!Misaligned(self->m_x, hsnap) && !Misaligned(self->m_y, vsnap)) ? 1 : 0);
}
ACTION(ExecuteScript) {
  int script = QXGetInt32(args, 0);
  DynamicArrayOfRValue arguments;
  arguments.length = 5;
  RValue copies[5];
  for (int i = 0; i < 5; ++i) {
    RValue_SetUndefined(&copies[i]);
    if (i + 1 < argc) COPY_RValue(&copies[i], &args[i + 1]);
  }
  arguments.arr = copies;
  Script_Perform(script, self, other, 5, &result, &arguments);
  if (Code_Error_Occured && Code_Error_String && Code_Error_String->m_thing)
    Error_Show_Action(Code_Error_String->m_thing, false);
  for (RValue& c : copies) FREE_RValue(&c);
}
ACTION(Inherited) {
  CObjectZU* object = Object_Data(Current_Object);
  if (!object || !Object_Exists(object->m_parentIndex)) return;
  Perform_Event_Object(self, other, object->m_parentIndex, Current_Event_Type, Current_Event_Number);
}
ACTION(IfVariable) { SetNumber(result, (IfVariable(args[0], args[1], QXGetInt32(args, 2))) ? 1 : 0); }

// ---- score, lives, health and caption

ACTION(SetScore) {
  int v = QXGetInt32(args, 0);
  Score = Relative() ? Score + v : v;
}
ACTION(IfScore) { SetNumber(result, (Compare<double>(Score, QXGetReal(args, 0), QXGetInt32(args, 1))) ? 1 : 0); }
ACTION(HighscoreShow) {
  int id = -1;
  if (!Run_Room || !Code_Function_Find("draw_highscore", &id) || id < 0) return;
  int cx = Run_Room->m_width / 2, cy = Run_Room->m_height / 2;
  QXRValue box[4] = {QXRValue(cx - 100), QXRValue(cy - 100), QXRValue(cx + 100), QXRValue(cy + 100)};
  QXRValue ignored;
  the_functions[id].function(ignored, self, other, 4, box);
}
ACTION(HighscoreClear) { HighScore_Clear(); }
ACTION(SetLife) {
  int before = Lives;
  int v = QXGetInt32(args, 0);
  Lives = Relative() ? Lives + v : v;
  if (before > 0 && Lives <= 0) Perform_Event_All(EVENT_OTHER, 6);
}
ACTION(IfLife) { SetNumber(result, (Compare<int>(Lives, QXGetInt32(args, 0), QXGetInt32(args, 1))) ? 1 : 0); }
ACTION(SetHealth) {
  double before = Health;
  double v = QXGetReal(args, 0);
  Health = Relative() ? Health + v : v;
  if (before > 0 && Health <= 0) Perform_Event_All(EVENT_OTHER, 9);
}
ACTION(IfHealth) { SetNumber(result, (Compare<double>(Health, QXGetReal(args, 0), QXGetInt32(args, 1))) ? 1 : 0); }
void SetCaption(RefString*& caption, const char* text) {
  if (caption) caption->dec();
  caption = RefString::Create(text ? text : "");
}
ACTION(SetCaption) {
  Score_ShowCaptionSet = true;
  Score_ShowCaption = QXGetBool(args, 0);
  SetCaption(Score_Caption, QXGetString(args, 1));
  Lives_ShowCaption = QXGetBool(args, 2);
  SetCaption(Lives_Caption, QXGetString(args, 3));
  Health_ShowCaption = QXGetBool(args, 4);
  SetCaption(Health_Caption, QXGetString(args, 5));
}

}  // namespace

// ---- direct forms

void QXOSL_action_move(CInstance* self, const char* directions, float speed) {
  if (self) Move(self, directions, speed);
}
void QXOSL_action_set_gravity(CInstance* self, float direction, float amount) {
  if (!self) return;
  if (Relative()) {
    direction += self->m_gravityDirection;
    amount += self->m_gravity;
  }
  self->m_gravityDirection = direction;
  self->m_gravity = amount;
}
void QXOSL_action_move_point(CInstance* self, float x, float y, float speed) {
  if (!self) return;
  if (Relative()) {
    x += self->m_x;
    y += self->m_y;
  }
  Command_MoveTowards(self, x, y, speed);
}
void QXOSL_action_reverse_xdir(CInstance* self) {
  if (self) self->SetHspeed(-self->m_hspeed);
}
void QXOSL_action_reverse_ydir(CInstance* self) {
  if (self) self->SetVspeed(-self->m_vspeed);
}
void QXOSL_action_path(CInstance* self, int path, float speed, int endAction, bool absolute) {
  if (self) self->Assign_Path(path, speed, 1, 0, !absolute, endAction);
}
bool QXOSL_action_linear_step(CInstance* self, float x, float y, float step, bool checkAll) {
  if (!self) return false;
  if (Relative()) {
    x += self->m_x;
    y += self->m_y;
  }
  return Motion_Linear_Step(self, x, y, step, -3, checkAll);
}
void QXOSL_action_create_object(CInstance* self, int object, float x, float y) {
  CreateMoving(self, object, x, y, 0, 0, false);
}
void QXOSL_action_create_object_motion(CInstance* self, int object, float x, float y, float speed, float direction) {
  CreateMoving(self, object, x, y, speed, direction, true);
}
void QXOSL_action_change_object(CInstance* self, int object, bool performEvents) {
  if (self) Command_Change(self, object, performEvents);
}
void QXOSL_action_kill_object(CInstance* self) {
  if (self) Command_Destroy(self);
}
void QXOSL_action_next_room() { Command_NextRoom(0); }
void QXOSL_action_set_alarm(CInstance* self, int steps, int alarm) {
  if (self) SetAlarm(self, steps, alarm);
}
void QXOSL_action_end_game() { Command_EndGame(); }
void QXOSL_action_restart_game() { Command_RestartGame(); }
bool QXOSL_action_if_number(int object, double number, int operation) { return IfNumber(object, number, operation); }
bool QXOSL_action_if_variable(const RValue& a, const RValue& b, int operation) { return IfVariable(a, b, operation); }
void QXOSL_action_set_relative(bool relative) { Argument_Relative = relative ? 1 : 0; }

// ---- registration

void InitActionFunctions() {
  Function_Action::part_syst = -1;
  for (int i = 0; i < Function_Action::kSlots; ++i) {
    Function_Action::part_type[i] = -1;
    Function_Action::part_emit[i] = -1;
  }
  const ActionRoutines media = ActionMedia_Routines();
  const FunctionRow rows[] = {
      {"action_path_old", F_ActionUnknown, 3, false},
      {"action_set_sprite", F_ActionSetSprite, 2, false},
      {"action_draw_font", F_ActionUnknown, 1, false},
      {"action_draw_font_old", F_ActionUnknown, 6, false},
      {"action_fill_color", F_ActionUnknown, 1, false},
      {"action_fill_colour", F_ActionUnknown, 1, false},
      {"action_line_color", F_ActionUnknown, 1, false},
      {"action_line_colour", F_ActionUnknown, 1, false},
      {"action_highscore", F_ActionUnknown, 0, false},
      {"action_set_relative", F_ActionSetRelative, 1, false},
      {"action_move", F_ActionMove, 2, false},
      {"action_set_motion", F_ActionSetMotion, 2, false},
      {"action_set_hspeed", F_ActionSetHspeed, 1, false},
      {"action_set_vspeed", F_ActionSetVspeed, 1, false},
      {"action_set_gravity", F_ActionSetGravity, 2, false},
      {"action_set_friction", F_ActionSetFriction, 1, false},
      {"action_move_point", F_ActionMovePoint, 3, false},
      {"action_move_to", F_ActionMoveTo, 2, false},
      {"action_move_start", F_ActionMoveStart, 0, false},
      {"action_move_random", F_ActionMoveRandom, 2, false},
      {"action_snap", F_ActionSnap, 2, false},
      {"action_wrap", F_ActionWrap, 1, false},
      {"action_reverse_xdir", F_ActionReverseXdir, 0, false},
      {"action_reverse_ydir", F_ActionReverseYdir, 0, false},
      {"action_move_contact", F_ActionMoveContact, 3, false},
      {"action_bounce", F_ActionBounce, 2, false},
      {"action_path", F_ActionPath, 4, false},
      {"action_path_end", F_ActionPathEnd, 0, false},
      {"action_path_position", F_ActionPathPosition, 1, false},
      {"action_path_speed", F_ActionPathSpeed, 1, false},
      {"action_linear_step", F_ActionLinearStep, 4, false},
      {"action_potential_step", F_ActionPotentialStep, 4, false},
      {"action_kill_object", F_ActionKillObject, 0, false},
      {"action_create_object", F_ActionCreateObject, 3, false},
      {"action_create_object_motion", F_ActionCreateObjectMotion, 5, false},
      {"action_create_object_random", F_ActionCreateObjectRandom, 6, false},
      {"action_change_object", F_ActionChangeObject, 2, false},
      {"action_kill_position", F_ActionKillPosition, 2, false},
      {"action_sprite_set", F_ActionSpriteSet, 3, false},
      {"action_sprite_transform", F_ActionSpriteTransform, 4, true},
      {"action_sprite_color", F_ActionSpriteColor, 2, true},
      {"action_sprite_colour", F_ActionSpriteColor, 2, true},
      {"action_sound", media.sound, 2, false},
      {"action_end_sound", media.endSound, 1, false},
      {"action_if_sound", media.ifSound, 1, false},
      {"action_another_room", F_ActionAnotherRoom, 1, false},
      {"action_current_room", F_ActionCurrentRoom, 0, false},
      {"action_previous_room", F_ActionPreviousRoom, 0, false},
      {"action_next_room", F_ActionNextRoom, 0, false},
      {"action_if_previous_room", F_ActionIfPreviousRoom, 0, false},
      {"action_if_next_room", F_ActionIfNextRoom, 0, false},
      {"action_set_alarm", F_ActionSetAlarm, 2, false},
      {"action_sleep", F_ActionSleep, 2, false},
      {"action_set_timeline", F_ActionSetTimeline, 2, false},
      {"action_set_timeline_position", F_ActionSetTimelinePosition, 1, false},
      {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1, false},
      {"action_timeline_set", F_ActionTimelineSet, 4, false},
      {"action_timeline_start", F_ActionTimelineStart, 0, false},
      {"action_timeline_pause", F_ActionTimelinePause, 0, false},
      {"action_timeline_stop", F_ActionTimelineStop, 0, false},
      {"action_message", F_ActionMessage, 1, false},
      {"action_show_info", F_ActionShowInfo, 0, false},
      {"action_show_video", F_ActionShowVideo, 3, true},
      {"action_end_game", F_ActionEndGame, 0, false},
      {"action_restart_game", F_ActionRestartGame, 0, false},
      {"action_save_game", F_ActionSaveGame, 1, false},
      {"action_load_game", F_ActionLoadGame, 1, false},
      {"action_replace_sprite", media.replaceSprite, 3, true},
      {"action_replace_sound", media.replaceSound, 2, true},
      {"action_replace_background", media.replaceBackground, 2, true},
      {"action_if_empty", F_ActionIfEmpty, 3, false},
      {"action_if_collision", F_ActionIfCollision, 3, false},
      {"action_if", F_ActionIf, 1, false},
      {"action_if_number", F_ActionIfNumber, 3, false},
      {"action_if_object", F_ActionIfObject, 3, false},
      {"action_if_question", F_ActionIfQuestion, 1, false},
      {"action_if_dice", F_ActionIfDice, 1, false},
      {"action_if_mouse", F_ActionIfMouse, 1, false},
      {"action_if_aligned", F_ActionIfAligned, 2, false},
      {"action_execute_script", F_ActionExecuteScript, 6, false},
      {"action_inherited", F_ActionInherited, 0, false},
      {"action_if_variable", F_ActionIfVariable, 3, false},
      {"action_draw_variable", media.drawVariable, 3, false},
      {"action_set_score", F_ActionSetScore, 1, false},
      {"action_if_score", F_ActionIfScore, 2, false},
      {"action_draw_score", media.drawScore, 3, false},
      {"action_highscore_show", F_ActionHighscoreShow, 11, false},
      {"action_highscore_clear", F_ActionHighscoreClear, 0, false},
      {"action_set_life", F_ActionSetLife, 1, false},
      {"action_if_life", F_ActionIfLife, 2, false},
      {"action_draw_life", media.drawLife, 3, false},
      {"action_draw_life_images", media.drawLifeImages, 3, false},
      {"action_set_health", F_ActionSetHealth, 1, false},
      {"action_if_health", F_ActionIfHealth, 2, false},
      {"action_draw_health", media.drawHealth, 6, false},
      {"action_set_caption", F_ActionSetCaption, 6, false},
      {"action_partsyst_create", media.partSystCreate, 1, true},
      {"action_partsyst_destroy", media.partSystDestroy, 0, true},
      {"action_partsyst_clear", media.partSystClear, 0, true},
      {"action_parttype_create_old", media.partTypeCreateOld, 6, true},
      {"action_parttype_create", media.partTypeCreate, 6, true},
      {"action_parttype_color", media.partTypeColor, 6, true},
      {"action_parttype_colour", media.partTypeColor, 6, true},
      {"action_parttype_life", media.partTypeLife, 3, true},
      {"action_parttype_speed", media.partTypeSpeed, 6, true},
      {"action_parttype_gravity", media.partTypeGravity, 3, true},
      {"action_parttype_secondary", media.partTypeSecondary, 5, true},
      {"action_partemit_create", media.partEmitCreate, 6, true},
      {"action_partemit_destroy", media.partEmitDestroy, 1, true},
      {"action_partemit_burst", media.partEmitBurst, 3, true},
      {"action_partemit_stream", media.partEmitStream, 3, true},
      {"action_cd_play", media.cdPlay, 2, true},
      {"action_cd_stop", media.cdStop, 0, true},
      {"action_cd_pause", media.cdPause, 0, true},
      {"action_cd_resume", media.cdResume, 0, true},
      {"action_cd_present", media.cdPresent, 0, true},
      {"action_cd_playing", media.cdPlaying, 0, true},
      {"action_set_cursor", media.setCursor, 2, true},
      {"action_webpage", media.webpage, 1, true},
      {"action_draw_sprite", media.drawSprite, 4, false},
      {"action_draw_background", media.drawBackground, 4, false},
      {"action_draw_text", media.drawText, 3, false},
      {"action_draw_text_transformed", media.drawTextTransformed, 6, true},
      {"action_draw_rectangle", media.drawRectangle, 5, false},
      {"action_draw_gradient_hor", media.drawGradientHor, 6, true},
      {"action_draw_gradient_vert", media.drawGradientVert, 6, true},
      {"action_draw_ellipse", media.drawEllipse, 5, false},
      {"action_draw_ellipse_gradient", media.drawEllipseGradient, 6, true},
      {"action_draw_line", media.drawLine, 4, false},
      {"action_draw_arrow", media.drawArrow, 5, false},
      {"action_color", media.color, 1, false},
      {"action_colour", media.color, 1, false},
      {"action_font", media.font, 2, false},
      {"action_fullscreen", media.fullScreen, 1, false},
      {"action_snapshot", media.snapshot, 1, true},
      {"action_effect", media.effect, 6, true},
  };
  static_assert(sizeof(rows) / sizeof(rows[0]) == 136);
  Function_AddRows(rows);
}
