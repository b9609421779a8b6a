/*
 * Turns the stored comma-separated text into a list of distinct ids and back, keeping the order in
 * which they were first added.
 */
#include "shop/owned_looks.h"

#include <algorithm>

#include "flow/preference_keys.h"
#include "flow/stored_value.h"
#include "platform/services/preferences.h"

namespace lf {

OwnedLooks OwnedLooks::Read(const Preferences& prefs) { return Parse(ReadStoredText(prefs, prefs::kOwnedLooks, "")); }

OwnedLooks OwnedLooks::Parse(const std::string& text) {
    OwnedLooks owned;
    size_t start = 0;
    // For "a,b" the starts are 0 and 2, then 4, which is past the size of 3 and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string id = text.substr(start, end - start);
        // Empty entries (",,", a trailing comma) are no look.
        if (!id.empty()) owned.Add(id);
        start = end + 1;
    }
    return owned;
}

bool OwnedLooks::Has(const std::string& id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

void OwnedLooks::Add(const std::string& id) {
    if (!id.empty() && !Has(id)) ids_.push_back(id);
}

std::string OwnedLooks::Text() const {
    std::string text;
    for (const std::string& id : ids_) {
        if (!text.empty()) text += ',';
        // Ids are joined without escaping, so one holding a comma would be read back as two.
        text += id;
    }
    return text;
}

}  // namespace lf
