// file_family.h -- the file family of built-in functions: text and binary
// files, files and folders, file names, programs and the environment, INI,
// HTTP, JSON, archives and CSV; its registration and its shutdown.
#pragma once

#include "engine/core/function_table.h"
#include "engine/core/rvalue.h"

// Clears both handle tables and registers the family's rows in their order.
void InitFileFunctions();
// Shutdown: binary files still open are closed (a writable one is written
// back) and their names freed; running HTTP requests are dropped.
void FINALIZE_Function_File();
// Start-up and shutdown hooks of the file helpers; nothing on this platform.
void INITIALIZE_Support_File();
void FINALIZE_Support_File();

#define FILE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// ---- binary files, text files, the single-file API (text_file_builtins.cpp)
FILE_BUILTIN(F_FileBinOpen);
FILE_BUILTIN(F_FileBinRewrite);
FILE_BUILTIN(F_FileBinClose);
FILE_BUILTIN(F_FileBinPosition);
FILE_BUILTIN(F_FileBinSize);
FILE_BUILTIN(F_FileBinSeek);
FILE_BUILTIN(F_FileBinReadByte);
FILE_BUILTIN(F_FileBinWriteByte);
FILE_BUILTIN(F_FileTextOpenFromString);
FILE_BUILTIN(F_FileTextOpenRead);
FILE_BUILTIN(F_FileTextOpenWrite);
FILE_BUILTIN(F_FileTextOpenAppend);
FILE_BUILTIN(F_FileTextClose);
FILE_BUILTIN(F_FileTextReadString);
FILE_BUILTIN(F_FileTextReadReal);
FILE_BUILTIN(F_FileTextReadln);
FILE_BUILTIN(F_FileTextEof);
FILE_BUILTIN(F_FileTextEoln);
FILE_BUILTIN(F_FileTextWriteString);
FILE_BUILTIN(F_FileTextWriteReal);
FILE_BUILTIN(F_FileTextWriteln);
FILE_BUILTIN(F_FileOpenRead);
FILE_BUILTIN(F_FileOpenWrite);
FILE_BUILTIN(F_FileOpenAppend);
FILE_BUILTIN(F_FileClose);
FILE_BUILTIN(F_FileReadString);
FILE_BUILTIN(F_FileReadReal);
FILE_BUILTIN(F_FileReadln);
FILE_BUILTIN(F_FileEof);
FILE_BUILTIN(F_FileWriteString);
FILE_BUILTIN(F_FileWriteReal);
FILE_BUILTIN(F_FileWriteln);

// ---- HTTP (http_builtins.cpp)
FILE_BUILTIN(F_HttpPostString);
FILE_BUILTIN(F_HttpGet);
FILE_BUILTIN(F_HttpGetFile);
FILE_BUILTIN(F_HttpRequest);

// ---- JSON (json_builtins.cpp)
FILE_BUILTIN(F_JSON_Encode);
FILE_BUILTIN(F_JSON_Decode);

// ---- INI (ini_builtins.cpp)
FILE_BUILTIN(F_IniOpenFromString);
FILE_BUILTIN(F_IniOpen);
FILE_BUILTIN(F_IniClose);
FILE_BUILTIN(F_IniReadString);
FILE_BUILTIN(F_IniReadReal);
FILE_BUILTIN(F_IniWriteString);
FILE_BUILTIN(F_IniWriteReal);
FILE_BUILTIN(F_IniKeyExists);
FILE_BUILTIN(F_IniSectionExists);
FILE_BUILTIN(F_IniKeyDelete);
FILE_BUILTIN(F_IniSectionDelete);

// ---- files and folders, names, programs, environment, archives, CSV
// (file_system_builtins.cpp)
FILE_BUILTIN(F_FileExists);
FILE_BUILTIN(F_FileDelete);
FILE_BUILTIN(F_FileRename);
FILE_BUILTIN(F_FileCopy);
FILE_BUILTIN(F_DirectoryExists);
FILE_BUILTIN(F_DirectoryCreate);
FILE_BUILTIN(F_DirectoryDestroy);
FILE_BUILTIN(F_FileFindFirst);
FILE_BUILTIN(F_FileFindNext);
FILE_BUILTIN(F_FileFindClose);
FILE_BUILTIN(F_FileAttributes);
FILE_BUILTIN(F_FilenameName);
FILE_BUILTIN(F_FilenamePath);
FILE_BUILTIN(F_FilenameDir);
FILE_BUILTIN(F_FilenameDrive);
FILE_BUILTIN(F_FilenameExt);
FILE_BUILTIN(F_FilenameChangeExt);
FILE_BUILTIN(F_ExecuteProgram);
FILE_BUILTIN(F_ExecuteShell);
FILE_BUILTIN(F_ParameterCount);
FILE_BUILTIN(F_ParameterString);
FILE_BUILTIN(F_EnvironmentGetVariable);
FILE_BUILTIN(F_ZipUnzip);
FILE_BUILTIN(F_LoadCSV);
