#pragma once
// The looks a player has bought, stored as their ids separated by commas ("outfit_red,whip_gold").
#include <string>
#include <vector>

namespace lf {

class Preferences;

class OwnedLooks {
public:
    static OwnedLooks Read(const Preferences& prefs);
    static OwnedLooks Parse(const std::string& text);

    bool Has(const std::string& id) const;
    void Add(const std::string& id);
    std::string Text() const;

private:
    std::vector<std::string> ids_;
};

}  // namespace lf
