// The stored preferences file. Whatever was stored, the game starts, and what it saves next is
// read back the same at the next start.
#include <algorithm>
#include <climits>
#include <string>

#include "fuzz_support.h"
#include "platform/services/file_preferences.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lf::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lf::fuzz::Fresh();
    const auto folder = lf::fuzz::ScratchFolder();
    lf::fuzz::WriteBytes(folder / "prefs.json", lf::fuzz::AsText(data, size));
    int level = 0;
    std::string gems;
    {
        lf::FilePreferences prefs(folder);
        level = prefs.GetInt("CurrentLevelNumber", 1);
        if (level < INT_MAX) ++level;
        gems = prefs.GetString("GAmount", "0") + "1";
        prefs.SetInt("CurrentLevelNumber", level);
        prefs.SetString("GAmount", gems);
    }
    lf::FilePreferences again(folder);
    if (again.GetInt("CurrentLevelNumber", -1) != level) __builtin_trap();
    // Only text that is not UTF-8 may change on the way (it is stored as U+FFFD).
    const bool ascii = std::all_of(gems.begin(), gems.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && again.GetString("GAmount", "") != gems) __builtin_trap();
    return 0;
}
