// ds_priority_functions.cpp -- the ds_priority built-in functions.
#include "engine/data/ds_args.h"
#include "engine/data/ds_priority.h"

namespace {

// Lets scripts reach priority queues by number: each function but create turns its first argument
// into a queue through this lookup, then leaves the work to one CDS_Priority method. When the
// lookup gives null, the functions that test it return with result untouched. Slots found inside a
// queue are copied into result, so the script never holds a pointer into the blocks.
// DsPriority_RegisterFunctions ties the script names to these functions and has to run before
// scripts can call them.
CDS_Priority* PrioArg(RValue* args, int i = 0) { return DS_Arg(theprio, args, i); }

DS_BUILTIN(F_DsPriorityCreate) {
  int id = theprio.FindFree();
  // With no free id nothing is made, and result keeps what the caller put there.
  if (id < 0) return;
  theprio.Put(id, new CDS_Priority());
  RValue_SetReal(&result, id);
}

DS_BUILTIN(F_DsPriorityDestroy) {
  // The number is read as well as the pointer because Free needs the id; the lookup below has to
  // succeed before either the object or its slot is touched.
  int id = QXGetInt32(args, 0);
  CDS_Priority* p = PrioArg(args);
  if (!p) return;
  delete p;
  theprio.Free(id);
}

DS_BUILTIN(F_DsPriorityClear) {
  if (CDS_Priority* p = PrioArg(args)) p->Clear();
}

DS_BUILTIN(F_DsPriorityCopy) {
  CDS_Priority* dst = PrioArg(args);
  if (!dst) return;
  // Assign replaces the old entries of dst; when both ids name the same queue it changes nothing.
  if (CDS_Priority* src = PrioArg(args, 1)) dst->Assign(src);
}

DS_BUILTIN(F_DsPrioritySize) {
  if (CDS_Priority* p = PrioArg(args)) RValue_SetReal(&result, p->Size());
}

DS_BUILTIN(F_DsPriorityEmpty) {
  if (CDS_Priority* p = PrioArg(args)) RValue_SetReal(&result, p->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsPriorityAdd) {
  if (CDS_Priority* p = PrioArg(args)) p->Add(&args[1], &args[2]);
}

DS_BUILTIN(F_DsPriorityChangePriority) {
  if (CDS_Priority* p = PrioArg(args)) p->Change(&args[1], &args[2]);
}

DS_BUILTIN(F_DsPriorityFindPriority) {
  if (CDS_Priority* p = PrioArg(args))
    if (const RValue* v = p->Find(&args[1])) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsPriorityDeleteValue) {
  if (CDS_Priority* p = PrioArg(args)) p->Delete(&args[1]);
}

DS_BUILTIN(F_DsPriorityDeleteMin) {
  // Unlike the find functions, this writes result even when the queue is empty: DeleteMin sets it
  // to the real 0 first.
  if (CDS_Priority* p = PrioArg(args)) p->DeleteMin(&result);
}

DS_BUILTIN(F_DsPriorityFindMin) {
  if (CDS_Priority* p = PrioArg(args))
    if (const RValue* v = p->FindMin()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsPriorityDeleteMax) {
  if (CDS_Priority* p = PrioArg(args)) p->DeleteMax(&result);
}

DS_BUILTIN(F_DsPriorityFindMax) {
  if (CDS_Priority* p = PrioArg(args))
    if (const RValue* v = p->FindMax()) COPY_RValue(&result, v);
}

DS_BUILTIN(F_DsPriorityWrite) {
  DS_TextResult(result, PrioArg(args));
}

DS_BUILTIN(F_DsPriorityRead) {
  CDS_Priority* p = PrioArg(args);
  if (!p) return;
  // argc is tested before args[2] is read, so a call with two arguments reads the text with legacy
  // false. A failed read is not reported here, and the queue keeps its entries.
  if (const char* text = QXGetString(args, 1)) p->ReadFromString(text, argc >= 3 && QXGetBool(args, 2));
}

}  // namespace

void DsPriority_RegisterFunctions() {
  // Each row pairs a script name with its function and the number of arguments that function reads
  // without testing argc.
  static const FunctionRow kRows[] = {
      {"ds_priority_create", F_DsPriorityCreate, 0, true},
      {"ds_priority_destroy", F_DsPriorityDestroy, 1, true},
      {"ds_priority_clear", F_DsPriorityClear, 1, true},
      {"ds_priority_copy", F_DsPriorityCopy, 2, true},
      {"ds_priority_size", F_DsPrioritySize, 1, true},
      {"ds_priority_empty", F_DsPriorityEmpty, 1, true},
      {"ds_priority_add", F_DsPriorityAdd, 3, true},
      {"ds_priority_change_priority", F_DsPriorityChangePriority, 3, true},
      {"ds_priority_find_priority", F_DsPriorityFindPriority, 2, true},
      {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2, true},
      {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1, true},
      {"ds_priority_find_min", F_DsPriorityFindMin, 1, true},
      {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1, true},
      {"ds_priority_find_max", F_DsPriorityFindMax, 1, true},
      {"ds_priority_write", F_DsPriorityWrite, 1, true},
      {"ds_priority_read", F_DsPriorityRead, 2, true},
  };
  Function_AddRows(kRows);
}
