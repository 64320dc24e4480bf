// ini_builtins.cpp -- the INI built-ins: one document open at a time, read
// from the save area or the bundle and written back to the save area when it
// is closed after a change; reads, writes and deletes forwarded to it.
#include "engine/data/ini_builtins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/file_family.h"
#include "engine/data/ini_document.h"
#include "engine/data/load_save.h"
#include "engine/data/sandbox_text.h"

IniFile* g_IniFile = nullptr;

namespace {

constexpr const char* kReadUndefined = "Trying to read from undefined INI file";
constexpr const char* kChangeUndefined = "Trying to change undefined INI file";

char* ReadSandboxed(const char* name, size_t* length) {
  int n = 0;
  char* text = ReadSaveOrBundleText(name, &n);
  if (text) *length = static_cast<size_t>(n);
  return text;
}

bool WriteSandboxed(const char* name, const char* text, size_t length) {
  return LoadSave::WriteFile(name, text, static_cast<int>(length));
}

bool SandboxedExists(const char* name) { return LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name); }

const IniFileIO kSandboxIO = {ReadSandboxed, WriteSandboxed, SandboxedExists};

// The text of the open document (a changed, named one is written first);
// the document is gone afterwards. Null when none is open.
char* CloseOpen() {
  if (!g_IniFile) return nullptr;
  char* text = g_IniFile->WriteIniFile();
  delete g_IniFile;
  g_IniFile = nullptr;
  return text;
}

bool Open(const char* message) {
  if (g_IniFile) return true;
  Error_Show_Action(message, false);
  return false;
}

// Any value as text, as the runtime prints it.
char* ValueText(const RValue* value) {
  int capacity = 64;
  char* buffer = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
  if (!buffer) return nullptr;
  buffer[0] = '\0';
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, value);
  return buffer;
}

// Sets the key in the open document; a key that would not read back as
// given is refused with a message and the document keeps what it had.
void WriteKey(const char* function, const char* section, const char* key, const char* text) {
  if (const char* why = IniFile::Unwritable(section, key, text)) {
    dbg_csol->Output("%s: %s; \"%s\" in [%s] is not written\n", function, why, key ? key : "",
                     section ? section : "");
    return;
  }
  g_IniFile->SetKey(section, key, text);
}

}  // namespace

void QXOSL_ini_open(const char* name) {
  if (!name) return;
  MEM_FREE(CloseOpen());
  g_IniFile = new IniFile(name, true, &kSandboxIO);
}

void QXOSL_ini_open_from_string(const char* text) {
  MEM_FREE(CloseOpen());
  g_IniFile = new IniFile();
  g_IniFile->SetText(text ? text : "");
}

char* QXOSL_ini_close() { return CloseOpen(); }

double QXOSL_ini_read_real(const char* section, const char* key, double fallback) {
  if (!Open(kReadUndefined)) return fallback;
  IniKey* k = g_IniFile->GetKey(section, key);
  return k ? atof(k->value) : fallback;
}

void QXOSL_ini_write_real(const char* section, const char* key, double value) {
  if (!Open(kReadUndefined)) return;
  char text[400];
  snprintf(text, sizeof text, "%f", value);
  WriteKey("ini_write_real", section, key, text);
}

FILE_BUILTIN(F_IniOpenFromString) { QXOSL_ini_open_from_string(QXGetString(args, 0)); }

FILE_BUILTIN(F_IniOpen) { QXOSL_ini_open(QXGetString(args, 0)); }

FILE_BUILTIN(F_IniClose) {
  char* text = CloseOpen();
  // The document is written whatever its size; only a text past the text
  // limit is not handed back.
  if (text && !Text_Allow(strlen(text), "ini_close")) text[0] = '\0';
  QXCreateString(&result, text ? text : "");
  MEM_FREE(text);
}

FILE_BUILTIN(F_IniReadString) {
  const char* section = QXGetString(args, 0);
  const char* key = QXGetString(args, 1);
  if (!Open(kReadUndefined)) return;
  IniKey* k = section && key ? g_IniFile->GetKey(section, key) : nullptr;
  if (k) {
    QXCreateString(&result, k->value);
    return;
  }
  char* fallback = ValueText(&args[2]);
  QXCreateString(&result, fallback ? fallback : "");
  MEM_FREE(fallback);
}

FILE_BUILTIN(F_IniReadReal) {
  const char* section = QXGetString(args, 0);
  const char* key = QXGetString(args, 1);
  double fallback = QXGetReal(args, 2);
  if (!section || !key) {
    RValue_SetReal(&result, fallback);
    return;
  }
  RValue_SetReal(&result, QXOSL_ini_read_real(section, key, fallback));
}

FILE_BUILTIN(F_IniWriteString) {
  const char* section = QXGetString(args, 0);
  const char* key = QXGetString(args, 1);
  const char* text = QXGetString(args, 2);
  if (!Open(kReadUndefined)) return;
  WriteKey("ini_write_string", section, key, text);
}

FILE_BUILTIN(F_IniWriteReal) {
  const char* section = QXGetString(args, 0);
  const char* key = QXGetString(args, 1);
  QXOSL_ini_write_real(section, key, QXGetReal(args, 2));
}

FILE_BUILTIN(F_IniKeyExists) {
  const char* section = QXGetString(args, 0);
  const char* key = QXGetString(args, 1);
  if (!Open(kReadUndefined)) return;
  RValue_SetReal(&result, section && key && g_IniFile->GetKey(section, key) ? 1 : 0);
}

FILE_BUILTIN(F_IniSectionExists) {
  const char* section = QXGetString(args, 0);
  if (!Open(kReadUndefined)) return;
  RValue_SetReal(&result, section && g_IniFile->GetSection(section) ? 1 : 0);
}

FILE_BUILTIN(F_IniKeyDelete) {
  const char* section = QXGetString(args, 0);
  const char* key = QXGetString(args, 1);
  if (!Open(kChangeUndefined)) return;
  g_IniFile->DeleteKey(section, key);
}

FILE_BUILTIN(F_IniSectionDelete) {
  const char* section = QXGetString(args, 0);
  if (!Open(kChangeUndefined)) return;
  g_IniFile->DeleteSection(section);
}
