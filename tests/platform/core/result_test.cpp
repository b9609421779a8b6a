// The data-failure result: its message format, the context added on the way out, and the value
// variant passing a failure on.
#include <gtest/gtest.h>

#include "platform/core/result.h"

namespace lf {
namespace {

TEST(ResultMessage, JoinsTheNamedPartsAndLeavesOutTheEmptyOnes) {
    struct Case {
        DataError error;
        const char* message;
    };
    // The expected strings fix the order file, path, field, message; ": " stands only between
    // parts that are not empty, so a lone file name ends without one.
    const Case cases[] = {
        {{"level.json", "Player/Body", "radius", "must be positive"}, "level.json: Player/Body: radius: must be positive"},
        {{"level.json", "", "radius", "must be positive"}, "level.json: radius: must be positive"},
        {{"level.json", "Player", "", "unknown component \"X\""}, "level.json: Player: unknown component \"X\""},
        {{"", "", "", "cannot be read"}, "cannot be read"},
        {{"prefs.json", "", "", ""}, "prefs.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error.Message(), c.message);
}

// Zero fails along with the negatives. File and path stay empty here because only the callers know
// them.
Result<> CheckRadius(float radius) {
    if (radius <= 0) return Failure("", "", "radius", "must be positive");
    return {};
}

// The context calls run on success too, so they must leave a good result unchanged; for 0.0f they
// add the path, then the file, to the "radius" failure.
Result<> CheckBody(float radius) { return CheckRadius(radius).AtPath("Player/Body").InFile("level.json"); }

TEST(Result, SuccessHasNoMessageAndContextLeavesItAlone) {
    const Result<> r = CheckBody(1.0f);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(static_cast<bool>(r));
    EXPECT_EQ(r.Message(), "");
}

TEST(Result, ContextFillsOnlyThePartsTheInnerCodeLeftEmpty) {
    const Result<> r = CheckBody(0.0f);
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.Error().field, "radius");
    EXPECT_EQ(r.Message(), "level.json: Player/Body: radius: must be positive");
    // An outer caller cannot overwrite what the inner code named.
    const Result<> again = CheckBody(0.0f).InFile("other.json").InField("height");
    EXPECT_EQ(again.Message(), "level.json: Player/Body: radius: must be positive");
}

Result<int> ParseCount(int raw) {
    if (raw < 0) return Failure("", "", "count", "must not be negative");
    return raw;
}

Result<> UseCount(int raw, int& out) {
    auto count = ParseCount(raw);
    // Returning here keeps `out` untouched on failure and guards the dereference below. The
    // failure moves from a Result<int> into a Result<>, keeping its field and message and gaining
    // the file.
    if (!count) return std::move(count).InFile("build.json");
    out = *count;
    return {};
}

TEST(Result, AValueResultHandsBackItsValueOrPassesItsFailureOn) {
    int out = -1;
    EXPECT_TRUE(UseCount(3, out).Ok());
    EXPECT_EQ(out, 3);
    // `out` still holds 3 from the call before, so an unchanged 3 shows that the failing call
    // wrote nothing.
    const Result<> failed = UseCount(-2, out);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(failed.Message(), "build.json: count: must not be negative");
    EXPECT_EQ(ParseCount(5).Message(), "");
}

}  // namespace
}  // namespace lf
