// script_object_test.cpp -- script objects: slot storage and its growth,
// the slot table, the free list and reuse, members, dispose on free, script
// references and the value model's object hooks.
#include "engine/core/script_object.h"

#include <gtest/gtest.h>
#include <pcre.h>

#include <cstring>
#include <string>

#include "engine/app/command_line.h"
#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "script_object_fixture.h"
#include "tests/support/value_helpers.h"

using namespace testobj;
using namespace test_values;

namespace {
// Each group is an empty subclass so that its cases get a suite name of their own while sharing
// FreshObjects' set-up: no object left over, an empty name table and no counted calls.
class ScriptObjectDebug : public FreshObjects {};
class ScriptObjectDispose : public FreshObjects {};
class ScriptObjectFreeList : public FreshObjects {};
class ScriptObjectMembers : public FreshObjects {};
class ScriptObjectPool : public FreshObjects {};
class ScriptObjectRefs : public FreshObjects {};
class ScriptObjectSlotTable : public FreshObjects {};
class ScriptObjectSlots : public FreshObjects {};
class ScriptObjectText : public FreshObjects {};
}  // namespace


// NewPlain asks for 0 variables and no flat cells, so the object starts without storage and a read
// is what creates both map and cell. Reading a slot therefore changes the object.
TEST_F(ScriptObjectSlots, FirstReadMakesAnEightBucketMapAndAnUnsetCell) {
  QXObjectBase* o = NewPlain();
  EXPECT_EQ(o->m_numVars, 0);
  EXPECT_EQ(o->m_yyvarsMap, nullptr);
  RValue* cell = o->InternalGetQXVar(7);
  ASSERT_NE(o->m_yyvarsMap, nullptr);
  EXPECT_EQ(o->m_yyvarsMap->m_curSize, 8);
  EXPECT_EQ(cell->kind, VALUE_UNSET);
  EXPECT_EQ(cell->v64, 0);
  // A hit gives the same cell and adds nothing.
  EXPECT_EQ(o->InternalGetQXVar(7), cell);
  // The Ref variant must also find the existing cell. A second cell for slot 7 would show as
  // m_numUsed 2.
  EXPECT_EQ(o->InternalGetQXVarRef(7), cell);
  EXPECT_EQ(o->m_yyvarsMap->m_numUsed, 1);
}

// The sizes fit a load check made before each insert: 60% of 8 is 4.8, so the fifth cell still
// goes in with 4 used, while the sixth finds 5 used and doubles the map to 16. The same holds at
// 16 (9.6: the eleventh grows it) and at 32 (19.2: the twenty-first does).
TEST_F(ScriptObjectSlots, MapDoublesPastSixtyPercentOfItsBuckets) {
  struct Case {
    int slots;
    int buckets;
  } cases[] = {{5, 8}, {6, 16}, {10, 16}, {11, 32}, {20, 32}, {21, 64}};
  for (const Case& c : cases) {
    QXObjectBase* o = NewPlain();
    // Slots are spaced by three so that the keys have gaps and are not simply 0 to n-1.
    for (int s = 0; s < c.slots; ++s) o->InternalGetQXVar(s * 3);
    EXPECT_EQ(o->m_yyvarsMap->m_curSize, c.buckets) << c.slots << " slots";
    // Every cell is still found after the growth.
    for (int s = 0; s < c.slots; ++s) EXPECT_NE(o->m_yyvarsMap->Find(s * 3), nullptr);
  }
}

TEST_F(ScriptObjectSlots, NewCellsTakeTheObjectsNewSlotKind) {
  // The second argument of Alloc is the kind given to cells made later. NewPlain passes
  // VALUE_UNSET there, so another kind is needed to show that the argument is used.
  QXObjectBase* o = QXObjectBase::Alloc(0, VALUE_UNDEFINED, false);
  EXPECT_EQ(o->InternalGetQXVar(3)->kind, VALUE_UNDEFINED);
}

