// file_family.cpp -- registering the file family in its fixed order, and what
// the family does at shutdown.
#include "engine/data/file_family.h"

#include "engine/data/async_buffer.h"
#include "engine/data/http_builtins.h"
#include "engine/data/text_file_builtins.h"

// Both support hooks are empty, so nothing in the family may rely on them having prepared or
// released anything. The real work is in the other pair: InitFileFunctions empties the handle
// tables and registers the built-ins, and FINALIZE_Function_File closes what scripts left open.
void INITIALIZE_Support_File() {}
void FINALIZE_Support_File() {}

// Joins the family's handlers, which are spread over several source files, to the names scripts
// call them by. A new built-in needs both a FILE_BUILTIN declaration in the header and a row here;
// with the declaration alone it would compile but not be registered by this function.
void InitFileFunctions() {
  // Comes before the rows are added, so the handle tables are already empty when the first of
  // these built-ins can be called by name.
  FileHandles_Clear();
  // Static, so the table is built once and stays in place until the process ends, however often
  // this function runs. The rows are registered in the order written, so moving one changes the
  // family's order. The last field is false in every row but load_csv, so take care when copying
  // that row as a pattern.
  static const FunctionRow kRows[] = {
      // Binary files.
      {"file_bin_open", F_FileBinOpen, 2, false},
      {"file_bin_rewrite", F_FileBinRewrite, 1, false},
      {"file_bin_close", F_FileBinClose, 1, false},
      {"file_bin_position", F_FileBinPosition, 1, false},
      {"file_bin_size", F_FileBinSize, 1, false},
      {"file_bin_seek", F_FileBinSeek, 2, false},
      {"file_bin_read_byte", F_FileBinReadByte, 1, false},
      {"file_bin_write_byte", F_FileBinWriteByte, 2, false},
      // Text files.
      {"file_text_open_from_string", F_FileTextOpenFromString, 1, false},
      {"file_text_open_read", F_FileTextOpenRead, 1, false},
      {"file_text_open_write", F_FileTextOpenWrite, 1, false},
      {"file_text_open_append", F_FileTextOpenAppend, 1, false},
      {"file_text_close", F_FileTextClose, 1, false},
      {"file_text_read_string", F_FileTextReadString, 1, false},
      {"file_text_read_real", F_FileTextReadReal, 1, false},
      {"file_text_readln", F_FileTextReadln, 1, false},
      {"file_text_eof", F_FileTextEof, 1, false},
      {"file_text_eoln", F_FileTextEoln, 1, false},
      {"file_text_write_string", F_FileTextWriteString, 2, false},
      {"file_text_write_real", F_FileTextWriteReal, 2, false},
      {"file_text_writeln", F_FileTextWriteln, 1, false},
      // The single-file API.
      {"file_open_read", F_FileOpenRead, 1, false},
      {"file_open_write", F_FileOpenWrite, 1, false},
      {"file_open_append", F_FileOpenAppend, 1, false},
      {"file_close", F_FileClose, 0, false},
      {"file_read_string", F_FileReadString, 0, false},
      {"file_read_real", F_FileReadReal, 0, false},
      {"file_readln", F_FileReadln, 0, false},
      {"file_eof", F_FileEof, 0, false},
      {"file_write_string", F_FileWriteString, 1, false},
      {"file_write_real", F_FileWriteReal, 1, false},
      {"file_writeln", F_FileWriteln, 0, false},
      // Files and folders.
      {"file_exists", F_FileExists, 1, false},
      {"file_delete", F_FileDelete, 1, false},
      {"file_rename", F_FileRename, 2, false},
      {"file_copy", F_FileCopy, 2, false},
      {"directory_exists", F_DirectoryExists, 1, false},
      {"directory_create", F_DirectoryCreate, 1, false},
      {"directory_destroy", F_DirectoryDestroy, 1, false},
      {"file_find_first", F_FileFindFirst, 2, false},
      {"file_find_next", F_FileFindNext, 0, false},
      {"file_find_close", F_FileFindClose, 0, false},
      {"file_attributes", F_FileAttributes, 2, false},
      // Names.
      {"filename_name", F_FilenameName, 1, false},
      {"filename_path", F_FilenamePath, 1, false},
      {"filename_dir", F_FilenameDir, 1, false},
      {"filename_drive", F_FilenameDrive, 1, false},
      {"filename_ext", F_FilenameExt, 1, false},
      {"filename_change_ext", F_FilenameChangeExt, 2, false},
      // Programs and the environment.
      {"execute_program", F_ExecuteProgram, 3, false},
      {"execute_shell", F_ExecuteShell, 2, false},
      {"parameter_count", F_ParameterCount, 0, false},
      {"parameter_string", F_ParameterString, 1, false},
      {"environment_get_variable", F_EnvironmentGetVariable, 1, false},
      // INI.
      {"ini_open_from_string", F_IniOpenFromString, 1, false},
      {"ini_open", F_IniOpen, 1, false},
      {"ini_close", F_IniClose, 0, false},
      {"ini_read_string", F_IniReadString, 3, false},
      {"ini_read_real", F_IniReadReal, 3, false},
      {"ini_write_string", F_IniWriteString, 3, false},
      {"ini_write_real", F_IniWriteReal, 3, false},
      {"ini_key_exists", F_IniKeyExists, 2, false},
      {"ini_section_exists", F_IniSectionExists, 1, false},
      {"ini_key_delete", F_IniKeyDelete, 2, false},
      {"ini_section_delete", F_IniSectionDelete, 1, false},
      // HTTP.
      {"http_post_string", F_HttpPostString, 2, false},
      {"http_get", F_HttpGet, 1, false},
      {"http_get_file", F_HttpGetFile, 2, false},
      {"http_request", F_HttpRequest, 4, false},
      // JSON.
      {"json_encode", F_JSON_Encode, 1, false},
      {"json_decode", F_JSON_Decode, 1, false},
      // Archives and CSV.
      {"zip_unzip", F_ZipUnzip, 2, false},
      {"load_csv", F_LoadCSV, 1, true},
  };
  // The array is passed whole, with no count and no closing row, so its length can only come from
  // its type. Handing over a plain pointer instead would lose it.
  Function_AddRows(kRows);
}

// Works on state shared by the whole family, so it belongs after the last script call that could
// open a file or start a request.
void FINALIZE_Function_File() {
  // File handles keep written bytes in memory and save them when closed, so without this step a
  // writable binary file left open would lose its changes.
  FileHandles_CloseBinary();
  AsyncBuffer_Reset();
  // Requests still running are dropped rather than waited for, so shutdown does not hang on a slow
  // server.
  Http_Shutdown();
}
