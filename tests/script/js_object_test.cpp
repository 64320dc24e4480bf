// js_object_test.cpp -- property attributes, accessors, descriptors, [[Put]],
// [[Delete]] and the prototype chain of script objects.
#include "engine/script/js_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "script_fixture.h"

using namespace testjs;

namespace {

// Exercises how script objects store, redefine, read, write and delete properties. A test usually
// sets a starting member with DefineFull, applies a descriptor object built with DescObject
// through Define, and reads the stored member back raw with Own to compare its kind, value and
// attribute flags. Native getters and setters note their calls in globals, which a test resets
// before it relies on them. A define answers 1 when accepted, 0 when refused and 2 when it threw;
// a get or put answers 0 when it did not throw and 2 when it did.
class ScriptProperties : public ScriptCase {};
class ScriptDefine : public ScriptCase {};
class ScriptAccessors : public ScriptCase {};

// Defines name on o from a descriptor object built of the fields given.
struct DescObject {
  QXObjectBase* o = NewObject();
  // Stores one descriptor field as an ordinary member and returns the object for chaining. A field
  // never added is absent, which differs from one added as Undef(): an absent "set" refuses later
  // puts, an undefined one accepts them. The local descriptor is freed only after the define has
  // used it.
  DescObject& Field(const char* name, const RValue& v) {
    RValue d;
    JS_MakeDataDescriptor(&d, &v, JS_ATTR_ALL);
    JS_DefineOwnProperty(o, name, &d, false);
    FREE_RValue(&d);
    return *this;
  }
};

// Takes the route of a script's descriptor: spec is first converted to the internal form, then
// applied to o. The conversion is checked with EXPECT because the ASSERT macros need a function
// that returns void.
int Define(QXObjectBase* o, const char* name, DescObject& spec, bool throwFlag = false) {
  RValue value = Obj(spec.o);
  RValue d;
  RValue_SetUnset(&d);
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 0);
  int rc = JS_DefineOwnProperty(o, name, &d, throwFlag);
  FREE_RValue(&d);
  return rc;
}

// Sets a starting state without the conversion step, with exactly the attribute bits given. A
// failed ASSERT leaves this helper only; the calling test goes on.
void DefineFull(QXObjectBase* o, const char* name, RValue v, uint32_t attributes) {
  RValue d;
  JS_MakeDataDescriptor(&d, &v, attributes);
  ASSERT_EQ(JS_DefineOwnProperty(o, name, &d, false), 1);
  FREE_RValue(&d);
}

// Looks at o alone, not its prototypes, and runs no getter. A missing member comes back as
// VALUE_UNSET; the attributes are in the flags of the result.
RValue Own(QXObjectBase* o, const char* name) {
  RValue v;
  JS_GetOwnProperty(o, &v, name);
  return v;
}

std::vector<QXObjectBase*> g_setterThis;
RValue g_setterValue;

void Getter42(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 42); }
void Getter7(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 7); }
int g_falseGetterCalls = 0;
// Answers a false value on purpose: if a descriptor read did call it, both the counter and the
// resulting attribute would show it.
void CountingFalseGetter(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++g_falseGetterCalls;
  RValue_SetReal(&result, 0);
}
void RecordingSetter(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  // The receiver arrives typed as CInstance*, though it is the script object the put was made on;
  // the cast restores its type for comparison.
  g_setterThis.push_back(reinterpret_cast<QXObjectBase*>(self));
  if (argc > 0) g_setterValue = args[0];
}
// A getter that reads its own property again: endless without a limit.
void RecursiveGetter(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  F_JS_Object_Get(reinterpret_cast<QXObjectBase*>(self), &result, "loop");
}

}  // namespace

