// buffer_builtins.cpp -- the buffer built-in functions: buffers created,
// used and freed by id from scripts, with the id and argument errors.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/data/async_buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/builtins/buffer_builtins.h"
#include "engine/gfx/buffer_surface.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/vertex_buffer.h"
#include "engine/gfx/vertex_format.h"

namespace {

// Lets scripts work on byte buffers by id: a built-in reads its arguments by position, finds the
// IBuffer with GetIBuffer, passes the work to that object and leaves the answer in result. Bad ids
// are met in different ways: BufferArg raises a script error, QuietId lets the queries answer
// quietly, and the compression and vertex groups show a message. Many functions store a failure
// value in result first, so an early return still gives the script an answer. InitBufferFunctions
// sets up the lock, then adds the rows that make these functions callable.
#define BUFFER_BUILTIN(name)                                                                           \
  void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self,                         \
            [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The buffer named by argument i, or null after the fatal id error.
IBuffer* BufferArg(RValue* args, int i = 0) {
  int id = QXGetInt32(args, i);
  IBuffer* b = GetIBuffer(id);
  // QXError can return when errors are suppressed, so callers must still test the pointer for null
  // before using it.
  if (!b) QXError("Illegal Buffer Index %d", id);
  return b;
}

eBuffer_Type TypeArg(RValue* args, int i) { return static_cast<eBuffer_Type>(QXGetInt32(args, i)); }

// The id of a new buffer over a memory-manager block, or -1 (the block
// freed) when there is none.
int AdoptBlock(uint8_t* block, int length) {
  // A null block is how a failed compression or decompression arrives here, so it becomes -1
  // without an allocation attempt.
  if (!block) return -1;
  int id = AllocateIBuffer(block, length, true);
  // Once AllocateIBuffer succeeds the block belongs to the new buffer and must not be freed here.
  // On failure this function still holds the only pointer to it, and without the free it would
  // leak.
  if (id < 0) MEM_FREE(block);
  return id;
}

// The id argument of the queries that never raise an error: numbers, bools
// and texts only; -1 for any other kind.
int QuietId(RValue* args) {
  // The kind is tested before the conversion, so a value such as an array never reaches
  // QXGetInt32. The -1 given instead names no buffer, and the caller sees the same null as for an
  // unknown id.
  switch (RValue_Kind(args)) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return QXGetInt32(args, 0);
    default: return -1;
  }
}

BUFFER_BUILTIN(F_BUFFER_Create) {
  RValue_SetReal(&result, -1);
  int size = QXGetInt32(args, 0);
  int kind = QXGetInt32(args, 1);
  int alignment = QXGetInt32(args, 2);
  // Size 0 is refused here, although the load and decode built-ins create their buffers with size
  // 0 and fill them afterwards.
  if (size < 1 || size > kMaxBufferSize) {
    QXError("buffer_create: Illegal size %d", size);
    return;
  }
  // Both ends are allowed: 1 and 1024 pass, 0 and 1025 are refused. NewBufferOf applies the same
  // range.
  if (alignment < 1 || alignment > 1024) {
    QXError("buffer_create: Illegal alignment size %d", alignment);
    return;
  }
  int id = CreateBuffer(size, static_cast<eBuffer_Format>(kind), alignment);
  if (id < 0) return;
  // CreateBuffer can return a valid id for a buffer that did not get its memory, so the size is
  // compared with the request. The id is freed before the error; otherwise it would stay taken
  // while the script is told -1.
  if (GetIBuffer(id)->m_Size != size) {  // the memory could not be had
    FreeIBuffer(id);
    QXError("buffer_create: Illegal size %d", size);
    return;
  }
  RValue_SetReal(&result, id);
}

BUFFER_BUILTIN(F_BUFFER_Delete) {
  int id = QXGetInt32(args, 0);
  IBuffer* b = GetIBuffer(id);
  // An unknown id is ignored without an error, so deleting the same id a second time does nothing
  // unless the id has been given out again.
  if (!b) return;
  // While others still use the buffer it is kept whole, since freeing it would take the memory
  // from under them. The script has to delete it again later.
  if (b->m_Others > 0) {
    QXError("Cannot delete buffer, it's in use by %d others", b->m_Others);
    return;
  }
  FreeIBuffer(id);
}

BUFFER_BUILTIN(F_BUFFER_Write) {
  RValue_SetReal(&result, -1);
  // The answer is whatever Write returns; the -1 stored before it covers the bad id.
  if (IBuffer* b = BufferArg(args)) RValue_SetReal(&result, b->Write(TypeArg(args, 1), &args[2]));
}

BUFFER_BUILTIN(F_BUFFER_Read) {
  RValue_SetReal(&result, 0);
  IBuffer* b = BufferArg(args);
  if (!b) return;
  int r = b->Read(TypeArg(args, 1), &result);
  // A failed read shows as a nonzero return together with the number -3 in result. Both are
  // needed: a stored -3 that was read properly returns 0 and must reach the script unchanged. The
  // kind is tested before val, because val is only meaningful for a number.
  if (r != 0 && RValue_Kind(&result) == VALUE_REAL && result.val == -3.0) {
    QXError("Attempting to read from outside the buffer, returning 0");
    RValue_SetReal(&result, 0);
  }
}

BUFFER_BUILTIN(F_BUFFER_Peek) {
  // The offset is argument 1, which moves the type to argument 2, where read and write have it in
  // argument 1. Nothing is stored in result beforehand, so a bad id leaves it as the caller passed
  // it.
  if (IBuffer* b = BufferArg(args)) b->Peek(QXGetInt32(args, 1), TypeArg(args, 2), &result);
}

BUFFER_BUILTIN(F_BUFFER_Poke) {
  if (IBuffer* b = BufferArg(args)) b->Poke(QXGetInt32(args, 1), TypeArg(args, 2), &args[3]);
}

BUFFER_BUILTIN(F_BUFFER_Seek) {
  RValue_SetReal(&result, -1);
  if (IBuffer* b = BufferArg(args))
    RValue_SetReal(&result, b->Seek(static_cast<eBuffer_Seek>(QXGetInt32(args, 1)), QXGetInt32(args, 2)));
}

BUFFER_BUILTIN(F_BUFFER_Tell) {
  RValue_SetReal(&result, -1);
  if (IBuffer* b = BufferArg(args)) RValue_SetReal(&result, b->m_Cursor);
}

BUFFER_BUILTIN(F_BUFFER_Get_Size) {
  RValue_SetReal(&result, -1);
  if (IBuffer* b = BufferArg(args)) RValue_SetReal(&result, b->m_Size);
}

BUFFER_BUILTIN(F_BUFFER_Resize) {
  IBuffer* b = BufferArg(args);
  if (!b) return;
  int size = QXGetInt32(args, 1);
  // No limit is tested here: Resize decides which sizes it accepts, and its false is turned into
  // the script error.
  if (!b->Resize(size)) QXError("buffer_resize: Illegal size %d", size);
}

BUFFER_BUILTIN(F_BUFFER_Get_Type) {
  // An unknown id and an argument of an unsupported kind both end as a null buffer, so the script
  // gets -1 in either case and no error is raised.
  IBuffer* b = GetIBuffer(QuietId(args));
  RValue_SetReal(&result, b ? b->m_Type : -1);
}

BUFFER_BUILTIN(F_BUFFER_Get_Alignment) {
  IBuffer* b = GetIBuffer(QuietId(args));
  RValue_SetReal(&result, b ? b->m_Alignment : -1);
}

BUFFER_BUILTIN(F_BUFFER_Exists) {
  SetBool(result, GetIBuffer(QuietId(args)) != nullptr);
}

// The argument is a data type, not a buffer id, so no buffer is looked up.
BUFFER_BUILTIN(F_BUFFER_SizeOf) { RValue_SetReal(&result, SizeOf(QXGetInt32(args, 0))); }

BUFFER_BUILTIN(F_BUFFER_GetAddress) {
  IBuffer* b = BufferArg(args);
  if (!b) return;
  // The script receives the address of the buffer's own storage, not of a copy. The pointer, flags
  // and kind are set together, since the kind tells readers of result which field holds the value.
  result.ptr = b->m_pData;
  result.flags = 0;
  result.kind = VALUE_PTR;
}

BUFFER_BUILTIN(F_BUFFER_Fill) {
  // The script gives the type and value in arguments 2 and 3, between its two numbers, while Fill
  // wants both numbers first; hence argument 4 is passed ahead of 2 and 3.
  if (IBuffer* b = BufferArg(args)) b->Fill(QXGetInt32(args, 1), QXGetInt32(args, 4), TypeArg(args, 2), &args[3], -1, true);
}

BUFFER_BUILTIN(F_BUFFER_Copy) {
  RValue_SetReal(&result, 0);
  // Source and destination have separate error texts, so the ids are looked up here and not
  // through BufferArg. The destination id is argument 3, after the two numbers that go with the
  // source.
  int sourceId = QXGetInt32(args, 0), destinationId = QXGetInt32(args, 3);
  IBuffer* source = GetIBuffer(sourceId);
  if (!source) {
    QXError("Illegal Source Buffer Index %d", sourceId);
    return;
  }
  IBuffer* destination = GetIBuffer(destinationId);
  if (!destination) {
    QXError("Illegal Destination Buffer Index %d", destinationId);
    return;
  }
  // Both pointers are known to be non-null by now, so equality really means one buffer named twice
  // and not two failed lookups.
  if (source == destination) {
    QXError("Source and Destination buffers can't be the same");
    return;
  }
  source->Copy(QXGetInt32(args, 1), QXGetInt32(args, 2), destination, QXGetInt32(args, 4));
}

// ---- Vertex buffers to byte buffers.

// The vertex buffer a transfer may read, or null after the message that
// says why not (the caller's texts: missing, frozen, empty).
const Buffer_Vertex* VertexSource(int id, const char* missing, const char* frozen, const char* empty) {
  const Buffer_Vertex* v = GetBufferVertex(id);
  // The missing test must come first, because the later ones read through v. A finishedFormat of
  // -1 counts as empty even when vertices have been written, since there is no format to measure
  // them with.
  const char* refusal = !v ? missing : v->frozen ? frozen : (v->vertexCount <= 0 || v->finishedFormat == -1) ? empty : nullptr;
  if (refusal) {
    Error_Show_Action(refusal, false);
    return nullptr;
  }
  return v;
}

// The bytes of the run of count vertices from first: its offset and length;
// false after the message naming the bad count, start or format.
bool VertexRun(const Buffer_Vertex* v, int first, int count, const char* badCount, const char* badStart,
               const char* badFormat, int* offset, int* length) {
  // The checks run in the order count, start, format, and only the first failure is reported.
  const char* refusal = nullptr;
  const VertexFormat* f = GetVertexFormat(v->finishedFormat);
  if (count < 1) {
    refusal = badCount;
  } else if (first < 0 || first >= v->vertexCount) {
    refusal = badStart;
  } else if (!f || f->stride <= 0) {
    refusal = badFormat;
  }
  if (refusal) {
    Error_Show_Action(refusal, false);
    return false;
  }
  // A run past the end is shortened, not refused. With 10 vertices, first 7, count 5 and a stride
  // of 20, run is 3, offset 140 and length 60; if only 190 bytes were written, length drops to 50.
  // Subtracting first from vertexCount also avoids the overflow that first + count could cause.
  const int run = std::min(count, v->vertexCount - first);
  *offset = first * f->stride;
  *length = run * f->stride;
  // Never past the bytes written (a fast writer may have left a part vertex).
  *length = std::max(0, std::min(*length, static_cast<int>(v->writePosition) - *offset));
  // True does not promise any bytes: length is 0 when the written data ends at or before offset.
  // NewBufferOf then reports a failure.
  return true;
}

// A new buffer of the kind and alignment holding exactly the bytes.
void NewBufferOf(RValue& result, const uint8_t* bytes, int length, int kind, int alignment, const char* illegalAlignment,
                 const char* failed) {
  if (alignment < 1 || alignment > 1024) {
    Error_Show_Action(illegalAlignment, false);
    return;
  }
  // A length of 0 skips the creation and gives -1, which the lookup below turns into null, so it
  // ends in the same failure message as an allocation that did not work.
  const int id = length > 0 ? CreateBuffer(length, static_cast<eBuffer_Format>(kind), alignment) : -1;
  IBuffer* b = GetIBuffer(id);
  // All three conditions protect the memcpy below: there must be a buffer, it must have storage,
  // and the storage must hold length bytes. A buffer that exists but falls short is freed so that
  // its id is not lost.
  if (!b || !b->m_pData || b->m_Size < length) {
    if (b) FreeIBuffer(id);
    Error_Show_Action(failed, false);
    return;
  }
  memcpy(b->m_pData, bytes, static_cast<size_t>(length));
  // Only success writes result. Callers must have stored -1 in it before the call.
  RValue_SetReal(&result, id);
}

BUFFER_BUILTIN(F_BUFFER_Create_From_Vertex_Buffer) {
  RValue_SetReal(&result, -1);
  const Buffer_Vertex* v = VertexSource(QXGetInt32(args, 0),
                                        "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.",
                                        "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer.",
                                        "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer.");
  if (!v) return;
  // Takes every byte up to writePosition without consulting the vertex format, so the length does
  // not depend on vertexCount or stride.
  NewBufferOf(result, v->data, static_cast<int>(v->writePosition), QXGetInt32(args, 1), QXGetInt32(args, 2),
              "buffer_create_from_vertex_buffer: Illegal alignment size",
              "buffer_create_from_vertex_buffer: Error occurred created buffer");
}

BUFFER_BUILTIN(F_BUFFER_Create_From_Vertex_Buffer_Ext) {
  RValue_SetReal(&result, -1);
  const Buffer_Vertex* v =
      VertexSource(QXGetInt32(args, 0), "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist.",
                   "buffer_create_from_vertex_buffer_ext: Can't create buffer from frozen vertex buffer.",
                   "buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer.");
  if (!v) return;
  const int alignment = QXGetInt32(args, 2);
  // Checked ahead of the run, so a call with both a bad alignment and a bad run reports the
  // alignment. The same test in NewBufferOf then always passes for this caller.
  if (alignment < 1 || alignment > 1024) {
    Error_Show_Action("buffer_create_from_vertex_buffer_ext: Illegal alignment size", false);
    return;
  }
  int offset = 0, length = 0;
  if (!VertexRun(v, QXGetInt32(args, 3), QXGetInt32(args, 4),
                 "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.",
                 "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.",
                 "buffer_create_from_vertex_buffer_ext: vertex format is invalid.", &offset, &length)) {
    return;
  }
  NewBufferOf(result, v->data + offset, length, QXGetInt32(args, 1), alignment,
              "buffer_create_from_vertex_buffer_ext: Illegal alignment size",
              "buffer_create_from_vertex_buffer: Error occurred created buffer");
}

BUFFER_BUILTIN(F_BUFFER_Copy_From_Vertex_Buffer) {
  const Buffer_Vertex* v = VertexSource(QXGetInt32(args, 0), "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index",
                                        "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer.",
                                        "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer.");
  if (!v) return;
  int offset = 0, length = 0;
  if (!VertexRun(v, QXGetInt32(args, 1), QXGetInt32(args, 2),
                 "buffer_copy_from_vertex_buffer: Specified number of verts invalid.",
                 "buffer_copy_from_vertex_buffer: Specified start vertex out of range.",
                 "buffer_copy_from_vertex_buffer: vertex format is invalid.", &offset, &length)) {
    return;
  }
  // The destination is looked up last, so a problem with the vertex buffer or the run is reported
  // before a bad destination id.
  IBuffer* destination = GetIBuffer(QXGetInt32(args, 3));
  if (!destination) {
    Error_Show_Action("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index", false);
    return;
  }
  // A destination of size 0 may grow whatever its kind, because it has no room for even one byte
  // otherwise.
  const bool grow = destination->m_Type == buffer_grow || destination->m_Size == 0;
  // The whole source block and its size are passed along with offset and length, unlike
  // NewBufferOf, which is given a pointer already moved to the run.
  CopyMemoryToBuffer(destination, v->data, static_cast<int>(v->writePosition), offset, length, QXGetInt32(args, 4),
                     grow, destination->m_Type == buffer_wrap, false);
}

// Saving answers 0, or -1 with a console line when the file could not be
// written whole (the file that was there is kept).
void Save(RValue& result, IBuffer* b, const char* name, int offset, int size) {
  RValue_SetReal(&result, 0);
  if (b->Save(name, offset, size)) return;
  // QXGetString may yield null, and printing null through %s is undefined, so an empty text stands
  // in for it.
  dbg_csol->Output("buffer_save: cannot write %s\n", name ? name : "");
  RValue_SetReal(&result, -1);
}

BUFFER_BUILTIN(F_BUFFER_Save) {
  if (IBuffer* b = BufferArg(args)) Save(result, b, QXGetString(args, 1), 0, -1);
}

BUFFER_BUILTIN(F_BUFFER_Save_Ext) {
  if (IBuffer* b = BufferArg(args)) Save(result, b, QXGetString(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3));
}

// A file that cannot be loaded is a fatal script error; the result stays -1
// when errors are suppressed.
BUFFER_BUILTIN(F_BUFFER_Load) {
  RValue_SetReal(&result, -1);
  const char* name = QXGetString(args, 0);
  // Starts with no storage and of the growing kind, because the file's size is not known yet; Load
  // brings in the contents.
  int id = CreateBuffer(0, buffer_grow, 1);
  if (id < 0) return;
  if (!GetIBuffer(id)->Load(name, 0, -1, 0)) {
    // The buffer made for this call is released before the error is raised, so a failed load
    // leaves no unused id behind.
    FreeIBuffer(id);
    QXError("Cannot load buffer file %s", name ? name : "");
    return;
  }
  RValue_SetReal(&result, id);
}

BUFFER_BUILTIN(F_BUFFER_Load_Ext) {
  // Loads into a buffer the script already has, so no id is made or freed. Argument 2 replaces the
  // last 0 that buffer_load passes; the partial form also takes the two numbers fixed here as 0
  // and -1.
  if (IBuffer* b = BufferArg(args)) b->Load(QXGetString(args, 1), 0, -1, QXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BUFFER_Load_Partial) {
  if (IBuffer* b = BufferArg(args))
    b->Load(QXGetString(args, 1), QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4));
}

BUFFER_BUILTIN(F_BUFFER_MD5) {
  // MD5 stores its answer in result itself, as SHA1 and Base64encode do below, so nothing is
  // assigned here and a bad id leaves result untouched.
  if (IBuffer* b = BufferArg(args)) b->MD5(&result, QXGetInt32(args, 1), QXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BUFFER_SHA1) {
  if (IBuffer* b = BufferArg(args)) b->SHA1(&result, QXGetInt32(args, 1), QXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BUFFER_Base64_Encode) {
  if (IBuffer* b = BufferArg(args)) b->Base64encode(&result, QXGetInt32(args, 1), QXGetInt32(args, 2));
}

BUFFER_BUILTIN(F_BUFFER_Base64_Decode) {
  RValue_SetReal(&result, -1);
  const char* text = QXGetString(args, 0);
  int length = Base64DecodedBlockLength(text);
  // The text is measured before any buffer exists, so text refused with a negative length needs no
  // cleanup.
  if (length < 0) {
    QXError("Cannot load buffer file %s", text ? text : "");
    return;
  }
  int id = CreateBuffer(0, buffer_grow, 1);
  if (id < 0) return;
  // The measured length is passed on, while the form that decodes into an existing buffer passes
  // -1 in its place.
  if (!GetIBuffer(id)->Base64decode(text, 0, length)) {
    FreeIBuffer(id);
    QXError("Cannot load buffer file %s", text ? text : "");
    return;
  }
  RValue_SetReal(&result, id);
}

BUFFER_BUILTIN(F_BUFFER_Base64_Decode_Ext) {
  if (IBuffer* b = BufferArg(args)) b->Base64decode(QXGetString(args, 1), QXGetInt32(args, 2), -1);
}

// The buffer of the compression built-ins (both report a bad id the same
// way, without ending the game); their result starts at -1.
IBuffer* CompressionArg(RValue& result, RValue* args) {
  RValue_SetReal(&result, -1);
  IBuffer* b = GetIBuffer(QXGetInt32(args, 0));
  if (!b) Error_Show_Action("Error in buffer_compress(): Illegal Buffer Index", false);
  return b;
}

BUFFER_BUILTIN(F_BUFFER_Compress) {
  IBuffer* b = CompressionArg(result, args);
  if (!b) return;
  int length = 0;
  // Compress returns a fresh block and reports its size through length. AdoptBlock hands the block
  // to a new buffer or frees it, so it must not be used after that call.
  uint8_t* block = b->Compress(QXGetInt32(args, 1), QXGetInt32(args, 2), &length);
  RValue_SetReal(&result, AdoptBlock(block, length));
}

BUFFER_BUILTIN(F_BUFFER_Decompress) {
  IBuffer* b = CompressionArg(result, args);
  if (!b) return;
  int length = 0;
  uint8_t* block = b->Decompress(&length);
  RValue_SetReal(&result, AdoptBlock(block, length));
}

// The buffer and then the surface of the surface built-ins; null after the
// error.
IBuffer* SurfaceArgs(RValue* args, int* surface) {
  // The buffer is checked before the surface, so only one error is raised when both are bad, and
  // surface is written only after the buffer was found.
  IBuffer* b = BufferArg(args);
  if (!b) return nullptr;
  *surface = QXGetInt32(args, 1);
  if (!GR_Surface_Exists(*surface)) {
    QXError("surface does not exist %d", *surface);
    return nullptr;
  }
  return b;
}

BUFFER_BUILTIN(F_BUFFER_GetSurface) {
  int surface = -1;
  if (IBuffer* b = SurfaceArgs(args, &surface))
    Buffer_GetSurface(*b, surface, QXGetInt32(args, 2), QXGetInt32(args, 3), QXGetInt32(args, 4));
}

BUFFER_BUILTIN(F_BUFFER_SetSurface) {
  int surface = -1;
  if (IBuffer* b = SurfaceArgs(args, &surface)) Buffer_SetSurface(*b, surface, QXGetInt32(args, 3), QXGetInt32(args, 4));
}

}  // namespace

void InitBufferFunctions() {
  // The lock is set up before any row is added, so no buffer function can be called from a script
  // without it.
  AllocBuffer_InitLock();
  // The number in a row is the argument count. Keep it above the highest args index the function
  // reads: buffer_copy reads args[4] and is listed with 5.
  static const FunctionRow kRows[] = {
      {"buffer_create", F_BUFFER_Create, 3, false},
      {"buffer_delete", F_BUFFER_Delete, 1, false},
      {"buffer_write", F_BUFFER_Write, 3, false},
      {"buffer_read", F_BUFFER_Read, 2, false},
      {"buffer_peek", F_BUFFER_Peek, 3, false},
      {"buffer_poke", F_BUFFER_Poke, 4, false},
      {"buffer_seek", F_BUFFER_Seek, 3, false},
      {"buffer_tell", F_BUFFER_Tell, 1, false},
      {"buffer_get_size", F_BUFFER_Get_Size, 1, false},
      {"buffer_resize", F_BUFFER_Resize, 2, false},
      {"buffer_get_type", F_BUFFER_Get_Type, 1, false},
      {"buffer_get_alignment", F_BUFFER_Get_Alignment, 1, false},
      {"buffer_exists", F_BUFFER_Exists, 1, false},
      {"buffer_sizeof", F_BUFFER_SizeOf, 1, false},
      {"buffer_get_address", F_BUFFER_GetAddress, 1, false},
      {"buffer_fill", F_BUFFER_Fill, 5, false},
      {"buffer_copy", F_BUFFER_Copy, 5, false},
      {"buffer_save", F_BUFFER_Save, 2, false},
      {"buffer_save_ext", F_BUFFER_Save_Ext, 4, false},
      {"buffer_load", F_BUFFER_Load, 1, false},
      {"buffer_load_ext", F_BUFFER_Load_Ext, 3, false},
      {"buffer_load_partial", F_BUFFER_Load_Partial, 5, false},
  };
  Function_AddRows(kRows);
  // The asynchronous rows go in between the two tables, so moving this call changes the order in
  // which rows are added.
  AsyncBuffer_RegisterFunctions();
  static const FunctionRow kTailRows[] = {
      {"buffer_md5", F_BUFFER_MD5, 3, false},
      {"buffer_sha1", F_BUFFER_SHA1, 3, false},
      {"buffer_base64_encode", F_BUFFER_Base64_Encode, 3, false},
      {"buffer_base64_decode", F_BUFFER_Base64_Decode, 1, false},
      {"buffer_base64_decode_ext", F_BUFFER_Base64_Decode_Ext, 3, false},
      {"buffer_compress", F_BUFFER_Compress, 3, false},
      {"buffer_decompress", F_BUFFER_Decompress, 1, false},
      {"buffer_get_surface", F_BUFFER_GetSurface, 5, false},
      {"buffer_set_surface", F_BUFFER_SetSurface, 5, false},
      {"buffer_create_from_vertex_buffer", F_BUFFER_Create_From_Vertex_Buffer, 3, false},
      {"buffer_create_from_vertex_buffer_ext", F_BUFFER_Create_From_Vertex_Buffer_Ext, 5, false},
      {"buffer_copy_from_vertex_buffer", F_BUFFER_Copy_From_Vertex_Buffer, 5, false},
  };
  Function_AddRows(kTailRows);
}
