// ini_builtins.h -- the one open INI document of the scripts and the direct
// entry points compiled code calls in place of the INI built-ins.
#pragma once

class IniFile;

// The open document, or null.
extern IniFile* g_IniFile;

void QXOSL_ini_open(const char* name);
void QXOSL_ini_open_from_string(const char* text);
// The text of the open document (closing it; the caller frees the text), or
// null when none was open.
char* QXOSL_ini_close();
double QXOSL_ini_read_real(const char* section, const char* key, double fallback);
void QXOSL_ini_write_real(const char* section, const char* key, double value);