TEST_F(ScriptDefine, DescriptorTableFollowsTheRedefinitionRules) {
  // Each row: the property's attributes and value, the descriptor's fields,
  // the expected result and the attributes and value afterwards. A field the
  // descriptor does not give counts as false; a descriptor without a value
  // keeps the property's value.
  struct Row {
    const char* what;
    // Attribute bits: 1 is enumerable, 2 configurable, 4 writable, so 7 is fully open and 0 is
    // frozen.
    uint32_t attributes;
    double value;  // NaN allowed
    bool undefinedValue;
    std::vector<std::pair<const char*, RValue>> fields;
    int result;
    uint32_t after;
    double afterValue;
  };
  const double nan = std::nan("");
  // A non-configurable member may lose attributes but not gain them. With 5 (enumerable and
  // writable), {writable: false} leaves both bits out, as enumerable is not given, and is accepted
  // with 0 afterwards; with 4, {enumerable: true} would add bit 1 and is refused, so 4 stays.
  const std::vector<Row> rows = {
      {"value only clears the other attributes", 7, 1, false, {{"value", Num(5)}}, 1, 0, 5},
      {"attributes only keep the value", 7, 1, false, {{"enumerable", Bool(true)}}, 1, 1, 1},
      {"empty descriptor clears every attribute", 7, 1, false, {}, 1, 0, 1},
      {"frozen, identical value", 0, 3, false, {{"value", Num(3)}}, 1, 0, 3},
      {"frozen, identical value and attributes", 0, 3, false,
       {{"value", Num(3)}, {"writable", Bool(false)}, {"enumerable", Bool(false)}, {"configurable", Bool(false)}}, 1, 0, 3},
      {"frozen, other value", 0, 3, false, {{"value", Num(4)}}, 0, 0, 3},
      {"frozen NaN keeps NaN", 0, nan, false, {{"value", Num(1)}}, 0, 0, nan},
      {"frozen NaN accepts NaN", 0, nan, false, {{"value", Num(nan)}}, 1, 0, nan},
      {"frozen undefined counts as absent", 0, 0, true, {{"value", Num(9)}, {"writable", Bool(true)}}, 1, 4, 9},
      {"frozen cannot become writable", 0, 3, false, {{"writable", Bool(true)}}, 0, 0, 3},
      {"frozen cannot become configurable", 0, 3, false, {{"configurable", Bool(true)}}, 0, 0, 3},
      {"non-configurable keeps its enumerable bit", 4, 3, false, {{"enumerable", Bool(true)}}, 0, 4, 3},
      {"non-configurable writable may turn read-only", 5, 3, false, {{"writable", Bool(false)}}, 1, 0, 3},
      {"non-configurable writable takes a value", 4, 3, false, {{"value", Num(8)}}, 1, 0, 8},
      {"configurable read-only takes a value", 2, 3, false, {{"value", Num(8)}}, 1, 0, 8},
      {"frozen minus zero takes plus zero", 0, -0.0, false, {{"value", Num(0.0)}}, 1, 0, 0},
      {"empty descriptor passes", 0, 3, false, {}, 1, 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row needs a new object, since an accepted define changes the member it is tried on.
    QXObjectBase* o = NewObject();
    DefineFull(o, "p", row.undefinedValue ? Undef() : Num(row.value), row.attributes);
    DescObject spec;
    for (const auto& [name, v] : row.fields) spec.Field(name, v);
    EXPECT_EQ(Define(o, "p", spec), row.result);
    RValue after = Own(o, "p");
    EXPECT_EQ(after.flags, row.after);
    if (row.undefinedValue && row.result == 0) {
      EXPECT_EQ(RValue_Kind(&after), VALUE_UNDEFINED);
    } else if (std::isnan(row.afterValue)) {
      EXPECT_TRUE(std::isnan(after.val));
    } else {
      // EXPECT_EQ treats 0 and -0 as equal, so the minus zero row shows that the define is
      // accepted, not which zero is stored.
      EXPECT_EQ(after.val, row.afterValue);
    }
  }
}

TEST_F(ScriptDefine, FreshPropertyTakesAbsentFieldsAsFalseAndNonExtensibleRefuses) {
  QXObjectBase* o = NewObject();
  DescObject spec;
  spec.Field("value", Num(5)).Field("enumerable", Bool(true));
  EXPECT_EQ(Define(o, "p", spec), 1);
  RValue p = Own(o, "p");
  EXPECT_EQ(p.flags, JS_ATTR_ENUMERABLE);
  EXPECT_EQ(p.val, 5);

  DefineFull(o, "u", Undef(), JS_ATTR_ENUMERABLE | JS_ATTR_WRITABLE);
  // From here no new member may be added. The same define is then tried twice: without the throw
  // flag the refusal is the result 0, with it the result is 2 and a TypeError is pending.
  o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_EQ(Define(o, "q", spec), 0);
  EXPECT_EQ(Define(o, "q", spec, true), 2);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  RValue q = Own(o, "q");
  EXPECT_EQ(RValue_Kind(&q), VALUE_UNSET);

  // An undefined-valued member counts as absent, so a non-extensible object
  // refuses a value there; it may still lose attributes, or be defined again
  // as it is.
  struct Row {
    const char* what;
    std::vector<std::pair<const char*, RValue>> fields;
    int result;
    uint32_t after;
  } const rows[] = {
      {"a value", {{"value", Num(9)}, {"enumerable", Bool(true)}, {"writable", Bool(true)}}, 0, 5},
      {"a new attribute", {{"configurable", Bool(true)}, {"enumerable", Bool(true)}}, 0, 5},
      {"as it is", {{"value", Undef()}, {"enumerable", Bool(true)}, {"writable", Bool(true)}}, 1, 5},
      {"fewer attributes", {{"enumerable", Bool(true)}}, 1, 1},
  };
  // The rows share the one member "u", so their order counts. The first three must leave its
  // attributes at 5 (enumerable and writable); the last lowers them to 1, and after it the earlier
  // rows would no longer find their starting state.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DescObject d;
    for (const auto& [name, v] : row.fields) d.Field(name, v);
    EXPECT_EQ(Define(o, "u", d), row.result);
    RValue u = Own(o, "u");
    EXPECT_EQ(RValue_Kind(&u), VALUE_UNDEFINED);
    EXPECT_EQ(u.flags, row.after);
  }
}

