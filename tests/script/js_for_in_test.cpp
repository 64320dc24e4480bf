// js_for_in_test.cpp -- property name listing and the for-in built-ins:
// order, enumerability, elements, String positions, shadowed names,
// deleted members and the end of a loop.
#include "engine/script/js_for_in.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/script/js_array.h"
#include "engine/script/js_construct.h"
#include "engine/script/js_string.h"
#include "full_global_fixture.h"

using namespace testjs;

namespace {

using NameList = std::vector<std::string>;

NameList Sorted(NameList n) {
  std::sort(n.begin(), n.end());
  return n;
}

class ScriptForIn : public StandardCase {
 protected:
  // The names a whole for-in loop over v lists.
  std::vector<std::string> Loop(RValue v) {
    RValue it = Run(F_JSForInIterator, {v});
    std::vector<std::string> names;
    if (RValue_Kind(&it) == VALUE_UNDEFINED) return names;
    EXPECT_EQ(RValue_Kind(&it), VALUE_ITERATOR);
    for (int guard = 0; guard < 100; ++guard) {
      RValue n = Run(F_JSForInIteratorGetNext, {it});
      if (RValue_Kind(&n) == VALUE_UNDEFINED) break;
      names.emplace_back(Text(&n));
    }
    Run(F_JSForInIteratorDelete, {it});
    return names;
  }
  void Define(QXObjectBase* o, const char* name, RValue v, uint32_t attributes) {
    RValue d;
    JS_MakeDataDescriptor(&d, &v, attributes);
    JS_DefineOwnProperty(o, name, &d, false);
    FREE_RValue(&d);
  }
};

}  // namespace

TEST_F(ScriptForIn, ListsEnumerableMembersInSlotOrderThenThePrototypes) {
  QXObjectBase* proto = JS_NewPlainObject();
  Define(proto, "inherited", Num(1), JS_ATTR_ALL);
  Define(proto, "shadowed", Num(2), JS_ATTR_ALL);
  Define(proto, "hidden", Num(3), JS_ATTR_ALL);
  Define(proto, "same", Num(6), JS_ATTR_ALL);
  Define(proto, "veiled", Num(7), JS_ATTR_ALL);
  QXObjectBase* o = JS_NewPlainObject();
  o->m_pPrototype = proto;
  Define(o, "a", Num(1), JS_ATTR_ALL);
  Define(o, "b", Num(2), JS_ATTR_ALL);
  Define(o, "quiet", Num(3), JS_ATTR_WRITABLE);  // not enumerable
  Define(o, "shadowed", Num(4), JS_ATTR_ALL);
  Define(o, "hidden", Num(5), 0);                // hides the enumerable one
  Define(o, "same", Num(6), JS_ATTR_ALL);        // the same value as the prototype's: listed once
  Define(o, "veiled", Num(7), 0);                // not enumerable, but the prototype's value
  NameList names = Loop(Obj(o));
  // Own names (in slot-map order), then the prototype's whose value the
  // object reads under the same name and that were not listed already.
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(Sorted(NameList(names.begin(), names.begin() + 4)), (NameList{"a", "b", "same", "shadowed"}));
  EXPECT_EQ(Sorted(NameList(names.begin() + 4, names.end())), (NameList{"inherited", "veiled"}));
  // The standard functions of Object.prototype are not enumerable.
  EXPECT_TRUE(Loop(Obj(JS_NewPlainObject())).empty());
}

TEST_F(ScriptForIn, NullUndefinedAndNumbersListNothingAndStringsTheirPositions) {
  EXPECT_TRUE(Loop(Null()).empty());
  EXPECT_TRUE(Loop(Undef()).empty());
  EXPECT_EQ(RValue_Kind(Tmp(Run(F_JSForInIterator, {Null()}))), VALUE_UNDEFINED);
  EXPECT_TRUE(Loop(Num(5)).empty());
  EXPECT_TRUE(Loop(Bool(true)).empty());
  EXPECT_EQ(Loop(S("ab")), (NameList{"0", "1"}));
  RValue wrapper = Run(JS_String, {S("xyz")});
  EXPECT_EQ(Loop(wrapper), (NameList{"0", "1", "2"}));
  // A position held as a member as well is listed once.
  Define(wrapper.pObj, "1", Undef(), JS_ATTR_ALL);
  NameList names = Loop(wrapper);
  EXPECT_EQ(Sorted(names), (NameList{"0", "1", "2"}));
}

TEST_F(ScriptForIn, ArraysListNamedMembersThenElementsWithoutHoles) {
  RValue a = Run(F_JSArrayCall, {S("x"), S("y")});
  ASSERT_EQ(RValue_Kind(&a), VALUE_OBJECT);
  Define(a.pObj, "tag", Num(1), JS_ATTR_ALL);
  RValue v = S("z");
  // The write past the end fills 2 and 3 with undefined; 3 is made a hole.
  JS_Object_Put(a.pObj, &v, "4", false);
  RValue deleted;
  JS_DeleteProperty(a.pObj, &deleted, "3", false);
  NameList names = Loop(a);
  // Named members come before the elements; either way each is listed once.
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "tag"), 1);
  for (const char* n : {"0", "1", "2", "4"}) EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
  EXPECT_EQ(std::count(names.begin(), names.end(), "length"), 0);
}

