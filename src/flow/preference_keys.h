#pragma once
// The game's keys in the preferences store. The first three are the progress every version of the
// game has kept; the others came with the shop and the stored settings, and a store without
// them opens with their defaults.
namespace lf::prefs {
inline constexpr const char* kCurrentSceneIndex = "CurrentSceneIndex";    // build index the next launch opens
inline constexpr const char* kCurrentLevelNumber = "CurrentLevelNumber";  // level number shown to the player
inline constexpr const char* kGemAmount = "GAmount";                      // gem total, as decimal text
inline constexpr const char* kBestLevelNumber = "BestLevelNumber";        // the highest level number reached
// Levels bought of each fight upgrade, 0 when none.
inline constexpr const char* kWhipReachLevel = "WhipReachLevel";
inline constexpr const char* kPullStrengthLevel = "PullStrengthLevel";
inline constexpr const char* kThrowStrengthLevel = "ThrowStrengthLevel";
// The looks bought (their ids, comma separated) and the one worn in each slot.
inline constexpr const char* kOwnedLooks = "OwnedLooks";
inline constexpr const char* kOutfitLook = "OutfitLook";
inline constexpr const char* kWhipLook = "WhipLook";
// The settings switches: 1 on, 0 off.
inline constexpr const char* kMusicOn = "MusicOn";
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kVibrationOn = "VibrationOn";
}  // namespace lf::prefs
