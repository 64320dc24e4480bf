// csv_loader.h -- comma-separated text files read into new grids of
// strings: lines end at CR, LF or CR LF, quoted fields may hold commas, and a
// pair of quotes in a field stands for one quote.
#pragma once

class CDS_Grid;

// The grid id of the file's contents (save area first, then the bundle), or
// -1 when the file is missing or holds no line.
int LoadCSV(const char* name);

// The pieces, each usable on its own. Lines of text up to its first zero
// byte: one for every line end, and one more for text after the last one.
int _CountLinesInText(const char* text);
// Ends the lines in place; a memory-manager array of count line starts (the
// caller frees it), null entries for empty lines.
char** _BuildLineList(char* text, int count);
// Fields of one line: 1 plus its commas outside quotes.
int _GetNumEntriesInLine(const char* line);
// Stores the fields of line i in row i (null lines leave their row alone);
// false for a grid id that names no grid.
bool _PopulateDSGrid(char** lines, int count, int grid);
// Sets one cell to a string; outside the grid, a null grid or text: nothing.
void AddStringToGrid(CDS_Grid* grid, int x, int y, const char* text);
