// secure_map.h -- maps saved in a form that loads back only on the machine
// that wrote it: an 80-character device tag followed by the Base64 text of
// the map's JSON text (with its terminating zero byte).
#pragma once

#include <string>

struct RValue;

constexpr int kDeviceTagLength = 80;

// The device tag of this machine: 80 lower-case hexadecimal characters
// derived from its identifier text.
std::string SecureMap_DeviceTag();
// The identifier text the tag is derived from; the platform's machine
// identifier unless a test points it elsewhere.
extern std::string (*g_pfnDeviceIdentifier)();

// The saved form of a map into *saved (an id naming no map saves "{ }");
// false, *saved untouched, when the map's JSON text is refused as too long
// (the error says so): such a map is not saved at all.
bool SecureMap_Encode(int map, std::string* saved);
// A new map from a saved form of this machine (length bytes), or -1.
int SecureMap_Decode(const char* bytes, int length);

// The ds_map_secure_* rows: save a map to a file or a buffer, load one
// back (-1 when the form is not this machine's).
void SecureMap_Save(RValue& result, int argc, RValue* args);
void SecureMap_Load(RValue& result, int argc, RValue* args);
void SecureMap_SaveBuffer(RValue& result, int argc, RValue* args);
void SecureMap_LoadBuffer(RValue& result, int argc, RValue* args);
