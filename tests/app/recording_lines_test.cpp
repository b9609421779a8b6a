// The lines a recording adds to an input script: the session, the frames, the stick and the
// pointer's number, read back as written and refused with a clear message when wrong.
#include <gtest/gtest.h>

#include "app/input_script.h"

namespace lf {
namespace {

// "message, or empty on success", with the events on success.
std::string ParseRecording(std::string_view text, std::vector<ScriptedInput>& events) {
    // "rec" stands in for a file name and comes back as the prefix of error messages, which the
    // tests below check.
    Result<std::vector<ScriptedInput>> parsed = ParseInputScript(text, "rec");
    // A failed parse empties `events`, so a caller never sees entries left from an earlier call.
    events = parsed ? std::move(parsed).Value() : std::vector<ScriptedInput>{};
    return parsed.Message();
}

// The text is written out by hand, so this pins the format the parser accepts without running a
// recorder.
TEST(RecordingLines, ReadBackAsWritten) {
    const char* text =
        "{\"t\":0,\"type\":\"session\",\"seed\":18446744073709551615,\"width\":1080,\"height\":1920,\"scene\":2}\n"
        "{\"t\":0,\"type\":\"frame\",\"dt\":0.0166666675}\n"
        "{\"t\":0,\"type\":\"down\",\"x\":10.5,\"y\":20.5,\"pointer\":3}\n"
        "{\"t\":0.0166,\"type\":\"stick\",\"x\":-1,\"y\":0.25}\n";
    std::vector<ScriptedInput> e;
    ASSERT_EQ(ParseRecording(text, e), "");
    // Stops the test on a wrong count, because the checks below index up to e[3].
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].type, ScriptedInputType::Session);
    // The largest 64-bit unsigned value. It fits neither a signed 64-bit integer nor, exactly, a
    // double, so a parser that went through either would lose it.
    EXPECT_EQ(e[0].seed, 18446744073709551615ull);
    EXPECT_EQ(e[0].width, 1080);
    EXPECT_EQ(e[0].height, 1920);
    EXPECT_EQ(e[0].scene, 2);
    EXPECT_EQ(e[1].type, ScriptedInputType::Frame);
    // Compared exactly, unlike the stick's values below: nine significant digits are enough to
    // restore any float, and a replay needs the very same step length.
    EXPECT_EQ(e[1].dt, 0.0166666675f) << "a float survives the round trip exactly";
    EXPECT_EQ(e[2].pointer, 3);
    EXPECT_EQ(e[3].type, ScriptedInputType::Stick);
    EXPECT_FLOAT_EQ(e[3].x, -1);
    EXPECT_FLOAT_EQ(e[3].y, 0.25f);
}

// Each case breaks one rule of an otherwise plausible line: a missing field, a field the type
// doesn't take, or a value outside its range. Pointer 10 is just past the limit of 9, and dt 0
// sits on the bound that is excluded.
TEST(RecordingLines, BadValuesNameTheLineAndTheFault) {
    struct Case {
        const char* line;
        // Only a part of the message, so an entry may stop before the wording that follows it.
        const char* error;
    } cases[] = {
        {R"({"t":0,"type":"frame"})", "a frame needs \"dt\""},
        {R"({"t":0,"type":"frame","dt":0})", "\"dt\" must be above 0"},
        {R"({"t":0,"type":"frame","dt":1.5})", "\"dt\" must be above 0 and at most 1 second, not 1.5"},
        {R"({"t":0,"type":"frame","dt":0.1,"x":1})", "unknown field \"x\" for a frame event"},
        {R"({"t":0,"type":"stick","x":1.5,"y":0})", "must lie from -1 to 1"},
        {R"({"t":0,"type":"stick","x":0})", "a stick needs \"x\" and \"y\""},
        {R"({"t":0,"type":"session"})", "a session needs \"seed\""},
        {R"({"t":0,"type":"session","seed":-4})", "a session needs \"seed\""},
        {R"({"t":0,"type":"session","seed":1,"width":0})", "\"width\" is out of range: 0"},
        {R"({"t":0,"type":"session","seed":1,"scene":-2})", "\"scene\" is out of range: -2"},
        {R"({"t":0,"type":"session","seed":1,"height":2.5})", "\"height\" is out of range: 2.5"},
        {R"({"t":0,"type":"down","x":1,"y":1,"pointer":10})", "\"pointer\" must be a whole number from 0 to 9, not 10"},
        {R"({"t":0,"type":"down","x":1,"y":1,"pointer":1.5})", "\"pointer\" must be a whole number"},
    };
    for (const Case& c : cases) {
        // Names the offending input when a check fails, since all cases share the same two
        // expectations.
        SCOPED_TRACE(c.line);
        std::vector<ScriptedInput> e;
        const std::string error = ParseRecording(std::string("\n") + c.line + "\n", e);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("rec:2: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace lf
