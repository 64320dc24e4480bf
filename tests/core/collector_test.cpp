// collector_test.cpp -- the collector of script objects: the switch, what is
// kept (global object, prototypes, bound values, array cells, registered
// roots), cycles, dispose during the sweep, the query form, the teardown and
// the context stack.
#include "engine/core/collector.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "script_object_fixture.h"
#include "tests/support/value_helpers.h"

using namespace testobj;
using namespace test_values;

namespace {

class Collector : public FreshObjects {
 protected:
  void SetUp() override {
    FreshObjects::SetUp();
    g_fJSGarbageCollection = true;
    g_pGlobal = NewPlain();
  }
  static bool Freed(const QXObjectBase* o) { return !Registered(o) && OnFreeList(o); }
};

class CollectorOff : public FreshObjects {};
class CollectorContextStack : public FreshObjects {};

}  // namespace

TEST_F(CollectorOff, CollectionDoesNothing) {
  g_fJSGarbageCollection = false;
  QXObjectBase* lost = NewPlain();
  uint32_t counter = QXObjectBase::ms_currentCounter;
  EXPECT_FALSE(MarkAndSweep(nullptr));
  EXPECT_FALSE(MarkAndSweep(lost));
  EXPECT_EQ(QXObjectBase::ms_currentCounter, counter);
  EXPECT_TRUE(Registered(lost));
  FreeAllObjects();
  EXPECT_TRUE(Registered(lost));
}

TEST_F(Collector, KeepsWhatIsReachableAndFreesTheRest) {
  QXObjectBase* member = NewPlain();
  QXObjectBase* proto = NewPlain();
  QXObjectBase* boundSelf = NewPlain();
  QXObjectBase* boundScope = NewPlain();
  QXObjectBase* inFlat = NewPlain();
  QXObjectBase* accessor = NewPlain();
  QXObjectBase* lost = NewPlain();
  QXObjectBase* lostProto = NewPlain();
  lost->m_pPrototype = lostProto;

  g_pGlobal->Add("member", member, 0);
  member->m_pPrototype = proto;
  CScriptRef* ref = BuiltinRef(CountingBuiltin);
  ref->m_boundThis = ObjectValue(boundSelf);
  ref->m_scope = ObjectValue(boundScope);
  proto->Add("method", ref, 0);
  QXObjectBase* flat = QXObjectBase::Alloc(2, VALUE_UNSET, true);
  flat->m_yyvars[1] = ObjectValue(inFlat);
  g_pGlobal->Add("flat", flat, 0);
  // The copy rule carries no accessor payload: write the cell directly.
  RValue* acc = g_pGlobal->FindOrAllocValue("acc");
  *acc = ObjectValue(accessor);
  acc->kind = VALUE_ACCESSOR;

  MarkAndSweep(nullptr);
  for (QXObjectBase* kept : {g_pGlobal, member, proto, static_cast<QXObjectBase*>(ref), boundSelf, boundScope, flat,
                             inFlat, accessor})
    EXPECT_TRUE(Registered(kept)) << kept;
  EXPECT_TRUE(Freed(lost));
  EXPECT_TRUE(Freed(lostProto));
  EXPECT_EQ(member->m_markStamp, QXObjectBase::ms_currentCounter);
}

TEST_F(Collector, ObjectsHeldOnlyInArrayCellsSurvive) {
  QXObjectBase* inArray = NewPlain();
  QXObjectBase* inNested = NewPlain();
  RValue arr;
  RValue_SetUndefined(&arr);
  *ARRAY_LVAL_RValue(&arr, 32000 + 3) = ObjectValue(inArray);
  RValue* nested = ARRAY_LVAL_RValue(&arr, 5);
  *ARRAY_LVAL_RValue(nested, 1) = ObjectValue(inNested);
  // The array holds itself too: marking must still end.
  RValue* self = ARRAY_LVAL_RValue(&arr, 6);
  COPY_RValue(self, &arr);
  g_pGlobal->Add("arr", arr, 0);
  FREE_RValue(&arr);

  MarkAndSweep(nullptr);
  EXPECT_TRUE(Registered(inArray));
  EXPECT_TRUE(Registered(inNested));
  // Once the array is dropped its objects go.
  RValue* cell = g_pGlobal->FindValue("arr");
  RefDynamicArrayOfRValue* record = cell->pRefArray;
  FREE_RValue(&record->pArray[0].arr[6]);  // break the self reference
  RValue_SetUndefined(&record->pArray[0].arr[6]);
  FREE_RValue(cell);
  RValue_SetUndefined(cell);
  MarkAndSweep(nullptr);
  EXPECT_TRUE(Freed(inArray));
  EXPECT_TRUE(Freed(inNested));
}