TEST_F(ScriptDefine, DataAndAccessorConvertIntoEachOtherOnlyWhenConfigurable) {
  QXObjectBase* get = Function(Getter42);
  QXObjectBase* o = NewObject();
  DefineFull(o, "p", Num(1), JS_ATTR_ALL);
  // A change of kind keeps only the enumerable and configurable bits that
  // both the descriptor and the property have; a bit not given is false.
  DescObject toAccessor;
  // The property starts with all bits but the descriptor gives only configurable, so enumerable is
  // dropped in the change of kind. Configurable must be given here, or the later redefinitions of
  // "p" would be refused.
  toAccessor.Field("get", Obj(get)).Field("configurable", Bool(true));
  ASSERT_EQ(Define(o, "p", toAccessor), 1);
  RValue p = Own(o, "p");
  ASSERT_TRUE(JS_IsAccessorDescriptor(&p));
  EXPECT_EQ(p.flags, JS_ATTR_CONFIGURABLE);
  RValue got = Undef();
  EXPECT_EQ(F_JS_Object_Get(o, &got, "p"), 0);
  EXPECT_EQ(got.val, 42);

  // Accessor over accessor: the new setter joins the kept getter.
  QXObjectBase* set = Function(RecordingSetter);
  DescObject setter;
  setter.Field("set", Obj(set)).Field("enumerable", Bool(false)).Field("configurable", Bool(true));
  ASSERT_EQ(Define(o, "p", setter), 1);
  p = Own(o, "p");
  EXPECT_EQ(p.flags, JS_ATTR_CONFIGURABLE);
  EXPECT_EQ(F_JS_Object_Get(o, &got, "p"), 0);
  EXPECT_EQ(got.val, 42);
  g_setterThis.clear();
  RValue nine = Num(9);
  EXPECT_EQ(JS_Object_Put(o, &nine, "p", false), 0);
  ASSERT_EQ(g_setterThis.size(), 1u);
  // The setter must see the object the put was made on as its this.
  EXPECT_EQ(g_setterThis[0], o);

  // Attributes alone keep the accessor's functions.
  DescObject attributesOnly;
  attributesOnly.Field("configurable", Bool(true)).Field("enumerable", Bool(true));
  EXPECT_EQ(Define(o, "p", attributesOnly), 1);
  p = Own(o, "p");
  ASSERT_TRUE(JS_IsAccessorDescriptor(&p));
  EXPECT_EQ(p.flags, JS_ATTR_CONFIGURABLE | JS_ATTR_ENUMERABLE);
  EXPECT_EQ(F_JS_Object_Get(o, &got, "p"), 0);
  EXPECT_EQ(got.val, 42);

  DescObject back;
  // With no attribute given, "p" ends as frozen data. The same descriptor is used below to try a
  // change of kind on an accessor that is not configurable.
  back.Field("value", Num(3));
  ASSERT_EQ(Define(o, "p", back), 1);
  p = Own(o, "p");
  EXPECT_TRUE(JS_IsDataDescriptor(&p));
  EXPECT_EQ(p.flags, 0u);  // nothing given, nothing kept
  EXPECT_EQ(p.val, 3);

  // A non-configurable accessor keeps its functions.
  QXObjectBase* frozen = NewObject();
  DescObject fixed;
  // Only "get" is given, so the accessor is non-configurable from its first define. A different
  // getter is then refused, the same function object is accepted because nothing would change, and
  // turning it into data is refused.
  fixed.Field("get", Obj(get));
  ASSERT_EQ(Define(frozen, "p", fixed), 1);
  DescObject other;
  other.Field("get", Obj(Function(Getter7)));
  EXPECT_EQ(Define(frozen, "p", other), 0);
  EXPECT_EQ(Define(frozen, "p", fixed), 1);
  EXPECT_EQ(Define(frozen, "p", back), 0);
}

