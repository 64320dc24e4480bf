// csv_loader.cpp -- reading a comma-separated text file into a new grid of
// strings, line by line, with the quoting rules of the format.
#include "engine/data/csv_loader.h"

#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_tables.h"
#include "engine/data/sandbox_text.h"

namespace {

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// Walks one line's fields; field(index, text) for each, in order. A quote
// opens a quoted part only at the start of a field; in it, a quote before a
// comma or the end of the line closes it. Elsewhere a pair of quotes is one
// quote. Returns the number of fields.
template <typename Field>
int ForEachField(const char* line, Field field) {
  std::string cur;
  int index = 0;
  bool quoted = false;
  bool start = true;
  size_t n = strlen(line);
  for (size_t i = 0; i < n; ++i) {
    char c = line[i];
    if (start && c == '"') {
      quoted = true;
      start = false;
      continue;
    }
    start = false;
    if (c == '"') {
      char next = i + 1 < n ? line[i + 1] : '\0';
      if (quoted && (next == ',' || next == '\0')) {
        quoted = false;
        continue;
      }
      if (next == '"') {
        cur += '"';
        ++i;
        continue;
      }
      cur += c;
      continue;
    }
    if (c == ',' && !quoted) {
      field(index++, cur);
      cur.clear();
      start = true;
      continue;
    }
    cur += c;
  }
  field(index++, cur);
  return index;
}

}  // namespace

int _CountLinesInText(const char* text) {
  if (!text) return 0;
  int count = 0;
  const char* p = text;
  bool pending = false;  // bytes since the last line end
  for (; *p; ++p) {
    if (*p == '\r' || (*p == '\n' && (p == text || p[-1] != '\r'))) {
      ++count;
      pending = false;
    } else if (*p != '\n') {
      pending = true;
    }
  }
  // A last line without its line end is still a line of the file.
  return pending ? count + 1 : count;
}

char** _BuildLineList(char* text, int count) {
  if (!text || count <= 0) return nullptr;
  auto** lines = static_cast<char**>(MEM_ALLOC_CLEAR(sizeof(char*) * static_cast<size_t>(count)));
  if (!lines) return nullptr;
  int row = 0;
  char* start = text;
  char* p = text;
  for (; *p && row < count; ++p) {
    if (!LineEnd(*p)) continue;
    bool crlf = p[0] == '\r' && p[1] == '\n';
    if (p > start) lines[row] = start;
    ++row;
    *p = '\0';
    if (crlf) *++p = '\0';
    start = p + 1;
  }
  if (row < count && *start) lines[row] = start;
  for (; *p; ++p)
    if (LineEnd(*p)) *p = '\0';
  return lines;
}

int _GetNumEntriesInLine(const char* line) {
  if (!line) return 1;
  return ForEachField(line, [](int, const std::string&) {});
}

void AddStringToGrid(CDS_Grid* grid, int x, int y, const char* text) {
  if (!grid || !text || !grid->Inside(x, y)) return;
  RValue v;
  RValue_SetUndefined(&v);
  QXCreateString(&v, text);
  grid->Set(x, y, &v);
  FREE_RValue(&v);
}

bool _PopulateDSGrid(char** lines, int count, int id) {
  DS_AutoMutex lock;
  CDS_Grid* grid = thegrids.Get(id);
  if (!grid) return false;
  for (int row = 0; row < count; ++row) {
    if (!lines || !lines[row]) continue;
    ForEachField(lines[row], [&](int column, const std::string& text) { AddStringToGrid(grid, column, row, text.c_str()); });
  }
  return true;
}

int LoadCSV(const char* name) {
  if (!name) return -1;
  char* text = ReadSaveOrBundleText(name, nullptr);
  if (!text) return -1;

  int id = -1;
  int rows = _CountLinesInText(text);
  if (rows > 0) {
    char** lines = _BuildLineList(text, rows);
    int columns = lines ? _GetNumEntriesInLine(lines[0]) : 0;
    id = lines ? DS_GridCreate(columns, rows, "load_csv") : -1;
    if (id >= 0 && !_PopulateDSGrid(lines, rows, id)) id = -1;
    MEM_FREE(lines);
  }
  MEM_FREE(text);
  return id;
}