TEST_F(ScriptObjectSlots, FlatCellsServeTheirSlotsAndTheMapTheRest) {
  // With true as the last argument the cells are laid out at once as an array, and only indexes 0
  // to 3 belong to it.
  QXObjectBase* o = QXObjectBase::Alloc(4, VALUE_INT32, true);
  ASSERT_NE(o->m_yyvars, nullptr);
  EXPECT_EQ(o->m_capacity, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o->m_yyvars[i].kind, VALUE_INT32);
    EXPECT_EQ(o->GetSlotRef(i), &o->m_yyvars[i]);
  }
  EXPECT_EQ(o->m_yyvarsMap, nullptr);
  // Slot 4 is the first index past the array and must not be read from it. It gets a map cell, and
  // this is also what creates the map.
  RValue* beyond = o->GetSlotRef(4);
  EXPECT_NE(o->m_yyvarsMap, nullptr);
  EXPECT_EQ(o->m_yyvarsMap->Find(4)->v, beyond);
  // A negative slot fails the lower bound of the array and is kept in the map under the key -1,
  // instead of addressing memory before the first cell.
  RValue* negative = o->GetSlotRef(-1);
  EXPECT_EQ(o->m_yyvarsMap->Find(-1)->v, negative);
}

// Flat cells differ here from map cells: a map cell keeps VALUE_UNDEFINED as its kind, whereas a
// flat cell asked for with that kind starts as the real number 0.
TEST_F(ScriptObjectSlots, FlatCellsOfUndefinedKindReadAsZero) {
  QXObjectBase* o = QXObjectBase::Alloc(2, VALUE_UNDEFINED, true);
  EXPECT_EQ(o->m_yyvars[1].kind, VALUE_REAL);
  EXPECT_EQ(o->m_yyvars[1].val, 0.0);
}

TEST_F(ScriptObjectPool, ForeignCellsAreNotTakenIn) {
  RValue foreign;
  // This cell lives on the stack. If the pool kept it, a later RValuePool_Alloc would hand out
  // memory that ends with this function.
  RValuePool_Free(&foreign);
  RValue* a = RValuePool_Alloc();
  EXPECT_NE(a, &foreign);
  RValuePool_Free(a);
  // The pool works last in, first out: the cell freed last is the next one given.
  EXPECT_EQ(RValuePool_Alloc(), a);
}

TEST_F(ScriptObjectSlotTable, GrowsByHalfWhenFull) {
  std::vector<QXObjectBase*> objects;
  for (int i = 0; i < 128; ++i) objects.push_back(NewPlain());
  EXPECT_EQ(g_slotObjects.m_size, 128);
  // The 129th object finds all 128 entries taken, so the table grows by 128 / 2 = 64 to 192.
  objects.push_back(NewPlain());
  EXPECT_EQ(g_slotObjects.m_size, 192);
  EXPECT_EQ(g_slotObjects.m_used, 129);
  for (QXObjectBase* o : objects) EXPECT_TRUE(Registered(o));
  // The new tail must read as null, the same mark a freed entry carries. Objects made before the
  // growth keep their slot numbers, as Registered checks above.
  for (int i = 129; i < 192; ++i) EXPECT_EQ(g_slotObjects.m_pObjects[i], nullptr);
}

TEST_F(ScriptObjectSlotTable, FreedEntryIsTakenByTheNextObject) {
  std::vector<QXObjectBase*> objects;
  for (int i = 0; i < 10; ++i) objects.push_back(NewPlain());
  // The slot is read before Free, which takes the object out of the table and resets its m_slot to
  // -1.
  int slot = objects[4]->m_slot;
  QXObjectBase::Free(objects[4]);
  EXPECT_EQ(g_slotObjects.m_pObjects[slot], nullptr);
  EXPECT_EQ(g_slotObjects.m_used, 9);
  QXObjectBase* next = NewPlain();
  EXPECT_EQ(next->m_slot, slot);
}

