// resource_sound_builtins.cpp -- the older sound system's resource
// built-ins: adding, replacing, discarding, restoring and deleting its
// sounds and reading their kind and preload flag; sound_exists and
// sound_get_name also answer for the audio engine.
#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/data_file.h"
#include "engine/draw/resource_builtins.h"

namespace {

void F_SoundExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int id = QXGetInt32(args, 0);
  // g_UseNewAudio decides which system the id belongs to, so the same number can name different
  // sounds, or none, depending on that flag.
  SetNumber(result, (g_UseNewAudio ? Audio_Exists(id) : Sound_Exists(id)) ? 1 : 0);
}

void F_SoundGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int id = QXGetInt32(args, 0);
  QXCreateString(&result, g_UseNewAudio ? Audio_GetName(id) : Sound_Name(id));
}

void F_SoundGetKind(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSound* s = Sound_Data(QXGetInt32(args, 0));
  // Looks in the older system's table whichever way g_UseNewAudio is set; only the existence and
  // name queries switch to the audio engine.
  SetNumber(result, s ? s->kind : -1);
}

void F_SoundGetPreload(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSound* s = Sound_Data(QXGetInt32(args, 0));
  // Answers 0 both for a sound without preload and for an index that names no sound, unlike the
  // kind query, which answers -1 for the latter.
  SetNumber(result, s && s->preload ? 1 : 0);
}

void F_SoundDiscard(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // With the audio engine in use the call ends before any argument is read. Restore, add, replace
  // and delete begin with the same test.
  if (g_UseNewAudio) return;
  // Declaring s inside the condition limits it to the branch where it is not null, so a missing
  // sound is passed over without an error.
  if (CSound* s = Sound_Data(QXGetInt32(args, 0))) s->Discard();
}

void F_SoundRestore(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (g_UseNewAudio) return;
  if (CSound* s = Sound_Data(QXGetInt32(args, 0))) s->Restore();
}

void F_SoundAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Leaves before result is written, so result keeps the value it had on entry.
  if (g_UseNewAudio) return;
  const char* file = QXGetString(args, 0);
  const int kind = QXGetInt32(args, 1);
  const bool preload = QXGetBool(args, 2);
  // The file, kind and preload flag are passed on unchecked, and the number Sound_Add returns goes
  // straight to the script.
  SetNumber(result, Sound_Add(file, kind, preload));
}

void F_SoundReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (g_UseNewAudio) return;
  const int index = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  const int kind = QXGetInt32(args, 2);
  const bool preload = QXGetBool(args, 3);
  // The index is not tested here, unlike in F_SoundDelete; Sound_Replace decides, and its false
  // becomes 0 without a message.
  SetNumber(result, Sound_Replace(index, file, kind, preload) ? 1 : 0);
}

void F_SoundDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (g_UseNewAudio) return;
  const int index = QXGetInt32(args, 0);
  // Shows the error only for a missing sound. A delete that fails on an existing sound also
  // answers 0, but without a message.
  if (!Sound_Exists(index)) {
    Error_Show_Action("Trying to delete non-existing sound.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, Sound_Delete(index) ? 1 : 0);
}

}  // namespace

// Several names share a function: sound_name and sound_get_name read the same name, and
// audio_delete runs F_SoundDelete. A change to one of these functions therefore shows under both
// of its names.
void Resource_RegisterSounds() {
  static const FunctionRow kRows[] = {
      {"sound_name", F_SoundGetName, 1, false},      {"sound_exists", F_SoundExists, 1, false},
      {"sound_get_name", F_SoundGetName, 1, false},  {"sound_get_kind", F_SoundGetKind, 1, false},
      {"sound_get_preload", F_SoundGetPreload, 1, false}, {"sound_discard", F_SoundDiscard, 1, false},
      {"sound_restore", F_SoundRestore, 1, false},   {"sound_add", F_SoundAdd, 3, true},
      {"sound_replace", F_SoundReplace, 4, true},    {"sound_delete", F_SoundDelete, 1, true},
      {"audio_delete", F_SoundDelete, 1, true},
  };
  Function_AddRows(kRows);
}
