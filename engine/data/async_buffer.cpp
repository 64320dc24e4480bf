// async_buffer.cpp -- buffer_save_async, buffer_load_async and the buffer
// groups: entries gather in a pending list, a request record takes them over
// and does the file work in the asynchronous pass, and the event's map says
// whether every file was written or read. File names go through the save
// area's mapping like every other script name.
#include "engine/data/async_buffer.h"

#include <cstring>
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_argument.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_native.h"
#include "engine/data/load_save.h"

// Save and load calls each turn into an entry pushed on the front of one of two pending lists, so
// a list runs newest first. Outside a group the entry is handed at once to KickAsyncBuffer. Inside
// one, entries wait until the group's end hands over the whole list. The request made there owns
// the entries, FileWork later reads or writes them, and AsyncSaveLoadCreateUpdateMap reports one
// status for them all. The three pointers below are the state these calls share, and at most one
// of the two lists is non-empty at a time.
SAsyncBuffer* g_pAsyncSaveBuffers = nullptr;
SAsyncBuffer* g_pAsyncLoadBuffers = nullptr;
// Null while no group is open; this alone decides whether a call starts its request at once.
// Owned, a copy of the script's name.
char* g_pAsyncGroup = nullptr;

namespace {

constexpr int kEventSaveLoad = 72;
constexpr size_t kNameBuffer = 1024;

// Stored group options: only the platforms that show save dialogs use them.
struct GroupOptions {
  std::string subtitle, slottitle, temprloc;
  bool showdialog = false;
  int savepadindex = 0, saveslotsize = 0, vitaOutOfSpace = 0, accountindex = -1;
};
GroupOptions s_options;

// Takes a null list as empty. The next pointer is read before the entry holding it is freed.
void FreeList(SAsyncBuffer* e) {
  while (e) {
    SAsyncBuffer* next = e->pNext;
    MEM_FREE(e->pFilename);
    MEM_FREE(e->pData);
    MEM_FREE(e);
    e = next;
  }
}

int Count(const SAsyncBuffer* e) {
  int n = 0;
  for (; e; e = e->pNext) ++n;
  return n;
}

// Owns the entry list from construction on and frees it with itself. The group name is copied
// because callers pass either a literal or g_pAsyncGroup, which is freed right after the request
// is made.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  ASYNC_SAVE_LOAD_REQ_CONTEXT(PFUNC_async process, SAsyncBuffer* list, const char* group, bool save, bool isGroup)
      : HTTP_REQ_CONTEXT(nullptr, 0, process, nullptr, nullptr, false),
        m_pEntries(list),
        m_pGroup(QXStrDup(group)),
        m_save(save),
        m_isGroup(isGroup) {}
  ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override {
    FreeList(m_pEntries);
    MEM_FREE(m_pGroup);
  }

  SAsyncBuffer* m_pEntries;
  char* m_pGroup;
  bool m_save;
  int m_saveStatus = 1;  // 0 once a file failed
  int m_error = 0;
  bool m_isGroup;
};

// A null name counts as empty: "default" and "a.dat" give "default/a.dat", "default" and null give
// "default/".
std::string Join(const char* folder, const char* name) { return std::string(folder) + "/" + (name ? name : ""); }

// The bytes of a script name, save area first; null when neither has it.
unsigned char* ReadEither(const std::string& name, int* length) {
  if (LoadSave::SaveFileExists(name.c_str())) return LoadSave::ReadSaveFile(name.c_str(), length);
  if (LoadSave::BundleFileExists(name.c_str())) return LoadSave::ReadBundleFile(name.c_str(), length);
  return nullptr;
}

// base is the group folder already mapped to a real path; an empty base means the mapping gave
// none, and the entry fails.
bool SaveEntry(const char* base, const SAsyncBuffer* e) {
  // No bytes were taken at the call (no memory for them): the file is left
  // as it is rather than emptied.
  if (!e->pData) return false;
  // The joined path is mapped again: a name that climbs out of the group's
  // folder, or out of the save area, is refused there.
  return base[0] && LoadSave::WriteFile(Join(base, e->pFilename).c_str(), e->pData, e->size);
}

// Up to four places are tried in order: the group folder in the save area, then in the bundle,
// then the bare name in the save area, then in the bundle. A load of "a.dat" outside a group
// therefore looks for "default/a.dat" first, which is where a save outside a group puts it.
bool LoadEntry(const char* group, const SAsyncBuffer* e) {
  IBuffer* buffer = GetIBuffer(e->bufferId);
  // A buffer deleted after the call (or a later one under its id) takes nothing.
  if (!buffer || buffer->m_Serial != e->serial) return false;
  int length = 0;
  unsigned char* bytes = ReadEither(Join(group, e->pFilename), &length);
  if (!bytes) bytes = ReadEither(e->pFilename ? e->pFilename : "", &length);
  if (!bytes) return false;
  int end = CopyMemoryToBuffer(buffer, bytes, length, 0, e->size, e->offset, true, buffer->m_Type == buffer_wrap, false);
  MEM_FREE(bytes);
  // A file that was found but is empty counts as loaded, whatever the copy answers.
  return end >= 0 || length == 0;
}