TEST_F(ScriptObjectFreeList, ReusedObjectComesBackClean) {
  // The fields below get values that differ from those of a new object, so any field that reuse
  // forgets to reset fails its own check.
  QXObjectBase* o = QXObjectBase::Alloc(0, VALUE_UNSET, false);
  QXObjectBase* proto = NewPlain();
  o->m_flags = 0x40;  // not extensible, layer bits set
  o->m_getOwnProperty = [](QXObjectBase*, RValue*, const char*) {};
  o->m_deleteProperty = [](QXObjectBase*, RValue*, const char*, bool) {};
  o->m_defineOwnProperty = [](QXObjectBase*, const char*, RValue*, bool) { return 1; };
  o->m_visited = 77;
  o->m_markStamp = 5;
  o->m_generation = 3;
  o->m_kind = OBJECT_KIND_ACCESSOR;
  o->m_pPrototype = proto;
  o->m_className = "Locals";
  o->m_pScope = proto;
  o->InternalGetQXVar(2);
  // The counter is moved to 9 so that a stamp taken from it can be told from both the old mark
  // stamp 5 and a plain zero.
  QXObjectBase::ms_currentCounter = 9;
  QXObjectBase::Free(o);
  // Reading o after Free is valid here because a plain object is parked on the free list and its
  // memory is not given back.
  EXPECT_TRUE(OnFreeList(o));
  EXPECT_EQ(o->m_slot, -1);

  // Count and kind differ from those of the first Alloc, so values kept from the earlier life
  // would show.
  QXObjectBase* again = QXObjectBase::Alloc(3, VALUE_UNDEFINED, false);
  ASSERT_EQ(again, o);
  EXPECT_EQ(again->m_flags, OBJECT_FLAG_EXTENSIBLE);
  EXPECT_EQ(again->m_getOwnProperty, nullptr);
  EXPECT_EQ(again->m_deleteProperty, nullptr);
  EXPECT_EQ(again->m_defineOwnProperty, nullptr);
  EXPECT_EQ(again->m_visited, 0u);
  EXPECT_EQ(again->m_markStamp, 9u);
  EXPECT_EQ(again->m_creationStamp, 9u);
  EXPECT_EQ(again->m_generation, 0);
  EXPECT_EQ(again->m_kind, OBJECT_KIND_PLAIN);
  EXPECT_EQ(again->m_pPrototype, nullptr);
  EXPECT_EQ(again->m_className, nullptr);
  EXPECT_EQ(again->m_pScope, nullptr);
  EXPECT_EQ(again->m_pNextFree, nullptr);
  EXPECT_EQ(again->m_yyvarsMap, nullptr);
  // The count is recorded even though no flat cells were asked for, so m_numVars alone does not
  // tell whether m_yyvars exists.
  EXPECT_EQ(again->m_numVars, 3);
  EXPECT_EQ(again->m_newSlotKind, static_cast<int>(VALUE_UNDEFINED));
  EXPECT_TRUE(Registered(again));
  EXPECT_EQ(QXObjectBase::ms_pFreeList, nullptr);
}

