// dev_download.h -- the development download: when the program has no data
// file and a developer asks for it (TUFFET_DEV_DOWNLOAD=1), a game package
// is fetched over HTTP from the host in the user defaults, checked against
// the expected SHA-1 digest, and unpacked into the save area.
#pragma once

#include <string>

// The user defaults: a small INI file "defaults.ini" in the save area,
// section "defaults".
std::string UserDefaults_Get(const char* key);
void UserDefaults_Set(const char* key, const char* value);
bool UserDefaults_Save();
// Forgets the loaded defaults (they are read again on the next use).
void UserDefaults_Reset();

// The developer switch: environment variable TUFFET_DEV_DOWNLOAD set to 1.
bool DevDownload_Enabled();
// The expected digest of the package: "package_sha1_preference", 40
// hexadecimal digits (lower-cased here); empty when not set.
std::string DevDownload_ExpectedDigest();

// State 0: without the switch the application ends with a message; with it,
// empty host settings are filled with the defaults (settings shown, the
// state stays), else the download starts and the state becomes 1.
void DevDownload_StateStart();
// State 1: moves the transfer on; a finished one enters state 2, a failed
// one state 4.
void DevDownload_StatePoll();
void DevDownload_Cancel();

// The progress panel stand-in: messages go to the console.
void DevDownload_ShowMessage(const char* text);
void DevDownload_HidePanel();

// True when the file's SHA-1 is the expected digest; otherwise false with
// the reason.
bool DevDownload_VerifyPackage(const char* path, std::string* error);
// Unpacks the zip archive into the folder; answers the number of files
// written (entries leading outside the folder are refused), -1 when the
// archive cannot be opened.
int DevDownload_Unpack(const char* zipPath, const char* folder);
