// object_chunk.cpp -- the "OBJT" chunk reader: one record per object index
// with its defaults, physics settings by file version and its event table.
#include <cstdio>

#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/game_header.h"
#include "engine/object/event.h"
#include "engine/object/object.h"

namespace {

// Reads the chunk's list of record offsets and builds one registry object for each non-zero
// offset. Object_Load empties the registry and sets g_ObjectNumber first, because LoadFromChunk
// checks collision subtypes against it. Each record then yields its defaults, the physics block
// that its file version has, and its event lists. Parent loops can be checked only once all
// objects are in, and PatchParents follows that check. Any failure ends with an empty registry.
constexpr uint32_t kRecordMinSize = 32;
constexpr uint32_t kSpriteBits28to30 = 0x70000000u;

// Stored sprite field: without bits 28-30, bit 31 is not part of the index.
int32_t SpriteIndexRule(uint32_t stored) {
  // 0x80000005 has bits 28-30 clear and becomes sprite 5, while 0xFFFFFFFF has them set and stays
  // whole, giving -1 for no sprite.
  if ((stored & kSpriteBits28to30) == 0) stored &= 0x7FFFFFFFu;
  return static_cast<int32_t>(stored);
}

}  // namespace

bool CObjectZU::LoadFromChunk(DataChunk& chunk, uint32_t recordOffset) {
  Clear();
  // Spans the whole image, since the event list and entry offsets count from its start and not
  // from the record.
  ChunkCursor c(chunk, 0, chunk.imageLength);
  // The minimum covers the eight 4-byte fields from the name to the mask index, which are read in
  // file order below.
  ChunkCursor r = c.At(recordOffset, kRecordMinSize);
  r.U32();  // name: set by the registry
  m_spriteIndex = SpriteIndexRule(r.U32());
  bool visible = r.S32() != 0;
  bool solid = r.S32() != 0;
  m_depth = r.S32();
  bool persistent = r.S32() != 0;
  m_parentIndex = r.S32();
  m_maskIndex = r.S32();
  // Replaces just these three bits, so OBJECT_COLLISIONS stays set from Clear.
  m_flags = (m_flags & ~(OBJECT_SOLID | OBJECT_VISIBLE | OBJECT_PERSISTENT)) | (solid ? OBJECT_SOLID : 0) |
            (visible ? OBJECT_VISIBLE : 0) | (persistent ? OBJECT_PERSISTENT : 0);
  if (g_wadVersion >= 6) {
    m_physicsEnabled = r.S32() != 0;
    m_physicsSensor = r.S32() != 0;
    m_physicsShape = r.S32();
    m_physicsDensity = r.F32();
    m_physicsRestitution = r.F32();
    m_physicsGroup = r.S32();
    m_physicsLinearDamping = r.F32();
    m_physicsAngularDamping = r.F32();
    // Remembered for the failure message: the count stands before the friction fields, but can be
    // checked against the remaining data only after they are read.
    uint32_t at = r.Position();
    int32_t points = r.S32();
    if (g_wadVersion >= 9) {
      m_physicsFriction = r.F32();
      m_physicsAwake = r.S32() != 0;
      m_physicsKinematic = r.S32() != 0;
    } else {
      // Files of versions 6 to 8 do not store these three fields, so fixed values stand in for
      // them.
      m_physicsFriction = 0.2f;
      m_physicsAwake = true;
      m_physicsKinematic = false;
    }
    // A point takes 8 bytes. The product is formed in 64 bits because a count of 0x20000001 would
    // wrap to 8 in 32 bits and pass. Negative counts are refused before the cast.
    if (points < 0 || static_cast<uint64_t>(points) * 8 > r.Remaining()) {
      r.Fail("physics point count larger than its data", at);
      return false;
    }
    // Clear does not release the points, so a second load of the same object has to do it here.
    MEM_FREE(m_pPhysicsPoints);
    m_pPhysicsPoints = nullptr;
    m_physicsPointCount = points;
    if (points > 0) {
      m_pPhysicsPoints = static_cast<ObjectPhysicsPoint*>(MEM_ALLOC_IN_CHUNK(sizeof(ObjectPhysicsPoint) * size_t(points)));
      for (int32_t i = 0; i < points; ++i) {
        m_pPhysicsPoints[i].x = r.F32();
        m_pPhysicsPoints[i].y = r.F32();
      }
    }
  }
  // The event table: per type an offset to a list of (subtype, event) entries.
  uint32_t at = r.Position();
  uint32_t types = r.U32();
  if (!r.Ok()) return false;
  if (types > OBJECT_EVENT_TYPES) {
    r.Fail("more event types than there are", at);
    return false;
  }
  for (uint32_t type = 0; type < types; ++type) {
    uint32_t listOffset = r.U32();
    if (!r.Ok()) return false;
    // A zero offset marks a type without events, and a count of zero or less below is treated the
    // same way.
    if (listOffset == 0) continue;
    ChunkCursor list = c.At(listOffset, 4);
    int32_t count = list.S32();
    if (count <= 0) continue;
    if (static_cast<uint64_t>(count) * 4 > list.Remaining()) {
      list.Fail("event count larger than its data", listOffset);
      return false;
    }
    for (int32_t i = 0; i < count; ++i) {
      uint32_t entryOffset = list.U32();
      ChunkCursor entry = c.At(entryOffset, 4);
      uint32_t subtype = entry.U32();
      if (!list.Ok() || !entry.Ok()) return false;
      int limit = Object_SubtypeLimit(static_cast<int>(type));
      // A collision subtype is an object index, so it must also lie below the number of objects in
      // this file: with 20 objects, 19 passes and 20 fails. The comparison is unsigned, so a
      // stored value with the top bit set fails as well.
      if (type == EVENT_COLLISION && g_ObjectNumber < limit) limit = g_ObjectNumber;
      if (subtype >= static_cast<uint32_t>(limit)) {
        char what[96];
        snprintf(what, sizeof what, "object %d: event %u subtype %u out of range", m_index, type, subtype);
        DataChunk_Fail(chunk, what, entryOffset);
        return false;
      }
      ObjectEventTable& t = m_events[type];
      int sub = static_cast<int>(subtype);
      if (sub >= t.count) {
        auto* grown = static_cast<CEvent**>(MEM_REALLOC_IN_CHUNK(t.events, sizeof(CEvent*) * static_cast<size_t>(sub + 1)));
        // Skipped subtypes stay null here, unlike in QXCreateEvent. A first entry with subtype 5
        // gives count 6 with slots 0 to 4 null.
        for (int k = t.count; k <= sub; ++k) grown[k] = nullptr;
        t.events = grown;
        t.count = sub + 1;
      }
      // A repeated subtype loads into the event already there. Its data starts 4 bytes in, after
      // the subtype.
      if (!t.events[sub]) t.events[sub] = new CEvent;
      if (!t.events[sub]->LoadFromChunk(chunk, entryOffset + 4)) return false;
    }
  }
  return r.Ok() && !chunk.failed;
}

