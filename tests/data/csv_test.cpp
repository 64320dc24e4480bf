// csv_test.cpp -- comma-separated files into grids of strings: line ends,
// quoting, short rows and the pieces of the loader used alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/csv_loader.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_tables.h"
#include "file_fixture.h"
#include "support/address_cap.h"

namespace {

using dstest::V;
using Rows = std::vector<std::vector<std::string>>;

class Csv : public FileTest {
 protected:
  // The grid as text rows; a cell that is not a string shows as "#".
  static Rows Cells(int id) {
    Rows rows;
    CDS_Grid* g = thegrids.Get(id);
    if (!g) return rows;
    for (int y = 0; y < g->m_height; ++y) {
      rows.emplace_back();
      for (int x = 0; x < g->m_width; ++x) {
        const RValue* c = g->Cell(x, y);
        rows.back().push_back(RValue_Kind(c) == VALUE_STRING ? c->pRefString->m_thing : "#");
      }
    }
    return rows;
  }
  int Load(const std::string& text) {
    Put(save + "t.csv", text);
    return static_cast<int>(Call("load_csv", {"t.csv"}).Real());
  }
};

TEST_F(Csv, LinesAndFieldsIntoGrids) {
  struct Case {
    std::string text;
    Rows cells;
  };
  const Case cases[] = {
      {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      // The last line keeps its row without a line end after it.
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"x,\"y,z\"\n", {{"x", "y,z"}}},
      {"\"say \"\"hi\"\"\",b\"\"c\n", {{"say \"hi\"", "b\"c"}}},
      {"\"\",\"a\nb\"\n", {{"", "a"}, {"b\"", "#"}}},
      {"1,2,3\n4,5\n", {{"1", "2", "3"}, {"4", "5", "#"}}},
      {"1,2\n3,4,5\n", {{"1", "2"}, {"3", "4"}}},
      // An empty line is a row left as it was made.
      {"a\n\nb\n", {{"a"}, {"#"}, {"b"}}},
      {"a,b\r\n\r\nc\r\n", {{"a", "b"}, {"#", "#"}, {"c", "#"}}},
      {",\n", {{"", ""}}},
  };
  for (const Case& c : cases) {
    int id = Load(c.text);
    ASSERT_GE(id, 0) << c.text;
    EXPECT_EQ(Cells(id), c.cells) << c.text;
  }
}

TEST_F(Csv, BundleFileIsFoundAndMissingFilesGiveNothing) {
  Put(bundle + "levels.csv", "l1,3\n");
  EXPECT_EQ(Cells(static_cast<int>(Call("load_csv", {"Levels.csv"}).Real())), (Rows{{"l1", "3"}}));
  EXPECT_EQ(Call("load_csv", {"none.csv"}).Real(), -1);
  EXPECT_EQ(Load(""), -1);
  EXPECT_EQ(Load(std::string("\0a,b\n", 5)), -1);
  Put(outside + "o.csv", "secret\n");
  EXPECT_EQ(Call("load_csv", {"../outside/o.csv"}).Real(), -1);
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(Call("load_csv", {5}).Real(), -1);
  EXPECT_EQ(LastError(), "load_csv - parameter should be a filename");
}

TEST_F(Csv, PiecesWorkAlone) {
  EXPECT_EQ(_CountLinesInText("a\r\nb\rc\nd"), 4);
  EXPECT_EQ(_CountLinesInText(""), 0);
  EXPECT_EQ(_GetNumEntriesInLine("a,\"b,c\",d"), 3);
  EXPECT_EQ(_GetNumEntriesInLine(""), 1);
  char text[] = "p,q\n\nr";
  char** lines = _BuildLineList(text, 3);
  ASSERT_NE(lines, nullptr);
  EXPECT_STREQ(lines[0], "p,q");
  EXPECT_EQ(lines[1], nullptr);
  EXPECT_STREQ(lines[2], "r");
  EXPECT_FALSE(_PopulateDSGrid(lines, 3, 77));
  int id = QXOSL_ds_grid_create(2, 3);
  EXPECT_TRUE(_PopulateDSGrid(lines, 3, id));
  EXPECT_EQ(Cells(id), (Rows{{"p", "q"}, {"#", "#"}, {"r", "#"}}));
  MEM_FREE(lines);
  AddStringToGrid(thegrids.Get(id), 5, 0, "outside");
  AddStringToGrid(nullptr, 0, 0, "x");
  AddStringToGrid(thegrids.Get(id), 1, 1, nullptr);
  EXPECT_EQ(Cells(id)[1], (std::vector<std::string>{"#", "#"}));
}

// A file of columns x rows cells: the commas of the first line, then a line
// break for each row.
std::string CsvOfCells(int columns, int rows) {
  return std::string(size_t(columns - 1), ',') + std::string(size_t(rows), '\n');
}

// Every size a script or a file asks of a grid past kGridMaxCells is refused
// with the size named, and the grid a refused call names stays as it was.
TEST_F(Csv, GridSizesPastTheCellLimitAreRefused) {
  // 32,767 bytes that once made a grid of 4 GB.
  const std::string hostile = CsvOfCells(16384, 16384);
  ASSERT_EQ(hostile.size(), 32767u);
  const int kept = static_cast<int>(Call("ds_grid_create", {2, 2}).Real());
  Call("ds_grid_set", {kept, 1, 1, "kept"});
  struct Case {
    const char* what;
    std::function<V()> call;
    double answer;  // NaN: undefined
    const char* error;
    const char* line;  // on the debug console instead of an error
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"create",
       [] {
         return Call("ds_grid_create", {16384, 16384});
       },
       none, "ds_grid_create : the grid would have more than 33554432 cells (16384 x 16384)", nullptr},
      {"create one row past",
       [] {
         return Call("ds_grid_create", {8192, 4097});
       },
       none, "ds_grid_create : the grid would have more than 33554432 cells (8192 x 4097)", nullptr},
      {"create of the widest sides",
       [] {
         return Call("ds_grid_create", {2147483647.0, 2147483647.0});
       },
       none, "ds_grid_create : the grid would have more than 33554432 cells (2147483647 x 2147483647)", nullptr},
      {"resize",
       [&] {
         return Call("ds_grid_resize", {kept, 16384, 16384});
       },
       none, "ds_grid_resize : the grid would have more than 33554432 cells (16384 x 16384)", nullptr},
      {"load_csv", [&] { return V(Load(hostile)); }, -1,
       "load_csv : the grid would have more than 33554432 cells (16384 x 16384)", nullptr},
      {"read",
       [&] {
         return Call("ds_grid_read", {kept, "5A0200000040000000400000"});
       },
       none, nullptr,
       "ds_grid_read : the grid would have more than 33554432 cells (16384 x 16384); the text is refused\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errors = Errors();
    const V answer = c.call();
    if (std::isnan(c.answer))
      EXPECT_TRUE(answer.IsUndefined());
    else
      EXPECT_EQ(answer.Real(), c.answer);
    if (c.error) {
      EXPECT_EQ(Errors(), errors + 1);
      EXPECT_EQ(LastError(), c.error);
    } else {
      EXPECT_EQ(Errors(), errors);
      EXPECT_TRUE(console.Printed(c.line));
    }
    EXPECT_EQ(Call("ds_grid_width", {kept}).Real(), 2);
    EXPECT_EQ(Call("ds_grid_height", {kept}).Real(), 2);
    EXPECT_EQ(Call("ds_grid_get", {kept, 1, 1}).Text(), "kept");
  }
}

// At the limit a grid is granted where memory allows, and refused with the
// bytes named where it does not; play goes on either way.
TEST_F(Csv, GridsAtTheCellLimitAreMadeOrRefusedForWantOfMemory) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no address-space cap";
  const std::string full = CsvOfCells(8192, 4096);
  auto check = [](bool held, const char* what) {
    if (!held) std::fprintf(stderr, "not held: %s\n", what);
    return held;
  };
  // Within 256 MB beyond what the process holds the 512 MB of cells cannot be had.
  auto refused = [&] {
    const int kept = static_cast<int>(Call("ds_grid_create", {2, 2}).Real());
    bool held = check(Call("ds_grid_create", {8192, 4096}).IsUndefined(), "create answers undefined");
    held &= check(LastError() == "ds_grid_create : out of memory for a grid of 8192 x 4096 cells (536870912 bytes)",
                  "create says why");
    Call("ds_grid_resize", {kept, 8192, 4096});
    held &= check(LastError() == "ds_grid_resize : out of memory for a grid of 8192 x 4096 cells (536870912 bytes)",
                  "resize says why");
    held &= check(Call("ds_grid_width", {kept}).Real() == 2, "resize keeps the grid");
    held &= check(Load(full) == -1, "load_csv answers -1");
    held &= check(LastError() == "load_csv : out of memory for a grid of 8192 x 4096 cells (536870912 bytes)",
                  "load_csv says why");
    return held && check(!Call("ds_grid_create", {3, 3}).IsUndefined(), "a small grid is made after");
  };
  EXPECT_EQ(RunUnderAddressCap(size_t(256) << 20, refused), 0);
  auto granted = [&] {
    const int errors = Errors();
    const V grid = Call("ds_grid_create", {8192, 4096});
    bool held = check(!grid.IsUndefined() && Call("ds_grid_height", {grid}).Real() == 4096, "create at the limit");
    Call("ds_grid_destroy", {grid});
    const int csv = Load(full);
    held &= check(csv >= 0 && Call("ds_grid_width", {csv}).Real() == 8192, "load_csv at the limit");
    Call("ds_grid_destroy", {csv});
    return held && check(Errors() == errors, "no error");
  };
  EXPECT_EQ(RunUnderAddressCap(size_t(1) << 30, granted), 0);
  // A grid memory holds once but not twice cannot be sorted: it stays as it
  // was, and the error says why.
  auto unsorted = [&] {
    const V grid = Call("ds_grid_create", {4096, 2048});
    bool held = check(!grid.IsUndefined(), "a grid of 128 MB is made");
    Call("ds_grid_set", {grid, 0, 0, 2});
    Call("ds_grid_set", {grid, 0, 1, 1});
    Call("ds_grid_sort", {grid, 0, true});
    held &= check(LastError() == "ds_grid_sort : out of memory for a grid of 4096 x 2048 cells (134217728 bytes)",
                  "sort says why");
    held &= check(Call("ds_grid_get", {grid, 0, 0}).Real() == 2, "the grid is as it was");
    return held;
  };
  EXPECT_EQ(RunUnderAddressCap(size_t(200) << 20, unsorted), 0);
}

}  // namespace
