// registration_test.cpp -- the core family's rows: their fixed order (a
// row's index is the function id compiled code calls), argument counts,
// flags and the names that share one function.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/builtins/math_builtins.h"
#include "engine/builtins/random_builtins.h"
#include "engine/core/function_table.h"

namespace {

int IdOf(const char* name) {
  int id = -1;
  Code_Function_Find(name, &id);
  return id;
}

}  // namespace

TEST(CoreFamilyRegistration, RowsComeInTheirFixedOrder) {
  FINALIZE_Code_Function();  // rows from an empty table, as at start-up
  const int base = the_numb;
  InitMathFunctions();
  ASSERT_EQ(the_numb - base, 117);
  struct Row {
    const char* name;
    int position;  // 1-based place in the family
    int arguments;
  };
  for (const Row& r : {Row{"is_bool", 1, 1}, Row{"typeof", 12, 1}, Row{"array_get_2D", 20, 2},
                       Row{"array_create", 25, -1}, Row{"random", 27, 1}, Row{"randomise", 35, 0},
                       Row{"abs", 36, 1}, Row{"sin", 48, 1}, Row{"min", 66, -1}, Row{"min3", 68, 3},
                       Row{"choose", 72, -1}, Row{"real", 75, 1}, Row{"string_format", 80, 3},
                       Row{"string_copy", 86, 3}, Row{"string_hash_to_newline", 103, 1},
                       Row{"point_distance", 104, 4}, Row{"dot_product_3d_normalized", 114, 6},
                       Row{"angle_difference", 117, 1}}) {
    const int id = IdOf(r.name);
    EXPECT_EQ(id, base + r.position - 1) << r.name;
    ASSERT_GE(id, 0) << r.name;
    EXPECT_EQ(the_functions[id].argumentCount, r.arguments) << r.name;
  }
}

TEST(CoreFamilyRegistration, OnlyClampAndLerpCarryTheFlagAndNamesAreUnique) {
  FINALIZE_Code_Function();  // rows from an empty table, as at start-up
  const int base = the_numb;
  InitMathFunctions();
  std::set<std::string> names;
  for (int i = base; i < the_numb; ++i) {
    const FunctionTableEntry& row = the_functions[i];
    const std::string name = row.Name();
    EXPECT_TRUE(names.insert(name).second) << name << " registered twice";
    EXPECT_NE(row.function, nullptr) << name;
    EXPECT_EQ(row.flag, name == "clamp" || name == "lerp") << name;
  }
}

TEST(CoreFamilyRegistration, SpellingsAndThreeArgumentFormsShareOneFunction) {
  InitMathFunctions();
  auto fn = [](const char* name) { return the_functions[IdOf(name)].function; };
  EXPECT_EQ(fn("randomise"), fn("randomize"));
  EXPECT_EQ(fn("randomize"), &F_randomize);
  EXPECT_EQ(fn("min3"), fn("min"));
  EXPECT_EQ(fn("max3"), fn("max"));
  EXPECT_EQ(fn("dot_product_normalized"), fn("dot_product_normalised"));
  EXPECT_EQ(fn("dot_product_3d_normalized"), fn("dot_product_3d_normalised"));
  EXPECT_NE(fn("min"), fn("max"));
}
