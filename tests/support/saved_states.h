#pragma once
// In-memory preferences that keep a copy of the whole store at every save: the states a kill
// could leave on disk, in order.
#include <map>
#include <string>
#include <vector>

#include "platform/services/preferences.h"

namespace lf::testing {

class SavedStatesPreferences : public MemoryPreferences {
public:
    using State = std::map<std::string, std::string>;  // key -> value as text ("7", "\"150\"")

    std::vector<State> saves;

private:
    Result<> Save() override {
        State state;
        for (const auto& [key, value] : Values())
            state[key] = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                            : "\"" + std::get<std::string>(value) + "\"";
        saves.push_back(std::move(state));
        return {};
    }
};

}  // namespace lf::testing
