// store_workshop.h -- workshop items of the store client: creating and
// updating items, subscriptions, install and download state, details,
// queries and content downloads into the save area. Results that come later
// arrive as store events.
#pragma once

#include <cstdint>
#include <vector>

// Declares a workshop interface of free functions in which item edits and queries are built in
// stages. An edit or a query begins with a call that returns a 64-bit handle; the setters then
// take that handle as their first argument, and a submit or send call takes it last.
// Subscriptions, install state and item details are addressed by the item's own id instead, with
// no handle to open first.
void StoreWorkshop_Init();
void StoreWorkshop_Shutdown();

int StoreWorkshop_CreateItem(uint32_t app, int fileType);
// The result, not the item id, is what the setters and the submit take as update. Both are
// uint64_t, so passing the item by mistake still compiles. Keep either in 64 bits: 0x100000001 cut
// to 32 bits becomes 1.
uint64_t StoreWorkshop_StartItemUpdate(uint32_t app, uint64_t item);
int StoreWorkshop_SetItemTitle(uint64_t update, const char* title);
int StoreWorkshop_SetItemDesc(uint64_t update, const char* text);
int StoreWorkshop_SetItemVis(uint64_t update, int visibility);
// The vector holds bare pointers and owns no text, so the strings must stay alive at least until
// the call returns.
int StoreWorkshop_SetItemTags(uint64_t update, const std::vector<const char*>& tags);
int StoreWorkshop_SetItemContent(uint64_t update, const char* folder);
int StoreWorkshop_SetItemPreview(uint64_t update, const char* file);
int StoreWorkshop_SubmitItemUpdate(uint64_t update, const char* note);
int StoreWorkshop_GetItemUpdateProgress(uint64_t update, int map);
int StoreWorkshop_SubscribeItem(uint64_t item);
int StoreWorkshop_UnsubscribeItem(uint64_t item);
int StoreWorkshop_NumSubscribedItems();
int StoreWorkshop_GetSubscribedItems(int list);
int StoreWorkshop_GetItemInstallInfo(uint64_t item, int map);
int StoreWorkshop_GetItemUpdateInfo(uint64_t item, int map);
int StoreWorkshop_RequestItemDetails(uint64_t item, uint32_t maxAge);
uint64_t StoreWorkshop_CreateQueryUser(int list, int matching, int sort, uint32_t page);
// account, creatorApp and consumerApp are adjacent values of one type; a swapped pair compiles
// without a warning.
uint64_t StoreWorkshop_CreateQueryUserEx(int list, int matching, int sort, uint32_t page, uint32_t account,
                                         uint32_t creatorApp, uint32_t consumerApp);
uint64_t StoreWorkshop_CreateQueryAll(int query, int matching, uint32_t page);
uint64_t StoreWorkshop_CreateQueryAllEx(int query, int matching, uint32_t page, uint32_t creatorApp,
                                        uint32_t consumerApp);
int StoreWorkshop_QuerySetCloudFileFilter(uint64_t query, const char* name);
int StoreWorkshop_QuerySetMatchAnyTag(uint64_t query, int any);
int StoreWorkshop_QuerySetSearchText(uint64_t query, const char* text);
int StoreWorkshop_QuerySetRankedByTrendDays(uint64_t query, uint32_t days);
int StoreWorkshop_QueryAddRequiredTag(uint64_t query, const char* tag);
int StoreWorkshop_QueryAddExcludedTag(uint64_t query, const char* tag);
int StoreWorkshop_QuerySetReturnLongDesc(uint64_t query, int on);
int StoreWorkshop_QuerySetReturnTotalOnly(uint64_t query, int on);
int StoreWorkshop_QuerySetAllowCachedResponse(uint64_t query, uint32_t maxAge);
// Takes the 64-bit query handle but answers a plain int, so the two are not interchangeable.
int StoreWorkshop_SendQuery(uint64_t query);
// A request id; -1 when the file name does not map into the save area.
int StoreWorkshop_Download(uint64_t content, const char* fileName);
