// link_binding.h -- the load-time binding of the link record: the record is
// made and filled when a game is read, its variables get their slots before
// the second chunk pass and every name its id after it.
#pragma once

#include <cstdint>

// Makes the record (once) and has the game fill it; takes its count of
// compiled functions and its stack head, and hands over the in-memory image
// when the record carries one. Without game code (g_pInitLLVM null) no
// record is made. RunnerLoadGame calls it first.
void LinkRecord_Fill(uint8_t** image, int64_t* length);

// After the first pass, once per load: the compiled code is bound (g_fQXC)
// only to the data file it was built from, the one whose header names the
// linked game (when the game gives its identity) and whose code entries are
// the record's compiled functions, name for name. Any other file runs its
// code entries' bytecode in the interpreter, as a program without compiled
// code does; a code entry of such a file that has no bytecode refuses the
// file (false, the entry named in the reason).
bool LinkRecord_BindDataFile();

// Before the second pass, for the linked game's data file only: fixed slots
// of the record's variables and the built-in index of its other names.
// globalObjectExists keeps the current global count (a restart keeps its
// global object).
void LinkRecord_BindVariables(bool globalObjectExists);
// After the second pass, for the linked game's data file only: the variable
// id of every variable record and the function id of every function record.
// A function name that names no callable function keeps index -1, without
// a message.
void LinkRecord_BindNames();
