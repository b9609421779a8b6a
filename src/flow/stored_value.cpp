#include "flow/stored_value.h"

#include <limits>

#include "platform/core/log.h"
#include "platform/services/preferences.h"

namespace lf {

namespace {

// GetInt answers its default for what is no number: two different defaults tell the two apart.
bool HoldsNumber(const Preferences& prefs, const char* key) {
    return prefs.GetInt(key, std::numeric_limits<int>::min()) != std::numeric_limits<int>::min() ||
           prefs.GetInt(key, std::numeric_limits<int>::max()) != std::numeric_limits<int>::max();
}

void Unusable(const char* key, const std::string& why, const std::string& instead) {
    Log::Warning(std::string("preferences: \"") + key + "\" " + why + "; using " + instead);
}

}  // namespace

int ReadStoredInt(const Preferences& prefs, const char* key, int defaultValue, int lowest, int highest) {
    if (!prefs.HasKey(key)) return defaultValue;
    if (!HoldsNumber(prefs, key)) {
        Unusable(key, "is not a whole number", std::to_string(defaultValue));
        return defaultValue;
    }
    const int value = prefs.GetInt(key, defaultValue);
    if (value < lowest || value > highest) {
        Unusable(
            key,
            "is " + std::to_string(value) + ", outside " + std::to_string(lowest) + " to " + std::to_string(highest),
            std::to_string(defaultValue));
        return defaultValue;
    }
    return value;
}

bool ReadStoredSwitch(const Preferences& prefs, const char* key, bool defaultValue) {
    return ReadStoredInt(prefs, key, defaultValue ? 1 : 0, 0, 1) == 1;
}

std::string ReadStoredText(const Preferences& prefs, const char* key, const std::string& defaultValue) {
    // A number where text is kept means its digits: the store answers them.
    return prefs.GetString(key, defaultValue);
}

}  // namespace lf
