// file_family_registry_test.cpp -- the file family registers its rows in its
// fixed order with their argument counts, one after the other, each with a
// function of its own kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/function_table.h"
#include "engine/data/file_family.h"

namespace {

// Compares the rows that InitFileFunctions appends to the global function table with a list of
// expected names and argument counts, position by position. The test notes the_numb before
// registering, so it works from whatever length the table already had, and checks the growth
// before it reads any new row. Each row must also hold a function that no earlier row of the
// family holds, and FINALIZE_Function_File is called after the last comparison.
struct Row {
  const char* name;
  int arguments;
};

// Binary files, text files, the single-file API, files and folders, names,
// programs and environment, INI, HTTP, JSON, archives and CSV.
const std::vector<Row> kRows = {
    {"file_bin_open", 2}, {"file_bin_rewrite", 1}, {"file_bin_close", 1}, {"file_bin_position", 1},
    {"file_bin_size", 1}, {"file_bin_seek", 2}, {"file_bin_read_byte", 1}, {"file_bin_write_byte", 2},
    {"file_text_open_from_string", 1}, {"file_text_open_read", 1}, {"file_text_open_write", 1},
    {"file_text_open_append", 1}, {"file_text_close", 1}, {"file_text_read_string", 1}, {"file_text_read_real", 1},
    {"file_text_readln", 1}, {"file_text_eof", 1}, {"file_text_eoln", 1}, {"file_text_write_string", 2},
    {"file_text_write_real", 2}, {"file_text_writeln", 1},
    {"file_open_read", 1}, {"file_open_write", 1}, {"file_open_append", 1}, {"file_close", 0},
    {"file_read_string", 0}, {"file_read_real", 0}, {"file_readln", 0}, {"file_eof", 0}, {"file_write_string", 1},
    {"file_write_real", 1}, {"file_writeln", 0},
    {"file_exists", 1}, {"file_delete", 1}, {"file_rename", 2}, {"file_copy", 2}, {"directory_exists", 1},
    {"directory_create", 1}, {"directory_destroy", 1}, {"file_find_first", 2}, {"file_find_next", 0},
    {"file_find_close", 0}, {"file_attributes", 2},
    {"filename_name", 1}, {"filename_path", 1}, {"filename_dir", 1}, {"filename_drive", 1}, {"filename_ext", 1},
    {"filename_change_ext", 2},
    {"execute_program", 3}, {"execute_shell", 2}, {"parameter_count", 0}, {"parameter_string", 1},
    {"environment_get_variable", 1},
    {"ini_open_from_string", 1}, {"ini_open", 1}, {"ini_close", 0}, {"ini_read_string", 3}, {"ini_read_real", 3},
    {"ini_write_string", 3}, {"ini_write_real", 3}, {"ini_key_exists", 2}, {"ini_section_exists", 1},
    {"ini_key_delete", 2}, {"ini_section_delete", 1},
    {"http_post_string", 2}, {"http_get", 1}, {"http_get_file", 2}, {"http_request", 4},
    {"json_encode", 1}, {"json_decode", 1},
    {"zip_unzip", 2}, {"load_csv", 1},
};

TEST(FileFamilyRegistry, RowsInOrderWithTheirArgumentCounts) {
  // Pins the expected list itself, so that dropping a row here and in the registration at once
  // still fails; a new built-in needs this number raised along with its row.
  ASSERT_EQ(kRows.size(), 73u);
  const int first = the_numb;
  InitFileFunctions();
  // Fatal on a mismatch, because the loop below indexes the_functions by the size of kRows and
  // would otherwise read entries that were not registered.
  ASSERT_EQ(the_numb - first, static_cast<int>(kRows.size()));
  for (size_t i = 0; i < kRows.size(); ++i) {
    const FunctionTableEntry& e = the_functions[first + static_cast<int>(i)];
    EXPECT_EQ(std::string(e.Name()), kRows[i].name) << "row " << i;
    EXPECT_EQ(e.argumentCount, kRows[i].arguments) << kRows[i].name;
    EXPECT_NE(e.function, nullptr) << kRows[i].name;
    // The flag must be true for load_csv and false for the other 72 rows: the comparison on the
    // right yields the expected value for each name.
    EXPECT_EQ(e.flag, std::string(kRows[i].name) == "load_csv") << kRows[i].name;
    // No two rows share a function.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(the_functions[first + static_cast<int>(j)].function, e.function) << kRows[i].name;
  }
  FINALIZE_Function_File();
}

}  // namespace
