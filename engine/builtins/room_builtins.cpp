// room_builtins.cpp -- the room, game control, saved-game, transition and
// sleep built-ins, and the registration of the rooms-to-geometry group.
#include "engine/builtins/room_builtins.h"

#include "engine/builtins/game_family.h"
#include "engine/core/result_setters.h"
#include "engine/core/timing.h"
#include "engine/room/instance_commands.h"
#include "engine/room/room_registry.h"
#include "engine/room/saved_game.h"

namespace {

// Turns script calls about rooms, the game's life cycle and saved games into engine commands, and
// adds those names to the function table. The handlers for going to a room, restarting, ending,
// saving and loading read their argument, if there is one, pass it on and leave result untouched.
// The room lookups and transition stubs instead answer with a number. No handler here checks argc,
// so each relies on being called with the arguments its row states.
void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Command_GotoRoom(QXGetInt32(args, 0));
}
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*) { QXOSL_room_goto_previous(); }
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*) { QXOSL_room_goto_next(); }
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*) { QXOSL_room_restart(); }
void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { QXOSL_game_end(); }
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*) { QXOSL_game_restart(); }

void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_LoadGame(QXGetString(args, 0)); }
void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_SaveGame(QXGetString(args, 0)); }
// The getter picks the overload: an int selects the buffer form of Command_SaveGame, while the
// string in F_GameSave selects the other. Changing the getter changes which command runs.
void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_SaveGame(QXGetInt32(args, 0)); }
void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_LoadGame(QXGetInt32(args, 0)); }

// The legacy room transitions do not exist on this platform.
void F_TransitionDefine(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, -1); }
void F_TransitionExists(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, -1); }

void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Widened before the multiplication, because the product can exceed 32 bits: an argument of
  // 3000000 gives 3000000000, past the int limit of 2147483647.
  Timing_Sleep(static_cast<int64_t>(QXGetInt32(args, 0)) * 1000);
}

}  // namespace

void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int room = QXGetInt32(args, 0);
  // An unknown room and the first room both give -1, so Room_Previous is asked only about a room
  // that exists and has one before it.
  SetNumber(result, Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

void F_RoomNext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  int room = QXGetInt32(args, 0);
  // Mirrors F_RoomPrevious at the other end: the last room gives -1 rather than wrapping round to
  // the first.
  SetNumber(result, Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

void Game_RegisterRoomFunctions() {
  // The header states both the row count and that rows go in family order, so a row added here
  // must keep its place and the count there must follow.
  static const FunctionRow kRows[] = {
      {"room_goto", F_RoomGoto, 1, false},
      {"room_goto_previous", F_RoomGotoPrevious, 0, false},
      {"room_goto_next", F_RoomGotoNext, 0, false},
      {"room_previous", F_RoomPrevious, 1, false},
      {"room_next", F_RoomNext, 1, false},
      {"room_restart", F_RoomRestart, 0, false},
      {"game_end", F_GameEnd, 0, false},
      {"game_restart", F_GameRestart, 0, false},
      {"game_load", F_GameLoad, 1, false},
      {"game_save", F_GameSave, 1, false},
      {"game_save_buffer", F_GameSaveBuffer, 1, false},
      {"game_load_buffer", F_GameLoadBuffer, 1, false},
      {"transition_define", F_TransitionDefine, 2, true},
      {"transition_exists", F_TransitionExists, 1, true},
      {"sleep", F_Sleep, 1, false},
      {"point_in_rectangle", F_Point_In_Rectangle, 6, true},
      {"point_in_triangle", F_Point_In_Triangle, 8, true},
      {"point_in_circle", F_Point_In_Circle, 5, true},
      {"rectangle_in_rectangle", F_Rectangle_In_Rectangle, 8, true},
      {"rectangle_in_triangle", F_Rectangle_In_Triangle, 10, true},
      {"rectangle_in_circle", F_Rectangle_In_Circle, 7, true},
  };
  Function_AddRows(kRows);
}
