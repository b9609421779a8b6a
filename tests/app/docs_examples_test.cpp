// The worked examples of docs/scenes.md load as they stand, so the docs stay true.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/engine_setup.h"
#include "platform/core/world.h"
#include "support/succeeded.h"

namespace lf {
namespace {

// Pulls the fenced json blocks out of a Markdown text in order of appearance, then loads the first
// two from the scene document into one world, the first as a whole scene and the second as a
// single object wrapped in a scene.
std::vector<std::string> JsonBlocks(const std::string& markdown) {
    std::vector<std::string> blocks;
    const std::string open = "```json\n";
    for (size_t at = markdown.find(open); at != std::string::npos; at = markdown.find(open, at)) {
        at += open.size();
        const size_t end = markdown.find("```", at);
        blocks.push_back(markdown.substr(at, end - at));
        // The next search starts at the closing fence; an unclosed block runs to the end of the
        // text and ends the loop.
        at = end;
    }
    return blocks;
}

TEST(DocsExamples, TheWorkedSceneExampleLoadsAndRuns) {
    std::ifstream in(std::string(LASHFALL_SOURCE_ASSETS) + "/../docs/scenes.md");
    std::stringstream text;
    text << in.rdbuf();
    const auto blocks = JsonBlocks(text.str());
    // A document that could not be read gives no blocks and stops here, before the indexing below.
    ASSERT_GE(blocks.size(), 2u);
    World world;
    InstallModules(world);
    std::string error;
    ASSERT_TRUE(Succeeded(world.LoadSceneJson(nlohmann::json::parse(blocks[0]), "example", 1)));
    EXPECT_NE(world.Find("OpponentManager/Opponent1/Hip"), nullptr);
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);

    // The template example, placed in a scene of its own.
    const nlohmann::json boss = nlohmann::json::parse(blocks[1]);
    ASSERT_TRUE(Succeeded(world.LoadSceneJson({{"objects", {boss}}}, "boss", 1)));
    EXPECT_NE(world.Find("Boss/DetectionBox"), nullptr);
}

}  // namespace
}  // namespace lf
