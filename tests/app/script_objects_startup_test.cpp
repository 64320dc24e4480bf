// script_objects_startup_test.cpp -- the standard script objects through the
// real start-up: a data file whose header turns script-object collection on
// gets Function, Object, the built-ins object, "global" and the resource
// names on its global object; with collection off none of them exists, while
// the construct built-ins are registered either way.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/startup.h"
#include "engine/core/collector.h"
#include "engine/core/function_table.h"
#include "engine/core/script_object.h"
#include "engine/datafile/data_file.h"
#include "engine/object/instance.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_global.h"
#include "engine/script/js_object.h"
#include "tests/app/fresh_shell.h"
#include "tests/support/written_game.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/sprt_writer.h"

namespace {

constexpr uint32_t kCollectScriptObjects = 0x8000;

std::vector<uint8_t> BuildFile(bool collect) {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.version = 15;
  header.majorVersion = 1;
  header.roomOrder = {};
  if (collect) header.screenFlags |= kCollectScriptObjects;
  WriteHeaderChunk(w, header);
  // A sprite (index 0) and two objects, one named as the sprite.
  WriteSPRT(w, {written_game::BoxSprite("spr_box", 16)}, false);
  std::vector<ObjectRecord> objects(3);
  objects[0].name = "obj_first";
  objects[1].name = "obj_player";
  objects[2].name = "spr_box";
  WriteObjects(w, objects, header.version);
  return w.Finish();
}

class ScriptObjectsStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    ASSERT_TRUE(Init());
  }
  void TearDown() override {
    g_fJSGarbageCollection = true;
    FreeAllObjects();
    JS_ForgetStandardObjects();
    g_fJSGarbageCollection = false;
  }
  void Load(bool collect) {
    image_ = BuildFile(collect);
    const int64_t length = static_cast<int64_t>(image_.size());
    ASSERT_TRUE(GetResolution(image_.data(), length));
    ASSERT_TRUE(LoadGameData(image_.data(), length));
    ASSERT_NE(g_pGlobal, nullptr);
  }
  static bool Has(QXObjectBase* o, const char* name) { return JS_HasProperty(o, name); }
  static RValue Member(QXObjectBase* o, const char* name) {
    RValue v;
    RValue_SetUnset(&v);
    F_JS_Object_Get(o, &v, name);
    return v;
  }
  static double Number(RValue v) { return JS_NumberOf(&v); }
  std::vector<uint8_t> image_;
};

}  // namespace

TEST_F(ScriptObjectsStartup, CollectionOnBuildsTheStandardObjects) {
  Load(true);
  ASSERT_TRUE(g_fJSGarbageCollection);
  for (const char* name : {"Object", "Function", "zu", "global", "resource", "parseInt", "NaN"})
    EXPECT_TRUE(Has(g_pGlobal, name)) << name;
  EXPECT_EQ(Member(g_pGlobal, "global").pObj, g_pGlobal);
  EXPECT_EQ(g_QXJSStandardBuiltInObjectPrototype, g_JSObjectPrototype);
  EXPECT_EQ(JS_Standard_Builtin_Function_Prototype, g_JSFunctionPrototype);
  // The built-ins object holds every built-in function the start-up
  // registered, the construct built-ins among them, and no "global".
  QXObjectBase* zu = Member(g_pGlobal, "zu").pObj;
  ASSERT_NE(zu, nullptr);
  for (const char* name : {"@@new@@", "@@ForInIterator@@", "$PRINT"}) {
    RValue f = Member(zu, name);
    EXPECT_TRUE(JS_IsCallable(&f)) << name;
  }
  EXPECT_FALSE(Has(zu, "global"));
  RValue own;
  JS_GetOwnProperty(zu, &own, "@@new@@");
  EXPECT_EQ(own.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
  FREE_RValue(&own);
  // The resource names: the object named as the sprite maps to the
  // sprite's index, the other object to its own.
  QXObjectBase* resource = Member(g_pGlobal, "resource").pObj;
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(Number(Member(resource, "spr_box")), 0);
  EXPECT_EQ(Number(Member(resource, "obj_player")), 1);
  EXPECT_EQ(Number(Member(resource, "obj_first")), 0);
  // The global object stays the scope chain's head, the built-ins next.
  EXPECT_EQ(g_pScopeHead, g_pGlobal);
  EXPECT_EQ(g_pGlobal->m_pScope, zu);
  // A new instance reads its built-in variables through accessor members.
  auto* instance = new CInstance(5, 7, 100001, 0, false);
  for (auto [name, value] : {std::pair{"x", 5.0}, std::pair{"y", 7.0}}) {
    RValue holder;
    JS_DefaultGetOwnProperty(instance, &holder, name);
    ASSERT_TRUE(JS_IsAccessorHolder(&holder)) << name;
    EXPECT_EQ(holder.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE) << name;
    RValue read;
    RValue_SetUndefined(&read);
    EXPECT_EQ(Call_Accessor_Get(instance, &read, &holder), 0);
    EXPECT_EQ(JS_NumberOf(&read), value) << name;
  }
  RValue fps;
  JS_DefaultGetOwnProperty(instance, &fps, "fps");  // a global built-in variable
  EXPECT_EQ(RValue_Kind(&fps), VALUE_UNSET);
  delete instance;
  // A collection keeps all of it.
  MarkAndSweep(nullptr);
  EXPECT_FALSE(MarkAndSweep(g_JSFunctionPrototype));
  EXPECT_TRUE(Has(g_pGlobal, "Object"));
}

TEST_F(ScriptObjectsStartup, CollectionOffBuildsNone) {
  Load(false);
  ASSERT_FALSE(g_fJSGarbageCollection);
  for (const char* name : {"Object", "Function", "zu", "global", "resource"})
    EXPECT_FALSE(g_pGlobal->HasValue(name)) << name;
  // The construct built-ins are registered whatever the mode.
  int id = -1;
  EXPECT_TRUE(Code_Function_Find("@@new@@", &id));
  EXPECT_TRUE(Code_Function_Find("@@ForInIteratorDelete@@", &id));
}