TEST_F(ScriptAccessors, GetterlessAccessorReadsUndefinedThroughGetAndTheHolderThroughGetProperty) {
  QXObjectBase* o = NewObject();
  DescObject spec;
  spec.Field("set", Obj(Function(RecordingSetter)));
  ASSERT_EQ(Define(o, "p", spec), 1);
  // Starts as a number so that the undefined seen below must have been written by the read.
  RValue got = Num(1);
  EXPECT_EQ(F_JS_Object_Get(o, &got, "p"), 0);
  EXPECT_EQ(RValue_Kind(&got), VALUE_UNDEFINED);
  RValue raw;
  // This read hands out the stored accessor holder itself and calls nothing, so code that wants
  // the property's value must go through F_JS_Object_Get.
  JS_GetProperty(o, &raw, "p");
  EXPECT_TRUE(JS_IsAccessorHolder(&raw));
}

TEST_F(ScriptAccessors, GetterThatReadsItselfEndsInARangeError) {
  QXObjectBase* o = NewObject();
  DescObject spec;
  spec.Field("get", Obj(Function(RecursiveGetter)));
  ASSERT_EQ(Define(o, "loop", spec), 1);
  RValue got = Undef();
  EXPECT_EQ(F_JS_Object_Get(o, &got, "loop"), 2);
  FREE_RValue(&got);
  EXPECT_EQ(Caught(), "RangeError: Maximum call stack size exceeded");
  // The nesting counter must unwind to zero after the error; a leftover count would bring later
  // native calls closer to the limit.
  EXPECT_EQ(g_JSNativeDepth, 0);
}

