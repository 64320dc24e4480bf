// extension_packages.cpp -- extension packages from the data file, their id
// tables and the calls of their functions through the external-function
// table.
#include "engine/extensions/extension_packages.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/builtins/external_call_library.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script.h"
#include "engine/data/stream.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/object/instance.h"

namespace {

// Reads extension packages into objects that one list owns, binds their functions into tables
// indexed by function id, and sends calls through those tables to DLL_Call. The working order is
// Extension_Load, Extension_Prepare, Extension_Initialize, calls by id, then Extension_Finalize.
// The LoadFromExeStream methods fill the same types from a second, versioned form of the records.
// Lookups by name or id scan the packages and so work before binding, while a call needs the
// tables that Extension_Prepare fills.
constexpr int kStreamVersion = 700;
constexpr const char* kReservedFolder = "KopaGames";

// Owns the packages; g_packages holds plain pointers into it, so the two must be cleared and
// refilled together.
std::vector<std::unique_ptr<CExtensionPackage>> g_owned;
std::vector<CExtensionPackage*> g_packages;
int g_maxFunction = 0;
// The three tables run in parallel with the function id as index: the handle from DLL_Define, the
// kind (0 bound, -1 empty) and the function record. They must keep the same size, because InRange
// checks only g_callKind.
std::vector<int> g_callList;
std::vector<int> g_callKind;
std::vector<const CExtensionFunction*> g_callFunctions;

std::string Text(ChunkCursor& c) {
  const char* text = c.ReadString();
  return text != nullptr ? std::string(text) : std::string();
}

std::string StreamText(CStream* stream) {
  char* text = stream->ReadString();
  std::string copy = text != nullptr ? text : "";
  // The string read from the stream is this function's to free, so it is copied first. Text above
  // frees nothing, as the cursor keeps its strings.
  MEM_FREE(text);
  return copy;
}

// A u32 count and that many record offsets (0: an empty record), each
// record read by read from a cursor of at least minSize bytes.
template <typename Record>
bool ReadTable(ChunkCursor& c, std::vector<Record>& records, uint32_t minSize, bool (*read)(ChunkCursor&, Record&),
               const char* broken) {
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  records.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = c.U32();
    if (!c.Ok()) return false;
    // A skipped record stays in its default state and keeps its place, so later records do not
    // move up.
    if (offset == 0) continue;
    ChunkCursor r = c.At(offset, minSize);
    if (!r.Ok() || !read(r, records[i])) {
      c.Fail(broken, offset);
      return false;
    }
  }
  return true;
}

bool ReadFunction(ChunkCursor& c, CExtensionFunction& f) {
  f.name = Text(c);
  f.id = c.S32();
  f.kind = c.S32();
  f.returnType = c.S32();
  f.externalName = Text(c);
  int32_t count = c.S32();
  if (!c.Ok()) return false;
  // Checked before any type is read: with 40 bytes left, at most 10 four-byte types can follow.
  // The sign test comes first because the cast would turn a negative count into a huge one.
  if (count < 0 || static_cast<uint32_t>(count) > c.Remaining() / 4) {
    c.Fail("extension function argument count beyond the file", c.Position());
    return false;
  }
  // Only the upper end is refused here. A negative id passes, and Extension_Prepare later reports
  // it and leaves it unbound.
  if (f.id > kExtensionMaxFunctionId) {
    c.Fail("extension function id out of range", c.Position());
    return false;
  }
  f.argumentCount = count;
  // With a count of 20 all twenty types are read, but SetArgType keeps only the first 16.
  for (int32_t i = 0; i < count; ++i) f.SetArgType(i, c.S32());
  return c.Ok();
}

bool ReadFile(ChunkCursor& c, CExtensionFile& file) {
  file.fileName = Text(c);
  file.finalName = Text(c);
  file.initName = Text(c);
  file.kind = c.S32();
  // The 24 bytes are the fixed part of a function record, six fields of four bytes; the argument
  // types after it are checked by ReadFunction itself.
  return ReadTable(c, file.functions, 24, ReadFunction, "bad extension function record");
}

bool ReadPackage(ChunkCursor& c, CExtensionPackage& package) {
  package.folder = Text(c);
  package.name = Text(c);
  package.className = Text(c);
  return ReadTable(c, package.files, 20, ReadFile, "bad extension file record");
}

