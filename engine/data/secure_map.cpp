// secure_map.cpp -- ds_map_secure_save and ds_map_secure_load: a map's JSON
// text in Base64 behind this machine's device tag, in a file of the save
// area; a tag of another machine loads nothing.
#include "engine/data/secure_map.h"

#include <cstring>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/memory_manager.h"
#include "engine/core/error.h"
#include "engine/core/sha1.h"
#include "engine/data/buffer_argument.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/data/json_convert.h"
#include "engine/data/load_save.h"
#include "engine/platform/machine_id.h"

std::string (*g_pfnDeviceIdentifier)() = Platform_MachineIdentifier;

std::string SecureMap_DeviceTag() {
  std::string id = g_pfnDeviceIdentifier ? g_pfnDeviceIdentifier() : std::string();
  // Two digests of the identifier under different prefixes: 40 bytes, 80
  // hexadecimal characters.
  return sha1("tuffet device tag/1/" + id) + sha1("tuffet device tag/2/" + id);
}

bool SecureMap_Encode(int map, std::string* saved) {
  bool named;
  {
    DS_AutoMutex lock;
    named = themaps.Get(map) != nullptr;
  }
  char* json = nullptr;
  DSMapToJSON(map, &json);
  if (named && !json) return false;
  const char* text = json ? json : "{ }";
  uint32_t n = static_cast<uint32_t>(strlen(text)) + 1;  // with the zero byte
  std::vector<char> encoded(4 * ((n + 2) / 3) + 1);
  base64_encode(text, n, encoded.data());
  MEM_FREE(json);
  *saved = SecureMap_DeviceTag() + encoded.data();
  return true;
}

int SecureMap_Decode(const char* bytes, int length) {
  if (!bytes || length < kDeviceTagLength) return -1;
  if (SecureMap_DeviceTag().compare(0, kDeviceTagLength, bytes, kDeviceTagLength) != 0) return -1;
  std::string rest(bytes + kDeviceTagLength, static_cast<size_t>(length - kDeviceTagLength));
  std::vector<unsigned char> decoded(rest.size() / 4 * 3 + 4);
  base64_decode(rest.c_str(), static_cast<int>(decoded.size()), decoded.data(), true);
  decoded.back() = '\0';
  return JSONToDSMap(reinterpret_cast<const char*>(decoded.data()), -1);
}

void SecureMap_Save(RValue& result, int, RValue* args) {
  int map = QXGetInt32(args, 0);
  const char* name = QXGetString(args, 1);
  std::string saved;
  // A refused map leaves the file as it was.
  if (SecureMap_Encode(map, &saved)) LoadSave::WriteFile(name, saved.data(), static_cast<int>(saved.size()));
  RValue_SetReal(&result, 0);
}

void SecureMap_Load(RValue& result, int, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* name = QXGetString(args, 0);
  if (!name || !LoadSave::SaveFileExists(name)) return;
  int length = 0;
  unsigned char* block = LoadSave::ReadSaveFile(name, &length);
  if (!block) return;
  RValue_SetReal(&result, SecureMap_Decode(reinterpret_cast<const char*>(block), length));
  MEM_FREE(block);
}

void SecureMap_SaveBuffer(RValue& result, int, RValue* args) {
  int map = QXGetInt32(args, 0);
  IBuffer* buffer = BufferArgument(args, 1);
  if (!buffer) return;
  std::string saved;
  // A refused map, or a saved form too long to be a text, writes nothing.
  if (!SecureMap_Encode(map, &saved) || !Text_Allow(saved.size(), "ds_map_secure_save_buffer")) {
    RValue_SetReal(&result, -1);
    return;
  }
  RValue text;
  RValue_SetUndefined(&text);
  QXCreateString(&text, saved.c_str());
  RValue_SetReal(&result, buffer->Write(buffer_text, &text));
  FREE_RValue(&text);
}

// The saved form from the buffer's position up to the end of its data (or a
// zero byte); the position moves past what was read.
void SecureMap_LoadBuffer(RValue& result, int, RValue* args) {
  RValue_SetReal(&result, -1);
  IBuffer* buffer = BufferArgument(args, 0);
  if (!buffer) return;
  int from = buffer->m_Cursor;
  int end = buffer->m_UsedSize > buffer->m_Size ? buffer->m_Size : buffer->m_UsedSize;
  if (from < 0 || from >= end) return;
  const char* bytes = reinterpret_cast<const char*>(buffer->m_pData) + from;
  const void* zero = memchr(bytes, 0, static_cast<size_t>(end - from));
  int length = zero ? static_cast<int>(static_cast<const char*>(zero) - bytes) : end - from;
  buffer->m_Cursor = from + length;
  RValue_SetReal(&result, SecureMap_Decode(bytes, length));
}

