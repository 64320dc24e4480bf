// resource_script_builtins.cpp -- script and timeline built-ins: names and
// texts of scripts, running a script (or a callable script object) chosen
// at run time, and building timelines of script moments.
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"
#include "engine/draw/resource_builtins.h"
#include "engine/object/instance.h"
#include "engine/object/timeline.h"

namespace {

// Arguments after the script index that script_execute passes on.
constexpr int kMaxPassedArguments = 15;

void F_ScriptExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Script_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_ScriptGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Script_Name(QXGetInt32(args, 0)));
}

void F_ScriptGetText(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CScript* s = Script_Data(QXGetInt32(args, 0));
  // An index that names no script gets the literal, so GetText is not called through a null
  // pointer.
  QXCreateString(&result, s != nullptr ? s->GetText() : "");
}

// Takes one of two routes by the first argument: a callable script object goes to the
// g_pfnCallRValue hook, and anything else is read as a script index for Script_Perform. The
// arguments after the first are what the callee sees.
void F_ScriptExecute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  // The row for this built-in gives -1 as its argument count, so the function checks for itself
  // that args[0] is there before reading it.
  if (argc < 1) {
    Error_Show_Action("Trying to execute non-existing script.", false);
    return;
  }
  // The kind is tested before ScriptObject_IsCallableValue, so that function sees only object
  // values. A value failing any of the three tests falls through to the index route.
  if (g_fJSGarbageCollection && RValue_Kind(&args[0]) == VALUE_OBJECT && ScriptObject_IsCallableValue(&args[0])) {
    // Drops the callable itself from the list by passing argc - 1 and args + 1. When the hook is
    // not set nothing runs and result stays as it was. The limit of kMaxPassedArguments does not
    // apply on this route.
    if (g_pfnCallRValue) g_pfnCallRValue(self, &result, &args[0], argc - 1, args + 1);
    return;
  }
  const int index = QXGetInt32(args, 0);
  if (!Script_Exists(index)) {
    Error_Show_Action("Trying to execute non-existing script.", false);
    return;
  }
  // Shared copies on this frame: strings and arrays by count, so the
  // script sees the caller's values; Script_Perform releases them.
  RValue cells[kMaxPassedArguments];
  int passed = argc - 1;
  // Keeps the copy loop inside cells. With 20 arguments after the index, the first 15 are passed
  // and the last 5 are dropped without an error.
  if (passed > kMaxPassedArguments) passed = kMaxPassedArguments;
  for (int i = 0; i < passed; ++i) COPY_RValue(&cells[i], &args[i + 1]);
  // Points at cells on this frame and holds no copy, so it is valid only until this function
  // returns.
  DynamicArrayOfRValue array{passed, cells};
  RValue local;
  // Gives local a defined value before the script runs, so a script that returns nothing answers
  // undefined.
  RValue_SetUndefined(&local);
  // The flag is saved and cleared so that the test after the call speaks of this script alone and
  // not of an earlier error.
  const bool errorBefore = Code_Error_Occured;
  Code_Error_Occured = false;
  Script_Perform(index, self, other, passed, &local, &array);
  if (Code_Error_Occured) {
    // Either the string object or its text may be null, so both are tested before the text is
    // used.
    const char* text = Code_Error_String != nullptr && Code_Error_String->m_thing ? Code_Error_String->m_thing : "";
    Error_Show_Action(text, false);
  }
  // Puts the earlier error back: the flag ends up set if it was set before the call or if this
  // script set it.
  Code_Error_Occured = Code_Error_Occured || errorBefore;
  // The old content of result is released before it is overwritten. Local is not released
  // afterwards, because result now holds the same string or array and a second release would count
  // it down twice.
  FREE_RValue(&result);
  result = local;  // the result takes over what local held
}

// ---- timelines

void F_TimelineExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, TimeLine_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_TimelineGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, TimeLine_Name(QXGetInt32(args, 0)));
}

void F_TimelineAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, TimeLine_Add()); }

void F_TimelineDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  // A missing timeline shows the error and answers 0; TimeLine_Delete is reached only with an
  // index that exists.
  if (!TimeLine_Exists(index)) {
    Error_Show_Action("Trying to delete non-existing timeline.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, TimeLine_Delete(index) ? 1 : 0);
}

void F_TimelineMomentClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CTimeLine* t = TimeLine_Data(QXGetInt32(args, 0));
  const int step = QXGetInt32(args, 1);
  if (t != nullptr) t->DeleteMoment(step);
}

void F_TimelineClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CTimeLine* t = TimeLine_Data(QXGetInt32(args, 0));
  if (t != nullptr) t->Clear();
}

// Only writes a console line; no argument is read and no timeline changes.
void F_TimelineMomentAdd(RValue&, CInstance*, CInstance*, int, RValue*) {
  dbg_csol->Output("timeline_moment_add :: deprecated function\n");
}

void F_TimelineMomentAddScript(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CTimeLine* t = TimeLine_Data(QXGetInt32(args, 0));
  const int step = QXGetInt32(args, 1), script = QXGetInt32(args, 2);
  if (t == nullptr) return;
  // Find answers a negative number when no moment sits at this step. The first call for step 30
  // therefore adds a moment, and a later call that finds it changes its script in place.
  if (t->Find(step) >= 0)
    t->MakeMomentScript(step, script);
  else
    t->AddMomentScript(step, script);
}

void F_TimelineSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CTimeLine* t = TimeLine_Data(QXGetInt32(args, 0));
  // An existing timeline without moments answers 0, which keeps it apart from the -1 of a missing
  // one.
  SetNumber(result, t != nullptr ? t->GetCount() : -1);
}

void F_TimelineMaxMoment(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CTimeLine* t = TimeLine_Data(QXGetInt32(args, 0));
  if (t == nullptr) {
    SetNumber(result, -1);
    return;
  }
  // Takes the step of the last moment as the largest, which relies on the moments being ordered by
  // step. With moments at 0, 10 and 45 the count is 3 and GetStep(2) answers 45. An empty timeline
  // answers 0, the same as one with a single moment at step 0; timeline_size tells them apart.
  SetNumber(result, t->GetCount() > 0 ? t->GetStep(t->GetCount() - 1) : 0);
}

}  // namespace

void Resource_RegisterScripts() {
  // The -1 for script_execute marks a call with no fixed argument count, since the number depends
  // on the script being run.
  static const FunctionRow kRows[] = {
      {"script_exists", F_ScriptExists, 1, false},
      {"script_get_name", F_ScriptGetName, 1, false},
      {"script_get_text", F_ScriptGetText, 1, false},
      {"script_execute", F_ScriptExecute, -1, false},
  };
  Function_AddRows(kRows);
}

// Registers the timeline names apart from the script names, so a caller can add either group
// without the other.
void Resource_RegisterTimelines() {
  static const FunctionRow kRows[] = {
      {"timeline_name", F_TimelineGetName, 1, false},
      {"timeline_exists", F_TimelineExists, 1, false},
      {"timeline_get_name", F_TimelineGetName, 1, false},
      {"timeline_add", F_TimelineAdd, 0, true},
      {"timeline_delete", F_TimelineDelete, 1, true},
      {"timeline_moment_clear", F_TimelineMomentClear, 2, true},
      {"timeline_clear", F_TimelineClear, 1, true},
      {"timeline_moment_add", F_TimelineMomentAdd, 3, true},
      {"timeline_moment_add_script", F_TimelineMomentAddScript, 3, true},
      {"timeline_size", F_TimelineSize, 1, true},
      {"timeline_max_moment", F_TimelineMaxMoment, 1, true},
  };
  Function_AddRows(kRows);
}
