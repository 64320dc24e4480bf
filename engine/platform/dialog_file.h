// dialog_file.h -- the platform's modal open and save panels. On Linux they
// are run by a zenity-compatible helper program when one is installed; with
// none the panel answers as if the player cancelled.
#pragma once

#include <string>
#include <vector>

struct FileDialogRequest {
  bool save;           // a save panel (asks before replacing a file)
  const char* filter;  // "Name|*.a;*.b|Other|*.*"; null or empty for none
  const char* name;    // proposed file name, may be empty
  const char* folder;  // starting folder, may be empty
  const char* title;   // panel title, may be empty
};

// Runs the panel; true with the chosen path in *out, false when cancelled or
// when no panel can be shown. idle (may be null) runs about every 50 ms while
// the panel is open, so the caller's window keeps taking its events.
bool FileDialog_Run(const FileDialogRequest& request, std::string* out, void (*idle)());

// The panel in use; starts as FileDialog_Run. Tests replace it.
extern bool (*g_pFileDialogRun)(const FileDialogRequest& request, std::string* out, void (*idle)());

// The file extensions a filter allows ("Images|*.png;*.jpg|All|*.*" gives
// png, jpg and *): the patterns after each name, every "*." taken out, split
// at ";". A filter of one part is itself the patterns unless it means every
// file ("*", "*.", "*.*", ".*"); then, as for an empty filter, none. Each
// step goes to the system log.
std::vector<std::string> FileDialog_ParseFilter(const char* filter);
// The panel's answer on the system log: "QXGetOpenFileName return = %s" (or
// the save panel's), "(null)" for a cancel.
void FileDialog_LogAnswer(bool save, const char* path);

// The helper's arguments for a request (the program name first).
std::vector<std::string> FileDialog_HelperArguments(const char* program, const FileDialogRequest& request);
// The first helper program found on the search path, empty for none.
std::string FileDialog_FindHelper();