TEST_F(ScriptObjectFreeList, ReuseAsFlatGivesCellsOfTheNewKind) {
  QXObjectBase* o = QXObjectBase::Alloc(2, VALUE_INT32, true);
  // One cell's kind is changed so that old contents could be noticed after reuse. Free drops the
  // whole array, and the next Alloc lays out and fills a new one.
  o->m_yyvars[0].kind = VALUE_BOOL;
  QXObjectBase::Free(o);
  EXPECT_EQ(o->m_yyvars, nullptr);
  QXObjectBase* again = QXObjectBase::Alloc(6, VALUE_INT64, true);
  ASSERT_EQ(again, o);
  ASSERT_NE(again->m_yyvars, nullptr);
  // Only a lower bound is required: the array may have more room than the 6 cells asked for.
  EXPECT_GE(again->m_capacity, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(again->m_yyvars[i].kind, VALUE_INT64);
}

TEST_F(ScriptObjectFreeList, FreeVarsReleasesStringsAndRegexData) {
  QXObjectBase* o = NewPlain();
  o->Add("name", "a text", 7);
  RValue shared;
  RValue_SetUndefined(&shared);
  QXCreateString(&shared, "shared");
  o->Add("copy", shared, 0);
  // One reference is held by the local and one by the cell: adding a string shares its text and
  // does not copy it.
  EXPECT_EQ(shared.pRefString->m_refCount, 2);
  const char* error = nullptr;
  int offset = 0;
  o->m_pRegex = pcre_compile("a+b", 0, &error, &offset, nullptr);
  ASSERT_NE(o->m_pRegex, nullptr);
  // pcre_study may return null without an error when it has nothing to add, so only the compiled
  // pattern is asserted.
  o->m_pRegexStudy = pcre_study(static_cast<pcre*>(o->m_pRegex), 0, &error);
  // FreeVars is called directly, not through Free, so this checks the release of the contents
  // apart from the move to the free list.
  QXObjectBase::FreeVars(o);  // the leak checker sees what is not released
  EXPECT_EQ(o->m_pRegex, nullptr);
  EXPECT_EQ(o->m_pRegexStudy, nullptr);
  EXPECT_EQ(shared.pRefString->m_refCount, 1);
  EXPECT_EQ(o->m_yyvarsMap, nullptr);
  // The count of 1 left above is the local's own reference, which has to be given up here.
  FREE_RValue(&shared);
}

TEST_F(ScriptObjectFreeList, FreeAllDeletesTheFreeList) {
  // Alloc prefers the free list, so each pass takes back the object that the pass before it freed.
  for (int i = 0; i < 3; ++i) QXObjectBase::Free(NewPlain());
  ASSERT_NE(QXObjectBase::ms_pFreeList, nullptr);
  QXObjectBase::FreeAll();
  EXPECT_EQ(QXObjectBase::ms_pFreeList, nullptr);
}

TEST_F(ScriptObjectMembers, AddersStoreKindPayloadAndAttributes) {
  QXObjectBase* o = NewPlain();
  QXObjectBase* other = NewPlain();
  int pointee = 0;
  RValue i64;
  i64.v64 = 1;
  // The source has no attributes but is added with 5 below: the attributes come from the argument
  // of Add, not from the copied value.
  i64.flags = 0;
  i64.kind = VALUE_INT64;
  o->Add("obj", other, 6);
  o->Add("yes", true, 1);
  o->Add("int", 5, 0);
  o->Add("dbl", 2.5, 4);
  o->Add("big", 1LL << 40, 7);
  o->Add("txt", "hello", 2);
  o->Add("ptr", static_cast<void*>(&pointee), 3);
  o->Add("copy", i64, 5);
  o->AddNull("nul", 1);
  struct Expect {
    const char* name;
    uint32_t kind;
    uint32_t flags;
  } table[] = {{"obj", VALUE_OBJECT, 6}, {"yes", VALUE_BOOL, 1},  {"int", VALUE_REAL, 0},
               {"dbl", VALUE_REAL, 4},   {"big", VALUE_INT64, 7}, {"txt", VALUE_STRING, 2},
               {"ptr", VALUE_PTR, 3},    {"copy", VALUE_INT64, 5}, {"nul", VALUE_NULL, 1}};
  // Nine members also take the map from 8 to 16 buckets on the way, so the lookups run on a map
  // that has grown.
  for (const Expect& e : table) {
    EXPECT_TRUE(o->HasValue(e.name)) << e.name;
    RValue* c = o->FindValue(e.name);
    ASSERT_NE(c, nullptr) << e.name;
    EXPECT_EQ(c->kind, e.kind) << e.name;
    EXPECT_EQ(c->flags, e.flags) << e.name;
  }
  EXPECT_EQ(o->FindValue("obj")->pObj, other);
  EXPECT_EQ(o->FindValue("yes")->val, 1.0);
  EXPECT_EQ(o->FindValue("int")->val, 5.0);
  EXPECT_EQ(o->FindValue("big")->v64, 1LL << 40);
  EXPECT_STREQ(o->FindValue("txt")->pRefString->m_thing, "hello");
  EXPECT_EQ(o->FindValue("ptr")->ptr, &pointee);
  // Overwriting releases the old string.
  o->Add("txt", 1.0, 0);
  EXPECT_EQ(o->FindValue("txt")->kind, VALUE_REAL);
}

TEST_F(ScriptObjectMembers, NonExtensibleObjectIsLeftUnchanged) {
  QXObjectBase* o = NewPlain();
  o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  o->Add("x", 5, 0);
  o->Add("y", "text", 0);
  EXPECT_FALSE(o->IsExtensible());
  // Checked before any lookup by name, because FindValue can itself create the map for a name that
  // has a slot.
  EXPECT_EQ(o->m_yyvarsMap, nullptr);
  EXPECT_FALSE(o->HasValue("x"));
}

TEST_F(ScriptObjectMembers, LookupsByName) {
  QXObjectBase* o = NewPlain();
  // No slot for the name: nothing found, nothing made.
  EXPECT_EQ(o->FindValue("never"), nullptr);
  EXPECT_FALSE(o->HasValue("never"));
  EXPECT_EQ(o->m_yyvarsMap, nullptr);
  // FindOrAllocValue gives the name a slot; FindValue then makes an unset cell.
  RValue* made = o->FindOrAllocValue("fresh");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, VALUE_UNSET);
  EXPECT_EQ(o->FindValue("fresh"), made);
  EXPECT_FALSE(o->HasValue("fresh"));  // an unset cell is no value
  RValue_SetReal(made, 1.0);
  EXPECT_TRUE(o->HasValue("fresh"));
  // Without the name table nothing has a slot.
  g_pfnFindSlotFromName = nullptr;
  g_pfnFindAllocSlotFromName = nullptr;
  EXPECT_EQ(o->FindValue("fresh"), nullptr);
  EXPECT_EQ(o->FindOrAllocValue("other"), nullptr);
}