TEST_F(ScriptProperties, PutThroughThePrototypeChain) {
  QXObjectBase* proto = NewObject();
  QXObjectBase* o = NewObject();
  o->m_pPrototype = proto;
  DefineFull(proto, "data", Num(1), JS_ATTR_ALL);
  RValue two = Num(2);
  // Writable data on the prototype does not take the put: a new own member with all attributes is
  // made on o, and the prototype keeps 1.
  EXPECT_EQ(JS_Object_Put(o, &two, "data", false), 0);
  RValue own = Own(o, "data");
  EXPECT_EQ(own.val, 2);
  EXPECT_EQ(own.flags, JS_ATTR_ALL);
  EXPECT_EQ(Own(proto, "data").val, 1);

  DescObject accessor;
  accessor.Field("set", Obj(Function(RecordingSetter)));
  ASSERT_EQ(Define(proto, "acc", accessor), 1);
  g_setterThis.clear();
  // An inherited setter runs with o as its this, not the prototype that holds it, and no own
  // member appears on o.
  EXPECT_EQ(JS_Object_Put(o, &two, "acc", false), 0);
  ASSERT_EQ(g_setterThis.size(), 1u);
  EXPECT_EQ(g_setterThis[0], o);
  EXPECT_EQ(g_setterValue.val, 2);
  RValue acc = Own(o, "acc");
  EXPECT_EQ(RValue_Kind(&acc), VALUE_UNSET);

  // A read-only inherited property refuses, with and without the throw flag.
  DefineFull(proto, "ro", Num(1), JS_ATTR_CONFIGURABLE);
  EXPECT_FALSE(JS_CanPut(o, "ro"));
  // A quiet refusal answers 0, just like a put that stored something. The result alone cannot tell
  // them apart, which is why the own member is read back below.
  EXPECT_EQ(JS_Object_Put(o, &two, "ro", false), 0);
  EXPECT_EQ(JS_Object_Put(o, &two, "ro", true), 2);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  RValue ro = Own(o, "ro");
  EXPECT_EQ(RValue_Kind(&ro), VALUE_UNSET);

  // Own writable data keeps its attributes on a put.
  DefineFull(o, "e", Num(1), JS_ATTR_WRITABLE);
  EXPECT_EQ(JS_Object_Put(o, &two, "e", true), 0);
  EXPECT_EQ(Own(o, "e").flags, JS_ATTR_WRITABLE);
  EXPECT_EQ(Own(o, "e").val, 2);

  // An inherited accessor leaves the put to the receiver's extensible bit:
  // one without a setter takes the value nowhere, and does not throw.
  DescObject getterOnly;
  getterOnly.Field("get", Obj(Function(Getter42)));
  ASSERT_EQ(Define(proto, "ro_acc", getterOnly), 1);
  EXPECT_TRUE(JS_CanPut(o, "ro_acc"));
  EXPECT_EQ(JS_Object_Put(o, &two, "ro_acc", true), 0);
  EXPECT_EQ(Caught(), "<none>");
  RValue roAcc = Own(o, "ro_acc");
  EXPECT_EQ(RValue_Kind(&roAcc), VALUE_UNSET);

  // An own accessor whose setter was given as undefined takes a put, which
  // runs nothing; one given no setter refuses it.
  DescObject undefinedSetter;
  undefinedSetter.Field("get", Obj(Function(Getter42))).Field("set", Undef());
  ASSERT_EQ(Define(o, "sink", undefinedSetter), 1);
  EXPECT_TRUE(JS_CanPut(o, "sink"));
  EXPECT_EQ(JS_Object_Put(o, &two, "sink", true), 0);
  EXPECT_EQ(Caught(), "<none>");
  // The getter-only descriptor that was harmless on the prototype refuses a put once it is o's own
  // member.
  ASSERT_EQ(Define(o, "fixed_acc", getterOnly), 1);
  EXPECT_FALSE(JS_CanPut(o, "fixed_acc"));
  EXPECT_EQ(JS_Object_Put(o, &two, "fixed_acc", true), 2);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");

  // An own read-only member whose value is undefined counts as absent: a
  // put stores the value and keeps the attributes.
  DefineFull(o, "u", Undef(), 0);
  EXPECT_TRUE(JS_CanPut(o, "u"));
  EXPECT_EQ(JS_Object_Put(o, &two, "u", true), 0);
  EXPECT_EQ(Own(o, "u").val, 2);
  EXPECT_EQ(Own(o, "u").flags, 0u);
  // Once the object is not extensible, nothing is stored there.
  DefineFull(o, "v", Undef(), 0);
  // Cleared last, since the steps above still add members to o. The inherited "ro_acc", which
  // could be put before, now answers false as well.
  o->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_FALSE(JS_CanPut(o, "v"));
  EXPECT_FALSE(JS_CanPut(o, "ro_acc"));
  EXPECT_EQ(JS_Object_Put(o, &two, "v", true), 2);
  EXPECT_EQ(Caught(), "TypeError: NoMessage");
  EXPECT_EQ(RValue_Kind(Tmp(Own(o, "v"))), VALUE_UNDEFINED);
}

TEST_F(ScriptProperties, ObjectWithoutHooksReadsThroughItsPrototypesHook) {
  QXObjectBase* proto = NewObject();
  RValue bare;
  // Makes an object without the fixture's NewObject, so it has no property hooks of its own. "x"
  // is its own member, yet the read is served by way of the prototype's hook.
  QXSetInstance(&bare);
  bare.pObj->m_pPrototype = proto;
  DefineFull(bare.pObj, "x", Num(5), JS_ATTR_ALL);
  RValue x;
  JS_GetProperty(bare.pObj, &x, "x");
  EXPECT_EQ(x.val, 5);
  EXPECT_TRUE(JS_HasProperty(bare.pObj, "x"));
  EXPECT_FALSE(JS_HasProperty(bare.pObj, "never-seen-name"));
}

