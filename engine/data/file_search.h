// file_search.h -- the search behind file_find_first and file_find_next:
// the names matching a mask in the save area, then in the bundle, each name
// once, and never a name found outside the two.
#pragma once

struct qxFindData {
  char** names = nullptr;  // owned
  int count = 0;
  int index = 0;
  bool active = false;
};
extern qxFindData g_FindData;

// Starts a new search (dropping the last one); the first name, or "" when
// nothing matched. The texts stay owned by the search.
const char* FileFind_First(const char* mask);
// The next name, or "" past the end or without a search.
const char* FileFind_Next();
void FileFind_Close();