TEST_F(ScriptForIn, MembersDeletedDuringTheLoopAreNotListed) {
  QXObjectBase* o = JS_NewPlainObject();
  for (const char* n : {"p", "q", "r"}) Define(o, n, Num(1), JS_ATTR_ALL);
  RValue it = Run(F_JSForInIterator, {Obj(o)});
  RValue first = Run(F_JSForInIteratorGetNext, {it});
  std::string name = Text(&first);
  // Delete every other member: the loop ends without listing them.
  for (const char* n : {"p", "q", "r"}) {
    if (name == n) continue;
    RValue out;
    JS_DeleteProperty(o, &out, n, false);
  }
  EXPECT_EQ(RValue_Kind(Tmp(Run(F_JSForInIteratorGetNext, {it}))), VALUE_UNDEFINED);
  EXPECT_EQ(RValue_Kind(Tmp(Run(F_JSForInIteratorGetNext, {it}))), VALUE_UNDEFINED);
  Run(F_JSForInIteratorDelete, {it});
}

TEST_F(ScriptForIn, MembersAddedDuringTheLoopNeverRepeatOrHideTheOthers) {
  // Enough new members that the object's slot map grows under the loop.
  QXObjectBase* o = JS_NewPlainObject();
  const NameList first = {"m0", "m1", "m2", "m3"};
  for (const std::string& n : first) Define(o, n.c_str(), Num(1), JS_ATTR_ALL);
  RValue it = Run(F_JSForInIterator, {Obj(o)});
  NameList names;
  RValue n = Run(F_JSForInIteratorGetNext, {it});
  names.emplace_back(Text(&n));
  for (int i = 0; i < 200; ++i) Define(o, ("added" + std::to_string(i)).c_str(), Num(2), JS_ATTR_ALL);
  for (int guard = 0; guard < 1000; ++guard) {
    RValue next = Run(F_JSForInIteratorGetNext, {it});
    if (RValue_Kind(&next) == VALUE_UNDEFINED) break;
    names.emplace_back(Text(&next));
  }
  Run(F_JSForInIteratorDelete, {it});
  NameList sorted = Sorted(names);
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name listed twice";
  for (const std::string& m : first) EXPECT_EQ(std::count(names.begin(), names.end(), m), 1) << m;
}

TEST_F(ScriptForIn, TheLoopsObjectSurvivesACollection) {
  // The wrapper ToObject makes for a string is referenced only by the loop.
  RValue it = Run(F_JSForInIterator, {S("ab")});
  ASSERT_EQ(RValue_Kind(&it), VALUE_ITERATOR);
  auto* iterator = static_cast<QXObject_PropertyNameIterator*>(it.ptr);
  EXPECT_FALSE(MarkAndSweep(iterator->m_object));
  MarkAndSweep(nullptr);
  EXPECT_EQ(Text(Tmp(Run(F_JSForInIteratorGetNext, {it}))), "0");
  Run(F_JSForInIteratorDelete, {it});
}

TEST_F(ScriptForIn, ListingWithInternalNamesAndTheMask) {
  QXObjectBase* o = JS_NewPlainObject();
  Define(o, "[[Secret]]", Num(1), 0);
  Define(o, "open", Num(2), JS_ATTR_ALL);
  Define(o, "closed", Num(3), 0);
  QXObject_PropertyNameIterator all(o, 0);
  EXPECT_EQ(Sorted(Listed(all)), (NameList{"closed", "open"}));
  QXObject_PropertyNameIterator internal(o, 0);
  internal.m_includeInternal = true;
  EXPECT_EQ(Sorted(Listed(internal)), (NameList{"[[Secret]]", "closed", "open"}));
  QXObject_PropertyNameIterator enumerable(o, 1);
  EXPECT_EQ(Listed(enumerable), (NameList{"open"}));
  char* text = ObjectBaseToString(o);
  std::string t = text;
  QXStrFree(text);
  EXPECT_EQ(t.size(), std::string("[[Secret]] = 1\nopen = 2\nclosed = 3\n").size());
  for (const char* line : {"[[Secret]] = 1\n", "open = 2\n", "closed = 3\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line;
}

TEST_F(ScriptForIn, ABrokenLoopStackIsAFatalError) {
  Code_Error_Occured = false;
  Run(F_JSForInIteratorGetNext, {Num(1)});
  EXPECT_TRUE(Code_Error_Occured);
  Code_Error_Occured = false;
  Run(F_JSForInIteratorDelete, {Undef()});
  EXPECT_FALSE(Code_Error_Occured);
}
