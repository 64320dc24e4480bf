// store_cloud.h -- cloud files of the store client and publishing a
// workshop item through shared cloud files.
#pragma once

#include <optional>
#include <string>

int StoreCloud_IsCloudEnabledForApp();
int StoreCloud_IsCloudEnabledForAccount();
int StoreCloud_FilePersisted(const char* name);
int StoreCloud_GetQuotaTotal();
int StoreCloud_GetQuotaFree();
// The text's first length bytes (a length past the text stops at its end,
// a negative one writes nothing); 1 when the client took them.
int StoreCloud_FileWrite(const char* name, const char* text, int length);
// The local file from the save area, else the bundle.
int StoreCloud_FileWriteFile(const char* name, const char* localFile);
// The file's text up to its first zero byte; none when it is missing, empty
// or cannot be read whole.
std::optional<std::string> StoreCloud_FileRead(const char* name);
int StoreCloud_FileDelete(const char* name);
int StoreCloud_FileExists(const char* name);
int StoreCloud_FileSize(const char* name);
// 1 when the share went out (the client gave a call handle), else 0.
int StoreCloud_FileShare(const char* name);
// Shares the file (and the preview, when not empty), then publishes it; 1
// when the shares went out.
int StoreCloud_PublishWorkshopFile(const char* file, const char* preview, const char* title,
                                   const char* description);
// A publish is sharing or publishing.
bool StoreCloud_PublishInProgress();

void StoreCloud_Init();
void StoreCloud_Shutdown();