TEST_F(ScriptObjectMembers, AddingACopiedArrayCountsItAndMakesTheCellOwner) {
  QXObjectBase* o = NewPlain();
  RValue arr;
  RValue_SetUndefined(&arr);
  // Writing element 2 turns the undefined local into an array, which then has the single reference
  // held by arr.
  RValue_SetReal(ARRAY_LVAL_RValue(&arr, 2), 4.0);
  o->Add("a", arr, 0);
  RValue* cell = o->FindValue("a");
  EXPECT_EQ(cell->pRefArray, arr.pRefArray);
  EXPECT_EQ(arr.pRefArray->refcount, 2);
  // After the add, pOwner points at the local arr and not at the cell in the object.
  EXPECT_EQ(arr.pRefArray->pOwner, &arr);
  // Adding the same array again over itself keeps it alive.
  o->Add("a", *cell, 1);
  // Source and destination are the same cell here, so taking the new reference and dropping the
  // old one must cancel out. Only the attributes change, from 0 to 1.
  EXPECT_EQ(arr.pRefArray->refcount, 2);
  EXPECT_EQ(cell->flags, 1u);
  FREE_RValue(&arr);
  // With the local gone the cell holds the last reference, and the array with its element 2 must
  // still be there.
  EXPECT_EQ(cell->pRefArray->refcount, 1);
  EXPECT_EQ(cell->pRefArray->pArray[0].arr[2].val, 4.0);
}