TEST_F(ScriptProperties, ReadsAreCountedCopiesThatOutliveTheMember) {
  QXObjectBase* o = NewObject();
  Str text("kept text");
  DefineFull(o, "s", text.v, JS_ATTR_ALL);
  RValue copy;
  JS_GetProperty(o, &copy, "s");
  RValue out;
  JS_DeleteProperty(o, &out, "s", false);
  EXPECT_EQ(out.val, 1.0);
  // With the member deleted and this reference dropped, copy holds the last count the test knows
  // of. Setting text.v to undefined afterwards keeps it from referring to the string it has given
  // up.
  FREE_RValue(&text.v);
  RValue_SetUndefined(&text.v);
  EXPECT_EQ(Text(&copy), "kept text");
  FREE_RValue(&copy);

  // The core's default read is counted as well.
  {
    // The inner block ends the local string's life early, leaving the member as its holder until
    // the delete.
    Str other("other");
    DefineFull(o, "t", other.v, JS_ATTR_ALL);
  }
  RValue viaCore;
  RValue_SetUnset(&viaCore);
  JS_GetPropertyDefault(o, &viaCore, "t");
  RValue gone;
  JS_DeleteProperty(o, &gone, "t", false);
  EXPECT_EQ(Text(&viaCore), "other");
  FREE_RValue(&viaCore);
}

TEST_F(ScriptProperties, DeleteRemovesConfigurableMembersOnly) {
  QXObjectBase* o = NewObject();
  DefineFull(o, "c", Num(1), JS_ATTR_CONFIGURABLE);
  DefineFull(o, "fixed", Num(1), JS_ATTR_WRITABLE);
  RValue out;
  EXPECT_TRUE(JS_Object_Delete(o, "c", false));
  JS_DeleteProperty(o, &out, "c", false);
  // JS_DeleteProperty reports through out, 1.0 for deleted or absent and 0.0 for refused, where
  // JS_Object_Delete returns the same answer directly.
  EXPECT_EQ(out.val, 1.0);
  EXPECT_FALSE(JS_HasProperty(o, "c"));
  JS_DeleteProperty(o, &out, "absent", false);
  EXPECT_EQ(out.val, 1.0);

  EXPECT_FALSE(JS_Object_Delete(o, "fixed", false));
  JS_DeleteProperty(o, &out, "fixed", false);
  EXPECT_EQ(out.val, 0.0);
  EXPECT_EQ(Caught(), "<none>");
  JS_DeleteProperty(o, &out, "fixed", true);
  EXPECT_EQ(Caught(), "TypeError: Trying to delete a non-configurable variable in a strict mode script.");
  // A refused delete must leave the member in place, also when it throws.
  EXPECT_TRUE(JS_HasProperty(o, "fixed"));

  // A non-configurable member whose value is undefined may be deleted: it
  // counts as absent for the answer.
  DefineFull(o, "gone", Undef(), 0);
  EXPECT_TRUE(JS_Object_Delete(o, "gone", true));
  EXPECT_EQ(Caught(), "<none>");
}

