#pragma once
// The UI fixture's headless world and 540x960 screen, with what the render component tests add:
// scenes that must fail to load, and several frames at once.
#include <string>

#include "platform/ui/ui_fixture.h"

namespace lf::test {

class RenderFixture : public UiFixture {
protected:
    std::string LoadError(const std::string& sceneJson) {
        const Result<> loaded = world.LoadSceneJson(nlohmann::json::parse(sceneJson), "render", 1);
        EXPECT_FALSE(loaded.Ok());
        return loaded.Message();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

}  // namespace lf::test
