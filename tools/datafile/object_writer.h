// object_writer.h -- writes the "OBJT" chunk: a slot table of object records
// with their defaults, physics fields by file version and their event tables
// of (subtype, event record), each event record leading to one action record
// with a code index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

namespace datafile {

struct ObjectRecord {
  struct Event {
    uint32_t type;
    uint32_t subtype;
    uint32_t codeIndex;  // at +32 of the event's action record
  };
  struct Point {
    float x, y;
  };
  bool empty = false;     // the slot holds no object (offset 0)
  std::string name;       // written as no name (offset 0) when empty
  uint32_t sprite = 0xFFFFFFFFu;  // the stored sprite field as it is
  bool visible = true;
  bool solid = false;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  // Physics fields (file version 6 and later; friction, awake and kinematic
  // from version 9).
  bool physics = false;
  bool sensor = false;
  int32_t shape = 0;
  float density = 0.5f;
  float restitution = 0.1f;
  int32_t group = 0;
  float linearDamping = 0.1f;
  float angularDamping = 0.1f;
  float friction = 0.2f;
  bool awake = true;
  bool kinematic = false;
  std::vector<Point> points;
  std::vector<Event> events;
  // Event types written in the table (15 normally; fewer or more for faults).
  uint32_t typeCount = 15;
};

// Writes the records for a data file of the given version (the header's
// file version decides which physics fields the reader expects).
void WriteObjects(DataFileWriter& w, const std::vector<ObjectRecord>& objects, int version);

}  // namespace datafile