TEST_F(ScriptProperties, DescriptorObjectsConvertBothWays) {
  QXObjectBase* get = Function(Getter42);
  DescObject both;
  // The conversion answers 1, not 2, when it refuses a descriptor. Three causes are tried: a value
  // beside a getter, a getter that is not callable, and a source that is not an object.
  both.Field("value", Num(1)).Field("get", Obj(get));
  RValue value = Obj(both.o), d;
  RValue_SetUnset(&d);
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 1);
  DescObject notCallable;
  notCallable.Field("get", Num(3));
  value = Obj(notCallable.o);
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 1);
  value = Num(1);
  EXPECT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 1);

  DescObject undefinedGetter;
  // A getter given as undefined is not an error, and its presence alone makes this an accessor
  // descriptor.
  undefinedGetter.Field("get", Undef());
  value = Obj(undefinedGetter.o);
  ASSERT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 0);
  EXPECT_TRUE(JS_IsAccessorDescriptor(&d));
  FREE_RValue(&d);

  // "writable" beside a getter is accepted and its bit kept.
  DescObject writableGetter;
  writableGetter.Field("get", Obj(get)).Field("writable", Bool(true));
  value = Obj(writableGetter.o);
  ASSERT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 0);
  EXPECT_TRUE(JS_IsAccessorDescriptor(&d));
  EXPECT_TRUE(d.flags & JS_ATTR_WRITABLE);
  FREE_RValue(&d);

  // The fields are read as stored: a getter of the descriptor object is not
  // called, and the accessor it is counts as true.
  QXObjectBase* withGetter = NewObject();
  DescObject enumerableGetter;
  enumerableGetter.Field("get", Obj(Function(CountingFalseGetter)));
  // Puts an accessor where the conversion looks for the "enumerable" field. Calling it would give
  // false; taking it as stored counts as true, so exactly the enumerable bit is expected.
  ASSERT_EQ(Define(withGetter, "enumerable", enumerableGetter), 1);
  value = Obj(withGetter);
  g_falseGetterCalls = 0;
  ASSERT_EQ(F_JS_ToPropertyDescriptor(&d, &value), 0);
  EXPECT_EQ(g_falseGetterCalls, 0);
  EXPECT_EQ(d.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
  FREE_RValue(&d);

  // Out of a stored data property: value, writable, enumerable, configurable.
  QXObjectBase* o = NewObject();
  DefineFull(o, "p", Num(6), JS_ATTR_WRITABLE | JS_ATTR_ENUMERABLE);
  RValue stored = Own(o, "p"), made;
  F_JS_FromPropertyDescriptor(&made, &stored);
  ASSERT_EQ(RValue_Kind(&made), VALUE_OBJECT);
  struct Expect {
    const char* name;
    uint32_t kind;
    double value;
  } const expected[] = {{"value", VALUE_REAL, 6},
                        {"writable", VALUE_BOOL, 1},
                        {"enumerable", VALUE_BOOL, 1},
                        {"configurable", VALUE_BOOL, 0}};
  for (const Expect& e : expected) {
    RValue f = Own(made.pObj, e.name);
    EXPECT_EQ(RValue_Kind(&f), e.kind) << e.name;
    EXPECT_EQ(f.val, e.value) << e.name;
    // The members of the made object are themselves fully open, whatever the attributes of the
    // property they describe.
    EXPECT_EQ(f.flags, JS_ATTR_ALL) << e.name;
  }
  // No property, or one whose value is undefined, gives undefined.
  RValue none, result = Num(1);
  RValue_SetUnset(&none);
  F_JS_FromPropertyDescriptor(&result, &none);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
  RValue undefinedMember = Undef();
  // All attributes are set, so the undefined value alone is what makes the conversion answer
  // undefined.
  undefinedMember.flags = JS_ATTR_ALL;
  result = Num(1);
  F_JS_FromPropertyDescriptor(&result, &undefinedMember);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
}

TEST_F(ScriptProperties, SameValueTakesTheZerosAndTheNaNsTogether) {
  // Takes the values by copy, so that temporaries such as Num(3) have an address to pass on.
  auto same = [](RValue x, RValue y) { return JS_SameValue(&x, &y); };
  const double nan = std::nan("");
  EXPECT_TRUE(same(Num(nan), Num(nan)));
  EXPECT_FALSE(same(Num(nan), Num(1)));
  // The two zeros count as the same here, and an int32 equals a real of the same number, but a
  // bool is not converted to match a number.
  EXPECT_TRUE(same(Num(0.0), Num(-0.0)));
  EXPECT_TRUE(same(Int32(0), Num(-0.0)));
  EXPECT_TRUE(same(Int32(3), Num(3)));
  EXPECT_FALSE(same(Num(1), Bool(true)));
  // Two strings made separately: they must match by their text.
  Str a("a"), b("a");
  EXPECT_TRUE(JS_SameValue(&a, &b));
  EXPECT_TRUE(same(Null(), Null()));
  EXPECT_FALSE(same(Null(), Undef()));
}