TEST_F(ScriptObjectMembers, AssignVarsCopiesEveryMemberUnderItsSlot) {
  QXObjectBase* source = NewPlain();
  source->Add("s", "text", 3);
  source->Add("n", 2.0, 0);
  QXObjectBase* target = NewPlain();
  target->Add("old", "dropped", 0);
  target->AssignVars(source);
  EXPECT_EQ(target->m_yyvarsMap->m_curSize, 8);
  // Two cells and 8 buckets show that the target's former map was replaced, not merged into. This
  // is counted before the lookups below, since FindValue may add an unset cell.
  EXPECT_EQ(target->m_yyvarsMap->m_numUsed, 2);
  RValue* s = target->FindValue("s");
  // Each object has a cell of its own, while the string behind both is shared and counted twice.
  EXPECT_NE(s, source->FindValue("s"));
  EXPECT_EQ(s->pRefString, source->FindValue("s")->pRefString);
  EXPECT_EQ(s->pRefString->m_refCount, 2);
  EXPECT_EQ(s->flags, 3u);
  EXPECT_EQ(target->FindValue("n")->val, 2.0);
  EXPECT_FALSE(target->HasValue("old"));
}

TEST_F(ScriptObjectDispose, CallableDisposeRunsOnceWithTheObjectAsSelf) {
  QXObjectBase* o = NewPlain();
  o->Add("dispose", BuiltinRef(CountingBuiltin), 0);
  QXObjectBase::Free(o);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], o);
  // Running dispose does not keep the object alive: it still ends on the free list.
  EXPECT_TRUE(OnFreeList(o));
}

TEST_F(ScriptObjectDispose, DisposeIsFoundThroughThePrototype) {
  QXObjectBase* proto = NewPlain();
  proto->Add("dispose", BuiltinRef(CountingBuiltin), 0);
  QXObjectBase* o = NewPlain();
  o->m_pPrototype = proto;
  // Only o is freed here. The prototype goes in TearDown, where objects are freed without dispose,
  // so the single call must have o as its self although the member belongs to proto.
  QXObjectBase::Free(o);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0], o);
}

TEST_F(ScriptObjectDispose, NoCallWithoutACallableDispose) {
  struct Case {
    const char* what;
    void (*setUp)(QXObjectBase*);
  } cases[] = {
      {"number", [](QXObjectBase* o) { o->Add("dispose", 3.0, 0); }},
      {"plain object", [](QXObjectBase* o) { o->Add("dispose", NewPlain(), 0); }},
      {"disposal off",
       [](QXObjectBase* o) {
         o->Add("dispose", BuiltinRef(CountingBuiltin), 0);
         // This switch is global and FreshObjects does not touch it, so the loop below turns it on
         // again after each case.
         g_ShouldDispose = false;
       }},
      {"flat cells",
       [](QXObjectBase* o) {
         o->Add("dispose", BuiltinRef(CountingBuiltin), 0);
         // The member is added first and the flat array attached by hand afterwards. One zeroed
         // cell goes with an m_numVars of 1, and it comes from the memory manager because Free
         // releases the array.
         o->m_yyvars = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue)));
         o->m_numVars = 1;
       }},
  };
  for (const Case& c : cases) {
    QXObjectBase* o = NewPlain();
    c.setUp(o);
    QXObjectBase::Free(o);
    // Calls is not cleared between the passes, so a call made in one case would fail the later
    // ones too.
    EXPECT_TRUE(Calls().empty()) << c.what;
    g_ShouldDispose = true;
  }
}

TEST_F(ScriptObjectRefs, ScriptReferenceIsRegisteredCallableAndDeletedOnFree) {
  RValue v;
  QXSetScriptRef(&v);
  ASSERT_EQ(v.kind, VALUE_OBJECT);
  auto* ref = static_cast<CScriptRef*>(v.pObj);
  EXPECT_EQ(ref->m_kind, OBJECT_KIND_SCRIPTREF);
  EXPECT_EQ(ref->m_scope.kind, VALUE_UNSET);
  EXPECT_EQ(ref->m_boundThis.kind, VALUE_UNSET);
  EXPECT_EQ(ref->m_callScript, nullptr);
  EXPECT_EQ(ref->m_callCpp, nullptr);
  EXPECT_TRUE(Registered(ref));
  EXPECT_STREQ(KindName(&v), "method");
  // Saved now because ref is deleted by Free and can't be read afterwards, unlike a plain object.
  int slot = ref->m_slot;
  QXObjectBase::Free(ref);  // deleted: ASan reports any later use
  EXPECT_EQ(g_slotObjects.m_pObjects[slot], nullptr);
  // A script reference never reaches the free list, whose entries Alloc hands out again as plain
  // objects.
  EXPECT_EQ(QXObjectBase::ms_pFreeList, nullptr);
}

