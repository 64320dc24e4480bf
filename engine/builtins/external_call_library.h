// external_call_library.h -- the table of external functions: native
// libraries loaded from the game's bundle folder (or the program's folder,
// never the save area), symbols bound under ids, and calls with up to 16
// arguments converted from script values.
#pragma once

#include "engine/core/rvalue.h"

constexpr int kExternalMaxArguments = 16;
// More arguments than this cannot include texts.
constexpr int kExternalMaxMixedArguments = 4;
// From this many numbers on a call passes all kExternalMaxArguments slots.
constexpr int kExternalWideArguments = 8;

// Binds the function name of the library under a new id; -1 when the name
// is refused (empty, holding a path separator or ".."), the library is not
// found in the bundle or program folder (nothing in or below the save area
// loads; a missing "name.ext" is looked for as "name.so", then
// "libname.so"), the symbol is missing, or the argument kinds cannot be
// called (more than 16, or texts with more than 4). A function whose name
// holds "RegisterCallbacks" is called at once with four entry points: queue
// an asynchronous event with a map (map, subtype), make a map (count, then
// count triples key, number, text or null), add a number, add a text.
int DLL_Define(const char* library, const char* name, int convention, int argumentCount, const bool* isString,
               bool resultIsString);
// Calls a defined function: the result starts as the number 0 and stays so
// for an unknown id, a count other than the definition's or a freed
// library, and with "-ext" given; otherwise it is the function's number or
// a copy of its text ("" for null). A text argument that is not a string
// passes "".
void DLL_Call(int id, int argumentCount, RValue* args, RValue* result);
// Unloads the library loaded under that name; its functions stay defined
// but answer 0.
void DLL_Free(const char* library);
// Unloads everything and forgets every definition (shutdown, tests).
void DLL_FreeAll();
