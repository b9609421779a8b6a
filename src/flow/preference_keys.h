#pragma once
// The three keys of the game's progress in the preferences store.
namespace lf::prefs {
inline constexpr const char* kCurrentSceneIndex = "CurrentSceneIndex";    // build index the next launch opens
inline constexpr const char* kCurrentLevelNumber = "CurrentLevelNumber";  // level number shown to the player
inline constexpr const char* kGemAmount = "GAmount";                      // gem total, as decimal text
}  // namespace lf::prefs