// The size test matters before the first load or clear, when g_maxFunction is 0 but the tables are
// still empty: id 0 would otherwise index nothing.
bool InRange(int id) { return id >= 0 && id <= g_maxFunction && static_cast<size_t>(id) < g_callKind.size(); }

// Runs the named initialisation or finalisation function of a file.
bool RunNamed(const CExtensionPackage& package, const std::string& name, const char* missing) {
  // An empty name means the file asks for no such step, which counts as success.
  if (name.empty()) return true;
  // No game instance is involved at this point, so the script gets a temporary one as both self
  // and other. It lives only until this function returns.
  CInstance self(0, 0, 0, 0, false);
  RValue cells[kExtensionMaxArgumentTypes];
  for (RValue& cell : cells) RValue_SetUndefined(&cell);
  DynamicArrayOfRValue args{kExtensionMaxArgumentTypes, cells};
  RValue result;
  RValue_SetReal(&result, 0);
  bool ok = true;
  int script = Script_Find(name.c_str());
  char message[512];
  if (script >= 0) {
    // An error the script raises is shown where it is raised (fatal: it ends
    // the game); the starting or ending stops here all the same, also where
    // the error ends only the game and not the process.
    const bool errorBefore = Code_Error_Occured;
    // Cleared so that a set flag after the run can only come from this script. The earlier value
    // is merged back below, so an older error is not lost.
    Code_Error_Occured = false;
    const bool ran = Script_Perform(script, &self, &self, 0, &result, &args);
    if (!ran || Code_Error_Occured) {
      if (Code_Error_String && Code_Error_String->m_thing && Code_Error_String->m_thing[0] != '\0')
        snprintf(message, sizeof message, "%s", Code_Error_String->m_thing);
      else
        snprintf(message, sizeof message, "Could not run the script %s", name.c_str());
      Error_Show(message, true);
      ok = false;
    }
    Code_Error_Occured = Code_Error_Occured || errorBefore;
  } else {
    const CExtensionFunction* f = package.FunctionFindName(name.c_str());
    if (f == nullptr) {
      // The parameter missing is used as the format string, so it must contain exactly one %s for
      // the name.
      snprintf(message, sizeof message, missing, name.c_str());
      Error_Show(message, true);
      // A function that is found but has no bound id is passed over without an error.
      ok = false;
    } else if (InRange(f->id) && g_callKind[static_cast<size_t>(f->id)] == 0) {
      DLL_Call(g_callList[static_cast<size_t>(f->id)], 0, cells, &result);
    }
  }
  FREE_RValue(&result);
  return ok;
}

bool RunAll(bool initialise) {
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    // Files run in data-file order, for finalisation as well, and the first failure stops the
    // files and packages after it.
    for (const CExtensionFile& file : p->files) {
      if (!RunNamed(*p, initialise ? file.initName : file.finalName,
                    initialise ? "Could not locate initialization function %s"
                               : "Could not locate finalization function %s"))
        return false;
    }
  }
  return true;
}

}  // namespace

int CExtensionFunction::GetArgType(int index) const {
  return index >= 0 && index < kExtensionMaxArgumentTypes ? argumentTypes[index] : kExtensionTypeReal;
}

void CExtensionFunction::SetArgType(int index, int type) {
  if (index >= 0 && index < kExtensionMaxArgumentTypes) argumentTypes[index] = type;
}

bool CExtensionConstant::LoadFromExeStream(CStream* stream) {
  if (stream->ReadInteger() != kStreamVersion) return false;
  name = StreamText(stream);
  value = StreamText(stream);
  return true;
}

bool CExtensionFunction::LoadFromExeStream(CStream* stream) {
  if (stream->ReadInteger() != kStreamVersion) return false;
  name = StreamText(stream);
  externalName = StreamText(stream);
  kind = stream->ReadInteger();
  id = stream->ReadInteger();
  argumentCount = stream->ReadInteger();
  // This form stores all 16 types whatever the argument count, so all must be read to reach the
  // return type.
  for (int i = 0; i < kExtensionMaxArgumentTypes; ++i) argumentTypes[i] = stream->ReadInteger();
  int type = stream->ReadInteger();
  // Any value other than 1 or 2 becomes 2, so a stored 0 is treated as real.
  returnType = type == kExtensionTypeString || type == kExtensionTypeReal ? type : kExtensionTypeReal;
  // Unlike the chunk reader, which refuses the whole load, this form keeps the function and only
  // makes it unbindable.
  if (id > kExtensionMaxFunctionId) id = -1;  // never bound
  return true;
}

