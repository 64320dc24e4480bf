// script_object_properties_test.cpp -- the property list the debugger's
// script-object request sends: every own member and every element of the
// object, named as the layer's name listing names them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/debugger/debug_handles.h"
#include "engine/debugger/debug_server.h"
#include "engine/script/js_array.h"
#include "engine/script/js_construct.h"
#include "script/full_global_fixture.h"
#include "tests/debugger/debugger_fixture.h"

using namespace testjs;

namespace {

using debugger_test::Bytes;
using debugger_test::Reader;
using debugger_test::Request;

class DebuggerScriptObjects : public StandardCase {
 protected:
  void SetUp() override {
    // The debugger's own objects (its evaluation instance) go before the
    // case empties the object world.
    Debugger_DestroyServer();
    StandardCase::SetUp();
  }
  void TearDown() override {
    DebugHandles::Reset();
    StandardCase::TearDown();
  }
  // The names and numbers of the property list command 8 sends for o.
  std::map<std::string, double> Properties(QXObjectBase* o) {
    RValue v = Obj(o);
    DebugReply handle;
    VM::WriteRValueToBuffer(&v, handle);
    std::string h(reinterpret_cast<const char*>(handle.Data()), handle.Size());
    Reader hr{h};
    hr.U32();
    const uint64_t id = hr.U64();
    const std::string packet = Request(eNC_ScriptObjects, Bytes().U32(1).U64(id));
    DebugReply reply;
    EXPECT_TRUE(Debug_GetData(eNC_ScriptObjects, reply, reinterpret_cast<const uint8_t*>(packet.data()),
                              packet.size()));
    std::string body(reinterpret_cast<const char*>(reply.Data()) + 12, reply.Size() - 12);
    Reader r{body};
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U64(), id);
    EXPECT_EQ(r.U32(), 1u);  // found
    std::map<std::string, double> properties;
    for (uint32_t n = r.U32(); n > 0 && !r.AtEnd(); --n) {
      std::string name = r.Str();
      const uint32_t kind = r.U32();
      double number = -1;  // other kinds: -1
      switch (kind & 0x0FFFFFFF) {
        case VALUE_REAL: case VALUE_BOOL: number = r.F64(); break;
        case VALUE_STRING: r.Str(); break;
        case VALUE_ARRAY: case VALUE_PTR: case VALUE_OBJECT: case VALUE_INT64: r.U64(); break;
        case VALUE_INT32: r.U32(); break;
        default: break;
      }
      properties[name] = number;
    }
    EXPECT_TRUE(r.AtEnd());
    return properties;
  }
};

TEST_F(DebuggerScriptObjects, AnArraySendsItsMembersAndItsElements) {
  RValue a = Run(F_JSArrayCall, {Num(10), Num(20)});
  ASSERT_EQ(RValue_Kind(&a), VALUE_OBJECT);
  RValue tag = Num(7);
  RValue d;
  JS_MakeDataDescriptor(&d, &tag, JS_ATTR_ALL);
  JS_DefineOwnProperty(a.pObj, "tag", &d, false);
  FREE_RValue(&d);
  // "length" is the array's own accessor (its holder object, not a number).
  const std::map<std::string, double> expected = {{"length", -1}, {"tag", 7}, {"0", 10}, {"1", 20}};
  EXPECT_EQ(Properties(a.pObj), expected);
}

TEST_F(DebuggerScriptObjects, APlainObjectSendsItsOwnMembersByTheirNames) {
  QXObjectBase* o = NewObject();
  RValue one = Num(1), two = Num(2);
  JS_Object_Put(o, &one, "alpha", false);
  JS_Object_Put(o, &two, "beta", false);
  const std::map<std::string, double> expected = {{"alpha", 1}, {"beta", 2}};
  EXPECT_EQ(Properties(o), expected);
}

}  // namespace
