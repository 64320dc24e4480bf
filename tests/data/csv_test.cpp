// csv_test.cpp -- comma-separated files into grids of strings: line ends,
// quoting, short rows and the pieces of the loader used alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/csv_loader.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_tables.h"
#include "file_fixture.h"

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

}  // namespace