TEST_F(ScriptObjectRefs, CallUsesTheBoundSelfAndPushesIt) {
  g_fJSGarbageCollection = true;
  CScriptRef* ref = BuiltinRef([](RValue& result, CInstance* self, CInstance* other, int argc, RValue*) {
    Calls().push_back(reinterpret_cast<QXObjectBase*>(self));
    EXPECT_EQ(self, other);
    // The self is on top of the context stack while the routine runs, and the stack is empty again
    // once the calls have returned.
    EXPECT_EQ(GetContextStackTop(), reinterpret_cast<QXObjectBase*>(self));
    RValue_SetReal(&result, argc);
  });
  QXObjectBase* caller = NewPlain();
  QXObjectBase* bound = NewPlain();
  RValue fn = ObjectValue(ref);
  RValue result;
  RValue_SetUndefined(&result);
  // m_boundThis is still unset, so the caller serves as self. The null argument array does no harm
  // because the routine only stores the count, which gives the result 2.
  EXPECT_EQ(g_pfnCallRValue(caller, &result, &fn, 2, nullptr), 0);
  ref->m_boundThis = ObjectValue(bound);
  // Now the bound object takes the caller's place, and a null result pointer is accepted by the
  // call.
  EXPECT_EQ(g_pfnCallRValue(caller, nullptr, &fn, 0, nullptr), 0);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0], caller);
  EXPECT_EQ(Calls()[1], bound);
  EXPECT_EQ(result.val, 2.0);
  EXPECT_EQ(GetContextStackTop(), nullptr);
  RValue number;
  RValue_SetReal(&number, 1.0);
  // Return value 1 means that nothing was called because the value is not callable; a call that
  // was made gives 0.
  EXPECT_EQ(g_pfnCallRValue(caller, &result, &number, 0, nullptr), 1);
}

TEST_F(ScriptObjectRefs, InstanceValueIsAPlainObjectOfTheInstanceSlotCount) {
  g_nInstanceVariables = 12;
  RValue v;
  QXSetInstance(&v);
  ASSERT_EQ(v.kind, VALUE_OBJECT);
  EXPECT_EQ(v.pObj->m_numVars, 12);
  // The instance slot count is only recorded: no flat cells are made, and each variable gets a map
  // cell when it is first used.
  EXPECT_EQ(v.pObj->m_yyvars, nullptr);
  EXPECT_EQ(v.pObj->m_newSlotKind, static_cast<int>(VALUE_UNSET));
  EXPECT_STREQ(KindName(&v), "object");
}

TEST_F(ScriptObjectText, ObjectPrintsThroughItsToStringOnce) {
  QXObjectBase* o = NewPlain();
  o->Add("toString", BuiltinRef(CountingBuiltin), 0);
  RValue v = ObjectValue(o);
  EXPECT_EQ(Text(v), "text");
  EXPECT_EQ(Calls().size(), 1u);
  // Without a callable toString an object prints nothing.
  QXObjectBase* bare = NewPlain();
  // A number under the name toString can't be called, so the text is empty and the call count
  // stays at 1.
  bare->Add("toString", 1.0, 0);
  EXPECT_EQ(Text(ObjectValue(bare)), "");
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(ScriptObjectDebug, CreationTraceOnlyWhileScriptDebugging) {
  QXObjectBase* quiet = NewPlain();
  EXPECT_EQ(quiet->m_pCreationTraceVM, nullptr);
  g_fVMDebug = true;
  QXObjectBase* traced = NewPlain();
  EXPECT_EQ(traced->m_pCreationTraceVM, vmGetCallStack());
  // Without this check the comparison above would also pass if both pointers were null.
  EXPECT_NE(vmGetCallStack(), nullptr);
}