TEST_F(Collector, TwoObjectCycleIsFreedInOneCollection) {
  QXObjectBase* a = NewPlain();
  QXObjectBase* b = NewPlain();
  a->Add("other", b, 0);
  b->Add("other", a, 0);
  MarkAndSweep(nullptr);
  EXPECT_TRUE(Freed(a));
  EXPECT_TRUE(Freed(b));
}

namespace {
// A container standing in for a data structure: its values are roots with or
// without a running room.
std::vector<RValue>& Container() {
  static std::vector<RValue> values;
  return values;
}
void MarkContainer(unsigned* bits, int size, void* context) {
  EXPECT_EQ(context, &Container());
  for (const RValue& v : Container()) RVALUE_GC(&v, bits, size);
}
}  // namespace

TEST_F(Collector, RegisteredRootsKeepTheirObjectsBetweenRooms) {
  QXObjectBase* held = NewPlain();
  QXObjectBase* inHeldArray = NewPlain();
  Container().push_back(ObjectValue(held));
  RValue arr;
  RValue_SetUndefined(&arr);
  *ARRAY_LVAL_RValue(&arr, 0) = ObjectValue(inHeldArray);
  Container().push_back(arr);
  GC_AddRootMarker(MarkContainer, &Container());
  MarkAndSweep(nullptr);
  MarkAndSweep(nullptr);
  EXPECT_TRUE(Registered(held));
  EXPECT_TRUE(Registered(inHeldArray));
  GC_RemoveRootMarker(MarkContainer, &Container());
  MarkAndSweep(nullptr);
  EXPECT_TRUE(Freed(held));
  EXPECT_TRUE(Freed(inHeldArray));
  FREE_RValue(&Container()[1]);
}

TEST_F(Collector, LongChainsAreMarkedWithoutDeepRecursion) {
  QXObjectBase* last = g_pGlobal;
  std::vector<QXObjectBase*> chain;
  for (int i = 0; i < 200000; ++i) {
    QXObjectBase* next = NewPlain();
    last->m_pPrototype = next;
    last = next;
    chain.push_back(next);
  }
  MarkAndSweep(nullptr);
  EXPECT_TRUE(Registered(chain.front()));
  EXPECT_TRUE(Registered(chain.back()));
  EXPECT_GE(g_objectstouched, 200001);
}

TEST_F(Collector, MarkingClearsTheUnmarkedFlag) {
  QXObjectBase* member = NewPlain();
  member->m_flags |= OBJECT_FLAG_UNMARKED;
  g_pGlobal->Add("m", member, 0);
  MarkAndSweep(nullptr);
  EXPECT_EQ(member->m_flags & OBJECT_FLAG_UNMARKED, 0);
}

TEST_F(Collector, QueryAnswersWhetherMarkingMissedWithoutSweeping) {
  QXObjectBase* kept = NewPlain();
  QXObjectBase* lost = NewPlain();
  g_pGlobal->Add("kept", kept, 0);
  EXPECT_TRUE(MarkAndSweep(lost));
  EXPECT_FALSE(MarkAndSweep(kept));
  EXPECT_TRUE(Registered(lost));
}

namespace {
std::vector<QXObjectBase*>& MadeByDispose() {
  static std::vector<QXObjectBase*> made;
  return made;
}
// A dispose that makes enough objects to grow the slot table mid-sweep and
// asks for a collection of its own.
void AllocatingDispose(RValue&, CInstance* self, CInstance*, int, RValue*) {
  Calls().push_back(reinterpret_cast<QXObjectBase*>(self));
  for (int i = 0; i < 300; ++i) MadeByDispose().push_back(NewPlain());
  EXPECT_FALSE(MarkAndSweep(nullptr));
}
}  // namespace