void FileWork(HTTP_REQ_CONTEXT* record) {
  auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
  // The work is done once per request: AsyncBuffer_WritePendingSaves may have run it already, and
  // a second run would write the files again.
  if (r->m_status == HTTP_COMPLETE) return;
  if (r->m_save) {
    char base[kNameBuffer];
    LoadSave::_GetSaveFileName(base, sizeof base, r->m_pGroup);
    // A failed entry does not stop the others. With three files and the second failing, the first
    // and third are still written and the status is 0.
    for (SAsyncBuffer* e = r->m_pEntries; e; e = e->pNext)
      if (!SaveEntry(base, e)) r->m_saveStatus = 0;
  } else {
    for (SAsyncBuffer* e = r->m_pEntries; e; e = e->pNext)
      if (!LoadEntry(r->m_pGroup, e)) r->m_saveStatus = 0;
  }
  r->m_status = HTTP_COMPLETE;
}

// Builds the map for the finished request and answers the event number. Request 7 with one failed
// file gives id 7, status 0.
int AsyncSaveLoadCreateUpdateMap(HTTP_REQ_CONTEXT* record, void*, int* map) {
  auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
  *map = CreateDsMap(3, "id", nullptr, static_cast<double>(r->m_id), "status", nullptr,
                     static_cast<double>(r->m_saveStatus), "error", nullptr, static_cast<double>(r->m_error));
  return kEventSaveLoad;
}

#define ASYNC_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)

// The entry starts zeroed, so pData stays null for loads; bufferId is -1 until a load sets it.
SAsyncBuffer* NewEntry(const char* name) {
  auto* e = static_cast<SAsyncBuffer*>(MEM_ALLOC_CLEAR(sizeof(SAsyncBuffer)));
  e->pFilename = QXStrDup(name ? name : "");
  e->bufferId = -1;
  return e;
}

ASYNC_BUILTIN(F_BUFFER_Save_Async) {
  RValue_SetReal(&result, -1);
  IBuffer* buffer = BufferArgument(args, 0);
  if (!buffer) return;
  // A request has a single save flag for its whole list, so the two kinds cannot share one.
  // Entries already pending stay as they are.
  if (g_pAsyncLoadBuffers) {
    QXError("mixing async save and loads in the same group");
    return;
  }
  // The range is taken now, cut to what the buffer holds.
  SAsyncBuffer* e = NewEntry(QXGetString(args, 1));
  e->pData = buffer->SaveToFileInMemory(QXGetInt32(args, 2), QXGetInt32(args, 3), &e->size);
  // The entry is still queued without its bytes, so the failure reaches the script as status 0 in
  // the event.
  if (!e->pData)
    dbg_csol->Output("buffer_save_async: out of memory for the bytes of \"%s\"; it is not saved\n", e->pFilename);
  e->pNext = g_pAsyncSaveBuffers;
  g_pAsyncSaveBuffers = e;
  // Within a group the result stays -1; the request id comes from the group's end.
  if (!g_pAsyncGroup) RValue_SetReal(&result, KickAsyncBuffer(true, g_pAsyncSaveBuffers, "default", false));
}

ASYNC_BUILTIN(F_BUFFER_Load_Async) {
  RValue_SetReal(&result, -1);
  IBuffer* buffer = BufferArgument(args, 0);
  if (!buffer) return;
  if (g_pAsyncSaveBuffers) {
    QXError("mixing async save and loads in the same group");
    return;
  }
  SAsyncBuffer* e = NewEntry(QXGetString(args, 1));
  e->bufferId = QXGetInt32(args, 0);
  // The file work runs later, so the entry keeps id and serial instead of a pointer that could
  // outlive the buffer.
  e->serial = buffer->m_Serial;
  e->offset = QXGetInt32(args, 2);
  e->size = QXGetInt32(args, 3);
  e->pNext = g_pAsyncLoadBuffers;
  g_pAsyncLoadBuffers = e;
  if (!g_pAsyncGroup) RValue_SetReal(&result, KickAsyncBuffer(false, g_pAsyncLoadBuffers, "default", false));
}

ASYNC_BUILTIN(F_BUFFER_Async_Group_Begin) {
  const char* name = QXGetString(args, 0);
  if (g_pAsyncGroup) {
    QXError("only one buffer group at a time");
    return;
  }
  // The name becomes the folder in front of each file name, and a slash would make it more than
  // one path component.
  if (!name || strpbrk(name, " \t\r\n\\/")) {
    QXError("Group name should not contain whitespace or slash characters.");
    return;
  }
  g_pAsyncGroup = QXStrDup(name);
}

