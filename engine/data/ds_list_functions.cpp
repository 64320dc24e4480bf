// ds_list_functions.cpp -- the ds_list built-in functions: arguments in,
// CDS_List operations, results out.
#include "engine/core/error.h"
#include "engine/data/ds_args.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_nesting.h"

namespace {

DS_BUILTIN(F_DsListCreate) {
  int id = DS_CreateList();
  // A negative id means no list could be made; result then stays as the caller set it.
  if (id >= 0) RValue_SetReal(&result, id);
}

DS_BUILTIN(F_DsListDestroy) {
  int id = QXGetInt32(args, 0);
  // Only an id outside the table raises the error. An id in range goes on to DS_DestroyList, whose
  // false for an empty slot is dropped, so destroying the same list twice is silent.
  if (!thelists.InRange(id)) {
    DS_IdError();
    return;
  }
  DS_DestroyList(id);  // a slot freed before is ignored
}

DS_BUILTIN(F_DsListClear) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Clear();
}

DS_BUILTIN(F_DsListCopy) {
  CDS_List* dst = DS_Arg(thelists, args, 0);
  if (!dst) return;
  CDS_List* src = DS_Arg(thelists, args, 1);
  // Assign takes a null source as Clear, so without this test a bad source id would empty dst.
  if (src) dst->Assign(src);
}

DS_BUILTIN(F_DsListSize) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) RValue_SetReal(&result, l->Size());
}

DS_BUILTIN(F_DsListEmpty) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) RValue_SetReal(&result, l->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsListAdd) {
  // The ds_list_add row gives -1 where the other rows give a count, so the handler checks argc
  // itself before it reads args. A call with a list and no value ends here too.
  if (argc < 2) {
    DS_IdError();
    return;
  }
  CDS_List* l = DS_Arg(thelists, args, 0);
  if (!l) return;
  // Values go in from left to right: two values added to a list of 3 land at positions 3 and 4.
  for (int i = 1; i < argc; ++i) l->Add(&args[i]);
}

DS_BUILTIN(F_DsListInsert) {
  // A position equal to the size is accepted here and appends, while Replace ignores it: on a list
  // of 3, position 3 works only for the insert.
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Insert(QXGetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListReplace) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Replace(QXGetInt32(args, 1), &args[2]);
}

DS_BUILTIN(F_DsListDelete) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Delete(QXGetInt32(args, 1));
}

DS_BUILTIN(F_DsListFindIndex) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) RValue_SetReal(&result, l->Find(&args[1]));
}

DS_BUILTIN(F_DsListFindValue) {
  CDS_List* l = DS_Arg(thelists, args, 0);
  if (!l) return;
  if (const RValue* v = l->GetValue(QXGetInt32(args, 1))) DS_CopyOut(&result, v);
}

// Mark runs first because it also checks the position: once it answers true, GetValue can't be
// null. When it answers false, result is left untouched.
void MarkEntry(RValue& result, RValue* args, uint32_t mark) {
  CDS_List* l = DS_Arg(thelists, args, 0);
  if (!l) return;
  int position = QXGetInt32(args, 1);
  if (l->Mark(position, mark)) DS_CopyOut(&result, l->GetValue(position));
}

DS_BUILTIN(F_DsListMarkAsList) { MarkEntry(result, args, DS_MARK_LIST); }
DS_BUILTIN(F_DsListMarkAsMap) { MarkEntry(result, args, DS_MARK_MAP); }

DS_BUILTIN(F_DsListSort) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Sort(QXGetBool(args, 1));
}

DS_BUILTIN(F_DsListShuffle) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Shuffle();
}

DS_BUILTIN(F_DsListWrite) {
  DS_TextResult(result, DS_Arg(thelists, args, 0));
}

DS_BUILTIN(F_DsListRead) {
  CDS_List* l = DS_Arg(thelists, args, 0);
  if (!l) return;
  const char* text = QXGetString(args, 1);
  if (text) l->ReadFromString(text, DS_LegacyArg(argc, args));
}

DS_BUILTIN(F_DsListSet) {
  // A position past the end grows the list: setting position 5 in a list of 2 leaves 6 entries,
  // with 2 to 4 the real 0.
  if (CDS_List* l = DS_Arg(thelists, args, 0)) l->Set(QXGetInt32(args, 1), &args[2], nullptr);
}

DS_BUILTIN(F_DsListSetPre) {
  CDS_List* l = DS_Arg(thelists, args, 0);
  if (!l) return;
  l->Set(QXGetInt32(args, 1), &args[2], nullptr);
  // The result comes from the argument and not from the list, so the value is returned even for a
  // negative position, where Set stores nothing.
  COPY_RValue(&result, &args[2]);
}

DS_BUILTIN(F_DsListSetPost) {
  if (CDS_List* l = DS_Arg(thelists, args, 0)) {
    l->Set(QXGetInt32(args, 1), &args[2], &result);
    // The old entry may carry a nesting mark in the high bits of its kind; masking them off hands
    // the script a plain id.
    result.kind &= KIND_MASK;
  }
}

}  // namespace

void DsList_RegisterFunctions() {
  // Most handlers index args without looking at argc, so a row's count must cover the highest
  // index its handler reads: ds_list_insert reads args[2] and needs 3.
  static const FunctionRow kRows[] = {
      {"ds_list_create", F_DsListCreate, 0, true},
      {"ds_list_destroy", F_DsListDestroy, 1, true},
      {"ds_list_clear", F_DsListClear, 1, true},
      {"ds_list_copy", F_DsListCopy, 2, true},
      {"ds_list_size", F_DsListSize, 1, true},
      {"ds_list_empty", F_DsListEmpty, 1, true},
      {"ds_list_add", F_DsListAdd, -1, true},
      {"ds_list_insert", F_DsListInsert, 3, true},
      {"ds_list_replace", F_DsListReplace, 3, true},
      {"ds_list_delete", F_DsListDelete, 2, true},
      {"ds_list_find_index", F_DsListFindIndex, 2, true},
      {"ds_list_find_value", F_DsListFindValue, 2, true},
      {"ds_list_mark_as_list", F_DsListMarkAsList, 2, true},
      {"ds_list_mark_as_map", F_DsListMarkAsMap, 2, true},
      {"ds_list_sort", F_DsListSort, 2, true},
      {"ds_list_shuffle", F_DsListShuffle, 1, true},
      {"ds_list_write", F_DsListWrite, 1, true},
      {"ds_list_read", F_DsListRead, 2, true},
      {"ds_list_set", F_DsListSet, 3, true},
      {"ds_list_set_post", F_DsListSetPost, 3, true},
      {"ds_list_set_pre", F_DsListSetPre, 3, true},
  };
  Function_AddRows(kRows);
}
