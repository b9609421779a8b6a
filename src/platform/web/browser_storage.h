#pragma once
// The data folder in the browser's persistent storage: IndexedDB behind emscripten's IDBFS,
// mounted and read in before the game starts (storage.js). Files written there reach the
// browser's storage only when the folder is synced; a save counts once its sync has completed
// (the page then logs "storage: saved"). Syncs are chained: one at a time, the last one taking
// in every write made while the previous ran.
namespace lf {

// Where the page keeps preferences and analytics unless --data-dir says otherwise.
inline constexpr const char* kBrowserDataDir = "/persistent";

// Starts (or queues) a sync of the data folder to the browser's storage.
void SyncBrowserStorage();

}  // namespace lf