ASYNC_BUILTIN(F_BUFFER_Async_Group_Option) {
  const char* option = QXGetString(args, 0);
  std::string o = option ? option : "";
  RValue_SetReal(&result, 0);
  auto text = [&] { const char* t = QXGetString(args, 1); return std::string(t ? t : ""); };
  if (o == "subtitle") {
    s_options.subtitle = text();
  } else if (o == "slottitle") {
    s_options.slottitle = text();
  } else if (o == "showdialog") {
    s_options.showdialog = QXGetBool(args, 1);
  } else if (o == "temprloc") {
    // Kept, but not put on the save whitelist: a script must not be able
    // to open the sandbox to a path of its choosing.
    s_options.temprloc = text();
  } else if (o == "savepadindex") {
    s_options.savepadindex = QXGetInt32(args, 1);
  } else if (o == "saveslotsize") {
    s_options.saveslotsize = QXGetInt32(args, 1);
  } else if (o == "vita_outofspace_msg") {
    s_options.vitaOutOfSpace = QXGetInt32(args, 1);
  } else if (o == "accountindex") {
    s_options.accountindex = QXGetInt32(args, 1);
  } else {
    dbg_csol->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", o.c_str());
    return;
  }
  // The answer is 1 for these three options only; the others are stored too but answer 0, as an
  // unknown one does.
  if (o == "subtitle" || o == "slottitle" || o == "showdialog") RValue_SetReal(&result, 1);
}

ASYNC_BUILTIN(F_BUFFER_Async_Group_End) {
  RValue_SetReal(&result, -1);
  if (!g_pAsyncGroup) {
    QXError("no matching buffer_group_begin");
    return;
  }
  if (!g_pAsyncLoadBuffers && !g_pAsyncSaveBuffers) {
    QXError("no content in group to save");
    return;
  }
  // With one list known to be filled and never both, an empty load list means a save.
  bool save = g_pAsyncLoadBuffers == nullptr;
  RValue_SetReal(&result, KickAsyncBuffer(save, save ? g_pAsyncSaveBuffers : g_pAsyncLoadBuffers, g_pAsyncGroup, true));
  // Only the account index goes back to its default here; the other options last until
  // AsyncBuffer_Reset.
  s_options.accountindex = -1;
  MEM_FREE(g_pAsyncGroup);
  g_pAsyncGroup = nullptr;
}

}  // namespace

// Takes ownership of list in every case and answers the request id, or -1 when a load is refused.
int KickAsyncBuffer(bool save, SAsyncBuffer* list, const char* group, bool isGroup) {
  // The pending pointer is cleared before anything can fail, so later calls start a new list and
  // never reach entries that are freed or owned by a request.
  if (list == g_pAsyncSaveBuffers) g_pAsyncSaveBuffers = nullptr;
  if (list == g_pAsyncLoadBuffers) g_pAsyncLoadBuffers = nullptr;
  if (!save) {
    int position = 0, found = 0;
    for (SAsyncBuffer* e = list; e; e = e->pNext) {
      ++position;
      dbg_csol->Output("LOAD: checking file %s\n", e->pFilename);
      if (LoadSave::BundleFileExists(e->pFilename)) {
        found = 1;
        break;
      }
    }
    if (!found) position = Count(list);
    dbg_csol->Output("LOAD: numFiles %d, numBundleFiles %d\n", position, found);
    if (found && position > 1) {
      // No request exists yet to own the entries, so they are freed here.
      FreeList(list);
      QXError("Do not mix buffer loads from bundle and savedata in one group.");
      return -1;
    }
  }
  auto* r = new ASYNC_SAVE_LOAD_REQ_CONTEXT(AsyncSaveLoadCreateUpdateMap, list, group, save, isGroup);
  r->m_pUpdate = FileWork;
  return r->m_id;
}

void AsyncBuffer_RegisterFunctions() {
  // The number in each row matches the arguments its function reads: the save reads args 0 to 3,
  // hence 4.
  static const FunctionRow kRows[] = {
      {"buffer_save_async", F_BUFFER_Save_Async, 4, false},
      {"buffer_load_async", F_BUFFER_Load_Async, 4, false},
      {"buffer_async_group_begin", F_BUFFER_Async_Group_Begin, 1, false},
      {"buffer_async_group_option", F_BUFFER_Async_Group_Option, 2, false},
      {"buffer_async_group_end", F_BUFFER_Async_Group_End, 0, false},
  };
  Function_AddRows(kRows);
}

// Writes outstanding saves on the calling thread, with the request list locked for the whole walk.
// Loads and other kinds of request are passed over, and FileWork marks each save complete.
void AsyncBuffer_WritePendingSaves() {
  HTTP_Mutex().Lock();
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext) {
    auto* request = dynamic_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(r);
    if (request && request->m_save) FileWork(request);
  }
  HTTP_Mutex().Unlock();
}

// Drops entries and an open group that were never kicked; requests already made keep their own
// lists. The pointers must be nulled, or the next call would link to freed entries.
void AsyncBuffer_Reset() {
  FreeList(g_pAsyncSaveBuffers);
  FreeList(g_pAsyncLoadBuffers);
  g_pAsyncSaveBuffers = g_pAsyncLoadBuffers = nullptr;
  MEM_FREE(g_pAsyncGroup);
  g_pAsyncGroup = nullptr;
  s_options = GroupOptions{};
}
