// machine_id.cpp -- the machine identifier read from the system's files.
#include "engine/platform/machine_id.h"

#include <unistd.h>

#include <fstream>

// Tries each source in turn and returns the first non-empty one, so callers never get an empty
// string.
std::string Platform_MachineIdentifier() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  char host[256] = {};
  // The last byte stays zero, so a name that fills the buffer is still terminated.
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
  return "unknown machine";
}
