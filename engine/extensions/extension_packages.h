// extension_packages.h -- the game's native extension packages: read from the
// data file, their constants turned into script constants, their functions
// bound to library symbols and called by id, and each file's initialisation
// and finalisation functions run when the game starts and ends.
#pragma once

#include <string>
#include <vector>

#include "engine/core/rvalue.h"

class CStream;
struct DataChunk;

// The largest function id a data file may give; a larger one refuses the
// load (the id tables are sized by it).
constexpr int kExtensionMaxFunctionId = 65535;
constexpr int kExtensionMaxArgumentTypes = 16;
constexpr int kExtensionTypeString = 1;
constexpr int kExtensionTypeReal = 2;

struct CExtensionConstant {
  std::string name;
  std::string value;
  bool LoadFromExeStream(CStream* stream);
};

struct CExtensionPackage;

struct CExtensionFunction {
  std::string name;
  std::string externalName;
  int kind = 0;
  int id = 0;
  int argumentCount = -1;
  int argumentTypes[kExtensionMaxArgumentTypes] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  int returnType = kExtensionTypeReal;
  CExtensionPackage* package = nullptr;
  // 2 for an index outside 0-15.
  int GetArgType(int index) const;
  // Ignores an index outside 0-15.
  void SetArgType(int index, int type);
  bool LoadFromExeStream(CStream* stream);
};

struct CExtensionFile {
  std::string fileName;
  int kind = 0;
  std::string initName;
  std::string finalName;
  std::vector<CExtensionFunction> functions;
  std::vector<CExtensionConstant> constants;
  const CExtensionFunction* FunctionFindName(const char* name) const;
  const CExtensionFunction* FunctionFindId(int id) const;
  const CExtensionConstant* ConstantFindName(const char* name) const;
  // The stream form (version 700); another version leaves the file empty.
  bool LoadFromExeStream(CStream* stream);
};

struct CExtensionPackage {
  std::string folder;
  std::string name;
  std::string className;
  std::vector<CExtensionFile> files;
  const CExtensionFunction* FunctionFindName(const char* name) const;
  const CExtensionFunction* FunctionFindId(int id) const;
  const CExtensionConstant* ConstantFindName(const char* name) const;
};

// The packages in data-file order; a null slot is a dropped or absent one.
std::vector<CExtensionPackage*>& Extension_Packages();
// The largest function id bound by the last preparation.
int Extension_MaxFunction();

// Reader of the "EXTN" chunk: replaces the package list. Offsets and counts
// must lie within the file and ids must not exceed kExtensionMaxFunctionId,
// else the chunk fails with a message. Negative ids are kept but never bound.
bool Extension_Load(DataChunk& chunk);
// Drops the reserved packages, adds the constants and binds the functions.
bool Extension_Prepare();
// Run the files' initialisation / finalisation functions (a script of that
// name first, else the package's function); false after a fatal error.
bool Extension_Initialize();
bool Extension_Finalize();
// Calls the function of an id; false (result untouched) without one.
bool Extension_Call_DLL_Function(int id, int argc, RValue* args, RValue* result);
// The same for a script-visible id (500000 + id).
bool Ext_Call(int scriptId, int argc, RValue* args, RValue* result);
// 0 when the id has a bound function, else -1.
int Extension_CallKind(int id);
int Extension_Function_GetId(const char* name);
int Extension_Function_GetArguments(int id);
const char* Extension_Function_GetName(int id);
// Forgets every package and table (end of the program, tests).
void Extension_Clear();
