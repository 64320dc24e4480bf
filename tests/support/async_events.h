// async_events.h -- runs the asynchronous pass once without a room and
// hands back what each raised event saw in async_load, so tests read the
// events' maps without guessing the maps' ids.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"

namespace test_async {

struct RaisedEvent {
  int subtype = 0;
  std::map<std::string, std::string> values;  // key -> text, numbers as integers when whole
};

inline std::vector<const char*>& WantedKeys() {
  static std::vector<const char*> keys;
  return keys;
}
inline std::vector<RaisedEvent>& Raised() {
  static std::vector<RaisedEvent> events;
  return events;
}

inline std::string ValueText(const RValue& v) {
  if (RValue_Kind(&v) == VALUE_STRING) {
    return v.pRefString != nullptr && v.pRefString->m_thing != nullptr ? v.pRefString->m_thing : "";
  }
  if (RValue_Kind(&v) == VALUE_INT64) return std::to_string(static_cast<long long>(v.v64));
  const double d = v.val;
  if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return std::to_string(d);
}

inline void RecordRaised(int subtype) {
  RaisedEvent e;
  e.subtype = subtype;
  if (CDS_Map* m = GetDsMap(g_HTTP_AsyncLoad)) {
    for (const char* key : WantedKeys()) {
      RValue k;
      k.v64 = 0;
      k.flags = 0;
      k.kind = VALUE_REAL;
      QXCreateString(&k, key);
      if (MapStore* entry = m->Find(&k)) e.values[key] = ValueText(entry->m_value);
      FREE_RValue(&k);
    }
  }
  Raised().push_back(e);
}

// Every event queued so far, in order, with the given keys of its map; the
// records are gone afterwards as after a frame's pass.
inline std::vector<RaisedEvent> DrainAsyncEvents(std::vector<const char*> keys) {
  WantedKeys() = std::move(keys);
  Raised().clear();
  AsyncRequests_Dispatch(RecordRaised);
  return Raised();
}

}  // namespace test_async
