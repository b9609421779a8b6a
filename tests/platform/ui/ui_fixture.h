/*
 * Gives each UI test its own world with the UI modules installed. A test loads a scene from JSON,
 * finds objects and components by slash-separated path, queues pointer events, and advances the
 * world with Frame, one sixtieth of a second at a time.
 */
#pragma once
// A world with the UI modules and a 540x960 screen, and helpers to build UI from scene JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_modules.h"
#include "support/succeeded.h"

namespace lf::test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Screen::SetSize(540, 960);
        InstallUIModules(world);
    }
    // The screen size is static and outlives the world, so a test that resized it must not affect
    // the next.
    ~UiFixture() override { Screen::SetSize(540, 960); }

    void Load(const std::string& sceneJson) {
        std::string error;
        ASSERT_TRUE(Succeeded(world.LoadSceneJson(nlohmann::json::parse(sceneJson), "ui", 1)));
    }
    GameObject& Find(const char* path) {
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(const char* path) {
        T* c = Find(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    EventSystem& Events() { return *EventSystem::Get(); }
    void Pointer(PointerEventType type, float x, float y, int id = 0) { Events().QueuePointer(type, {x, y}, id); }
    void Frame() { world.Step(1.0f / 60); }

    World world;
};

}  // namespace lf::test