TEST_F(Collector, DisposeThatAllocatesDuringTheSweepIsSafe) {
  // The method is registered before the objects that use it, so the sweep
  // meets it first.
  CScriptRef* method = BuiltinRef(AllocatingDispose);
  std::vector<QXObjectBase*> dying;
  for (int i = 0; i < 3; ++i) {
    QXObjectBase* o = NewPlain();
    o->Add("dispose", method, 0);
    o->Add("text", "a string", 0);
    dying.push_back(o);
  }
  int32_t sizeBefore = g_slotObjects.m_size;
  MarkAndSweep(nullptr);
  ASSERT_EQ(Calls().size(), 3u);
  for (size_t i = 0; i < dying.size(); ++i) {
    EXPECT_EQ(Calls()[i], dying[i]);
    EXPECT_TRUE(Freed(dying[i]));
  }
  EXPECT_GT(g_slotObjects.m_size, sizeBefore);
  for (QXObjectBase* made : MadeByDispose()) ASSERT_TRUE(Registered(made));
  // Unreached, they go at the next collection.
  MarkAndSweep(nullptr);
  for (QXObjectBase* made : MadeByDispose()) EXPECT_FALSE(Registered(made));
  EXPECT_EQ(Calls().size(), 3u);
}

namespace {
struct Derived : QXObjectBase {
  explicit Derived(bool* deleted) : QXObjectBase(0, VALUE_UNSET), m_deleted(deleted) { SlotTable_Register(this); }
  ~Derived() override { *m_deleted = true; }
  bool* m_deleted;
};
}  // namespace

TEST_F(Collector, DerivedObjectsAreDeletedNotRecycled) {
  bool deleted = false;
  new Derived(&deleted);
  MarkAndSweep(nullptr);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(QXObjectBase::ms_pFreeList, nullptr);
}

TEST_F(Collector, TeardownFreesEverythingWithoutDispose) {
  QXObjectBase* a = NewPlain();
  a->Add("dispose", BuiltinRef(CountingBuiltin), 0);
  g_pGlobal->Add("a", a, 0);
  g_pScopeHead = a;
  g_QXJSStandardBuiltInObjectPrototype = a;
  JS_Standard_Builtin_Function_Prototype = a;
  length_slot = 4;
  FreeAllObjects();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(g_slotObjects.m_used, 0);
  for (int32_t i = 0; i < g_slotObjects.m_size; ++i) EXPECT_EQ(g_slotObjects.m_pObjects[i], nullptr);
  EXPECT_EQ(g_pGlobal, nullptr);
  EXPECT_EQ(g_pScopeHead, nullptr);
  EXPECT_EQ(g_QXJSStandardBuiltInObjectPrototype, nullptr);
  EXPECT_EQ(JS_Standard_Builtin_Function_Prototype, nullptr);
  EXPECT_EQ(length_slot, -1);
  EXPECT_TRUE(g_ShouldDispose);
  QXObjectBase::FreeAll();
}

TEST_F(Collector, ResetEmptiesTheGenerationRecords) {
  GC_InitGenerations();
  for (int g = 0; g < GC_GENERATIONS; ++g) EXPECT_EQ(g_GCGens[g].m_gen, g);
  g_GCGens[2].m_pRoots->Insert(g_pGlobal, g_pGlobal);
  g_GCGens[2].m_objectsCollected = 4;
  g_GenToCollect = 2;
  g_GCframe = 9;
  ResetGC();
  EXPECT_EQ(g_GCGens[2].m_pRoots->m_numUsed, 0);
  EXPECT_EQ(g_GCGens[2].m_pRoots->Find(g_pGlobal), nullptr);
  EXPECT_EQ(g_GCGens[2].m_pRoots->m_curSize, 16);
  EXPECT_EQ(g_GCGens[2].m_objectsCollected, 0);
  EXPECT_EQ(g_GenToCollect, 0);
  EXPECT_EQ(g_GCframe, 0);
}

TEST_F(CollectorContextStack, PushPopAndTopOnlyWhileCollecting) {
  QXObjectBase* a = NewPlain();
  QXObjectBase* b = NewPlain();
  PushContextStack(a);
  EXPECT_EQ(GetContextStackTop(), nullptr);
  g_fJSGarbageCollection = true;
  PushContextStack(a);
  PushContextStack(b);
  EXPECT_EQ(g_ContextStackMax, 2);
  EXPECT_EQ(GetContextStackTop(), b);
  PopContextStack();
  EXPECT_EQ(GetContextStackTop(), a);
  PopContextStack();
  PopContextStack();
  EXPECT_EQ(GetContextStackTop(), nullptr);
  EXPECT_EQ(g_ContextStackTop, 0);
}