bool CExtensionFile::LoadFromExeStream(CStream* stream) {
  if (stream->ReadInteger() != kStreamVersion) return false;
  fileName = StreamText(stream);
  kind = stream->ReadInteger();
  initName = StreamText(stream);
  finalName = StreamText(stream);
  // Each record takes at least four bytes: a count beyond what is left is a
  // broken stream, not a reason to allocate.
  int32_t count = stream->ReadInteger();
  if (count < 0 || count > (stream->GetSize() - stream->GetPosition()) / 4) return false;
  functions.resize(static_cast<size_t>(count));
  for (CExtensionFunction& f : functions) f.LoadFromExeStream(stream);
  count = stream->ReadInteger();
  // Measured again because the function records have used up part of the stream since the first
  // check.
  if (count < 0 || count > (stream->GetSize() - stream->GetPosition()) / 4) return false;
  constants.resize(static_cast<size_t>(count));
  for (CExtensionConstant& c : constants) c.LoadFromExeStream(stream);
  return true;
}

// The match is exact and the first one wins. The pointer refers into the functions vector, so
// resizing that vector makes it dangle.
const CExtensionFunction* CExtensionFile::FunctionFindName(const char* name) const {
  for (const CExtensionFunction& f : functions)
    if (name != nullptr && f.name == name) return &f;
  return nullptr;
}

const CExtensionFunction* CExtensionFile::FunctionFindId(int id) const {
  for (const CExtensionFunction& f : functions)
    if (f.id == id) return &f;
  return nullptr;
}

const CExtensionConstant* CExtensionFile::ConstantFindName(const char* name) const {
  for (const CExtensionConstant& c : constants)
    if (name != nullptr && c.name == name) return &c;
  return nullptr;
}

const CExtensionFunction* CExtensionPackage::FunctionFindName(const char* name) const {
  for (const CExtensionFile& file : files)
    if (const CExtensionFunction* f = file.FunctionFindName(name)) return f;
  return nullptr;
}

// Negative ids are compared like others, so a search for -1 can return a function that is never
// bound.
const CExtensionFunction* CExtensionPackage::FunctionFindId(int id) const {
  for (const CExtensionFile& file : files)
    if (const CExtensionFunction* f = file.FunctionFindId(id)) return f;
  return nullptr;
}

const CExtensionConstant* CExtensionPackage::ConstantFindName(const char* name) const {
  for (const CExtensionFile& file : files)
    if (const CExtensionConstant* c = file.ConstantFindName(name)) return c;
  return nullptr;
}

std::vector<CExtensionPackage*>& Extension_Packages() { return g_packages; }
int Extension_MaxFunction() { return g_maxFunction; }

void Extension_Clear() {
  // The borrowed pointers go before their owner, so the list never holds pointers to deleted
  // packages.
  g_packages.clear();
  g_owned.clear();
  g_maxFunction = 0;
  // One empty slot remains: id 0 is then in range, but its kind of -1 still refuses the call.
  g_callList.assign(1, -1);
  g_callKind.assign(1, -1);
  g_callFunctions.assign(1, nullptr);
}

bool Extension_Load(DataChunk& chunk) {
  Extension_Clear();
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  if (!c.Ok()) return false;
  // Built aside and moved into place only when every record has been read, so a failed load leaves
  // the list empty instead of half filled.
  std::vector<std::unique_ptr<CExtensionPackage>> owned(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = c.U32();
    if (!c.Ok()) return false;
    if (offset == 0) continue;
    ChunkCursor p = c.At(offset, 16);
    owned[i] = std::make_unique<CExtensionPackage>();
    if (!p.Ok() || !ReadPackage(p, *owned[i])) {
      c.Fail("bad extension package record", offset);
      return false;
    }
  }
  g_owned = std::move(owned);
  for (auto& p : g_owned) g_packages.push_back(p.get());
  return true;
}

