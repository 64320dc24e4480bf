// secure_map.h -- maps saved in a form that loads back only on the machine
// that wrote it: an 80-character device tag followed by the Base64 text of
// the map's JSON text (with its terminating zero byte).
#pragma once

#include <string>

constexpr int kDeviceTagLength = 80;

// The device tag of this machine: 80 lower-case hexadecimal characters
// derived from its identifier text.
std::string SecureMap_DeviceTag();
// The identifier text the tag is derived from; the platform's machine
// identifier unless a test points it elsewhere.
extern std::string (*g_pfnDeviceIdentifier)();

// The saved form of a map (an id naming no map saves "{ }").
std::string SecureMap_Encode(int map);
// A new map from a saved form of this machine (length bytes), or -1.
int SecureMap_Decode(const char* bytes, int length);

// Puts the ds_map_secure_* rows' functions in place.
void SecureMap_Install();
