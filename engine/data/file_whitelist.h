// file_whitelist.h -- the two lists of real paths outside the save area and
// the bundle that script file names may still reach.
#pragma once

struct QXWhitelistFilename {
  QXWhitelistFilename* m_pNext;
  char* m_pFilename;   // owned copy
  bool m_isDirectory;  // a folder: every path inside it is allowed
};

// Used by the save-area mapping; the platform services add folders of
// downloaded user content to it.
extern QXWhitelistFilename* g_pSaveWhitelist;
// Used by the bundle mapping; empty unless something adds to it.
extern QXWhitelistFilename* g_pLoadWhitelist;

// Pushes a new entry at the head of *list. Entries are never removed.
void AddToWhiteList(QXWhitelistFilename** list, const char* path, bool isDirectory);

// True when path is inside a folder entry (case-sensitive, by whole
// components) or equals a file entry ignoring case.
bool IsFilenameInWhiteList(const QXWhitelistFilename* list, const char* path);
// The folder entries alone.
bool IsDirectoryInWhitelist(const QXWhitelistFilename* list, const char* path);