bool Object_Load(DataChunk& chunk) {
  Object_Init();
  ChunkCursor c(chunk);
  uint32_t n = c.Count(4);
  if (!c.Ok()) return false;
  if (n > static_cast<uint32_t>(OBJECT_INDEX_LIMIT)) {
    DataChunk_Fail(chunk, "more objects than object indices", chunk.offset);
    return false;
  }
  g_ObjectNumber = static_cast<int>(n);
  ChunkCursor image(chunk, 0, chunk.imageLength);
  bool ok = true;
  for (uint32_t i = 0; i < n && ok; ++i) {
    uint32_t offset = c.U32();
    if (!c.Ok()) {
      ok = false;
      break;
    }
    // Leaves a hole: the index counts in g_ObjectNumber, but Object_Data gives null for it.
    if (offset == 0) continue;
    auto* o = new CObjectZU(static_cast<int>(i));
    ok = o->LoadFromChunk(chunk, offset);
    ChunkCursor record = image.At(offset, 4);
    uint32_t nameOffset = record.U32();
    const char* name = image.String(nameOffset);
    ok = ok && record.Ok() && image.Ok();
    o->SetName(name);
    // Inserted even when its record failed, so that the registry holds the object and the
    // Object_Init below frees it.
    g_ObjectHash->Insert(static_cast<int>(i), o);
  }
  if (ok) {
    // Done after the last insert, because a parent may have a higher index than its child.
    int loop = Object_FindParentLoop();
    if (loop >= 0) {
      char what[160];
      snprintf(what, sizeof what, "object %d (%s): its parent chain loops", loop, Object_Name(loop));
      DataChunk_Fail(chunk, what, chunk.offset);
      ok = false;
    }
  }
  if (!ok || chunk.failed) {
    Object_Init();
    return false;
  }
  PatchParents();
  return true;
}
