#pragma once
// Reading the game's own keys back from the preferences store. The game writes only values it
// can read; a value that is of the wrong kind or out of range was put there by something else,
// and is then read as the default with a log line naming the key, never thrown away with the
// rest of the store.
#include <string>

namespace lf {

class Preferences;

// A whole number from `lowest` to `highest`; the default when absent or unusable.
int ReadStoredInt(const Preferences& prefs, const char* key, int defaultValue, int lowest, int highest);
// A switch stored as 1 (on) or 0 (off).
bool ReadStoredSwitch(const Preferences& prefs, const char* key, bool defaultValue);
// Text; the default when absent. A number stored there reads as its decimal digits.
std::string ReadStoredText(const Preferences& prefs, const char* key, const std::string& defaultValue);

}  // namespace lf