bool Extension_Prepare() {
  // The slot is set to null, not erased, so the other packages keep their positions; g_owned still
  // holds the dropped one.
  for (CExtensionPackage*& p : g_packages)
    if (p != nullptr && p->folder == kReservedFolder) p = nullptr;
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    for (const CExtensionFile& file : p->files)
      for (const CExtensionConstant& c : file.constants) Code_Constant_Add(c.name.c_str(), c.value.c_str());
  }
  // The largest id is found first because it sizes the tables. Ids 3, 7 and -1 give a maximum of 7
  // and eight slots, of which only 3 and 7 are filled.
  g_maxFunction = 0;
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    for (const CExtensionFile& file : p->files)
      for (const CExtensionFunction& f : file.functions)
        if (f.id > g_maxFunction && f.id <= kExtensionMaxFunctionId) g_maxFunction = f.id;
  }
  size_t size = static_cast<size_t>(g_maxFunction) + 1;
  g_callList.assign(size, -1);
  g_callKind.assign(size, -1);
  g_callFunctions.assign(size, nullptr);
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    for (CExtensionFile& file : p->files) {
      for (CExtensionFunction& f : file.functions) {
        f.package = p;
        if (f.id < 0 || f.id > g_maxFunction) {
          dbg_csol->Output("Extension function %s has the id %d and is not bound\n", f.name.c_str(), f.id);
          continue;
        }
        size_t at = static_cast<size_t>(f.id);
        // Points into the file's functions vector, which must not grow after this. Where two
        // functions share an id, the later one takes the slot.
        g_callFunctions[at] = &f;
        bool flags[kExtensionMaxArgumentTypes + 1] = {};
        for (int i = 0; i < kExtensionMaxArgumentTypes; ++i) flags[i] = f.GetArgType(i) == kExtensionTypeString;
        int convention = f.kind == 12 ? 0 : 1;
        g_callList[at] = DLL_Define(file.fileName.c_str(), f.externalName.c_str(), convention, f.argumentCount,
                                    flags, f.returnType == kExtensionTypeString);
        // Marks the slot as callable; gaps between ids stay at -1.
        g_callKind[at] = 0;
      }
    }
  }
  return true;
}

// Needs Extension_Prepare first: without bound ids, RunNamed would pass over the packages' own
// functions and run only scripts.
bool Extension_Initialize() { return RunAll(true); }
bool Extension_Finalize() { return RunAll(false); }

int Extension_CallKind(int id) { return InRange(id) ? g_callKind[static_cast<size_t>(id)] : -1; }

bool Extension_Call_DLL_Function(int id, int argc, RValue* args, RValue* result) {
  if (!InRange(id) || g_callKind[static_cast<size_t>(id)] != 0) return false;
  DLL_Call(g_callList[static_cast<size_t>(id)], argc, args, result);
  return true;
}

bool Ext_Call(int scriptId, int argc, RValue* args, RValue* result) {
  // Script id 500007 becomes 7. An id below the extension base turns negative and InRange refuses
  // it.
  return Extension_Call_DLL_Function(scriptId - FUNCTION_ID_EXTENSION, argc, args, result);
}

int Extension_Function_GetId(const char* name) {
  if (name == nullptr) return -1;
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    for (const CExtensionFile& file : p->files)
      for (const CExtensionFunction& f : file.functions)
        if (f.id >= 0 && f.name == name) return f.id;
  }
  return -1;
}

int Extension_Function_GetArguments(int id) {
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    for (const CExtensionFile& file : p->files)
      for (const CExtensionFunction& f : file.functions)
        if (f.id == id && f.argumentCount >= 0) return f.argumentCount;
  }
  // Negative counts are skipped above, so -100 cannot be mistaken for a real argument count.
  return -100;
}

const char* Extension_Function_GetName(int id) {
  for (CExtensionPackage* p : g_packages) {
    if (p == nullptr) continue;
    for (const CExtensionFile& file : p->files)
      for (const CExtensionFunction& f : file.functions)
        if (f.id == id && !f.name.empty()) return f.name.c_str();
  }
  return nullptr;
}
