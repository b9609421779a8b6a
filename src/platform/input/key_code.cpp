/*
 * Translates between key names and KeyCode values, ignoring case when reading; both directions
 * rely on EnumNames listing the names in enum order, as the index serves as the value.
 */
#include "platform/input/key_code.h"

#include <cctype>
#include <string>

namespace lf {
namespace {

struct Alias {
    const char* name;
    KeyCode key;
};
// The names input files use, besides the enum's own names in lower case.
constexpr Alias kAliases[] = {
    {"enter", KeyCode::Return}, {"esc", KeyCode::Escape}, {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow},
    {"shift", KeyCode::LeftShift}, {"ctrl", KeyCode::LeftControl}, {"control", KeyCode::LeftControl},
    {"alt", KeyCode::LeftAlt},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    const std::string n = Lower(name);
    if (n.empty() || n == "none") return KeyCode::None;
    // Digits are computed from the character: "7" gives Alpha0 + 7, which is Alpha7. The longer
    // "alpha7" is found by the enum search below.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    for (const Alias& a : kAliases)
        if (n == a.name) return a.key;
    // Starts at 1 because "none" was handled above.
    for (int i = 1; i < EnumNames<KeyCode>::count; ++i)
        if (n == Lower(EnumNames<KeyCode>::names[i])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    // An out-of-range value yields "None", which KeyCodeFromName reads back as KeyCode::None.
    return i >= 0 && i < EnumNames<KeyCode>::count ? EnumNames<KeyCode>::names[i] : "None";
}

}  // namespace lf
