/*
 * Checks how a script of timed pointer and key events, one JSON object per line, becomes a list of
 * ScriptedInput, and which message a faulty script gives. The helpers Parse and Load turn the
 * Result into a message and an event list, so a test compares the message with "" for success and
 * then looks at the events. Parse takes text and a name to use in messages, while Load reads a
 * file and is named by its path. The exact wording, line numbers included, is part of what is
 * tested. The last test runs the example from the command line docs through the same parser.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/services/scratch_dir.h"

namespace lf {
namespace {

using Type = ScriptedInputType;

// The tables below read best as "message, or empty on success", with the events on success.
std::string Parse(std::string_view text, std::string_view name, std::vector<ScriptedInput>& events) {
    Result<std::vector<ScriptedInput>> parsed = ParseInputScript(text, name);
    // The list is replaced on failure too, so events left from an earlier parse cannot be taken
    // for the result of this one.
    events = parsed ? std::move(parsed).Value() : std::vector<ScriptedInput>{};
    return parsed.Message();
}
std::string Load(const std::string& path, std::vector<ScriptedInput>& events) {
    Result<std::vector<ScriptedInput>> loaded = LoadInputScript(path);
    events = loaded ? std::move(loaded).Value() : std::vector<ScriptedInput>{};
    return loaded.Message();
}

TEST(InputScript, ReadsEveryKindOfEvent) {
    const std::string text =
        "{\"t\":0.5,\"type\":\"down\",\"x\":270,\"y\":800}\n"
        "\n"
        "   \n"
        "{\"t\":0.5,\"type\":\"move\",\"target\":\"Canvas/Joystick\",\"dx\":40.5,\"dy\":-10}\r\n"
        "{\"t\":1,\"type\":\"up\",\"target\":\"Canvas/Joystick\"}\n"
        "{\"type\":\"click\",\"t\":2.25,\"target\":\"Canvas/Panel/Claim\",\"dy\":3}\n"
        "{\"t\":3,\"type\":\"key\",\"key\":\"space\",\"down\":true}\n"
        "{\"t\":3.5,\"type\":\"key\",\"key\":\"space\",\"down\":false}";  // no final newline
    std::vector<ScriptedInput> events;
    ASSERT_EQ(Parse(text, "in.ndjson", events), "");
    ASSERT_EQ(events.size(), 7u);

    EXPECT_EQ(events[0].type, Type::Down);
    EXPECT_EQ(events[0].t, 0.5);
    EXPECT_EQ(events[0].x, 270.0f);
    EXPECT_EQ(events[0].y, 800.0f);
    // An event placed by x and y leaves target empty, which is how the two forms of placing can be
    // told apart.
    EXPECT_EQ(events[0].target, "");
    EXPECT_EQ(events[0].line, 1);

    EXPECT_EQ(events[1].type, Type::Move);
    EXPECT_EQ(events[1].target, "Canvas/Joystick");
    EXPECT_EQ(events[1].dx, 40.5f);
    EXPECT_EQ(events[1].dy, -10.0f);
    EXPECT_EQ(events[1].line, 4);

    EXPECT_EQ(events[2].type, Type::Up);
    // The offsets from a target are optional and count as zero when left out.
    EXPECT_EQ(events[2].dx, 0.0f);
    EXPECT_EQ(events[2].dy, 0.0f);

    // A click is a down and an up at the same time and place.
    for (int i : {3, 4}) {
        EXPECT_EQ(events[i].type, i == 3 ? Type::Down : Type::Up);
        EXPECT_EQ(events[i].t, 2.25);
        EXPECT_EQ(events[i].target, "Canvas/Panel/Claim");
        EXPECT_EQ(events[i].dy, 3.0f);
        // Both halves of the click carry the number of the one line they came from.
        EXPECT_EQ(events[i].line, 6);
    }

    EXPECT_EQ(events[5].type, Type::Key);
    EXPECT_EQ(events[5].key, "space");
    EXPECT_TRUE(events[5].down);
    EXPECT_FALSE(events[6].down);
    EXPECT_EQ(events[6].t, 3.5);
}

TEST(InputScript, EmptyFileHasNoEvents) {
    // Starts with three entries, so the test shows that a successful parse without events also
    // leaves the list empty.
    std::vector<ScriptedInput> events(3);
    EXPECT_EQ(Parse("", "in.ndjson", events), "");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Parse("\n\n  \n", "in.ndjson", events), "");
    EXPECT_TRUE(events.empty());
}

TEST(InputScript, BadLinesNameFileLineAndFault) {
    // A valid first line at time 1. Put before a bad line, it moves the expected number to 2, or
    // to 3 with a blank line between, and gives a later time something to go backwards from.
    const std::string ok = "{\"t\":1,\"type\":\"down\",\"x\":1,\"y\":2}\n";
    struct Case {
        std::string text;
        const char* error;
    };
    // The nesting limit counts the line's own object: five lists inside it make six levels, above
    // 4, while [[1,2]] makes three and so gets as far as the check that "t" is a number. 1e999
    // does not fit a double and fails as JSON; 1e300 does fit one but not a float pixel, so the
    // complaint is about the field. Long values are cut short in the message. Names are matched by
    // exact case, as "Down" and "dX" show.
    const Case cases[] = {
        {ok + "{\"t\":2,\"type\":\"up\",\"x\":1,\"y\":2\n", "in.ndjson:2: bad JSON: "},
        {"not json\n", "in.ndjson:1: bad JSON: "},
        {"{\"t\":1}{\"t\":2}\n", "in.ndjson:1: bad JSON: "},
        {ok + "\n[1,2]\n", "in.ndjson:3: expected a JSON object, not array"},
        {"{\"type\":\"down\",\"x\":1,\"y\":2}\n", "in.ndjson:1: missing \"t\" (the time in seconds)"},
        {"{\"t\":\"1\",\"type\":\"down\",\"x\":1,\"y\":2}\n", "in.ndjson:1: \"t\" must be a number, not \"1\""},
        {"{\"t\":-1,\"type\":\"down\",\"x\":1,\"y\":2}\n", "in.ndjson:1: \"t\" is negative (-1)"},
        {ok + "{\"t\":0.5,\"type\":\"up\",\"x\":1,\"y\":2}\n",
         "in.ndjson:2: \"t\" goes backwards: 0.5 is earlier than the previous event's 1.0"},
        {"{\"t\":1}\n", "in.ndjson:1: missing \"type\" (down, move, up, click or key)"},
        {"{\"t\":1,\"type\":\"tap\",\"x\":1,\"y\":2}\n",
         "in.ndjson:1: unknown type \"tap\" (expected down, move, up, click or key)"},
        {"{\"t\":1,\"type\":\"Down\",\"x\":1,\"y\":2}\n",
         "in.ndjson:1: unknown type \"Down\" (expected down, move, up, click or key)"},
        {"{\"t\":1,\"type\":3,\"x\":1,\"y\":2}\n", "in.ndjson:1: unknown type 3 (expected down, move, up, click or key)"},
        {"{\"t\":1,\"type\":\"down\"}\n", "in.ndjson:1: needs \"x\" and \"y\" or a \"target\""},
        {"{\"t\":1,\"type\":\"click\"}\n", "in.ndjson:1: needs \"x\" and \"y\" or a \"target\""},
        {"{\"t\":1,\"type\":\"move\",\"x\":1}\n", "in.ndjson:1: has \"x\" but no \"y\""},
        {"{\"t\":1,\"type\":\"move\",\"y\":1}\n", "in.ndjson:1: has \"y\" but no \"x\""},
        {"{\"t\":1,\"type\":\"down\",\"x\":1,\"y\":2,\"target\":\"Canvas/Joystick\"}\n",
         "in.ndjson:1: give either \"x\" and \"y\" or \"target\", not both"},
        {"{\"t\":1,\"type\":\"down\",\"x\":\"1\",\"y\":2}\n", "in.ndjson:1: \"x\" must be a number, not \"1\""},
        {"{\"t\":1,\"type\":\"down\",\"target\":\"\"}\n", "in.ndjson:1: \"target\" must be a non-empty string, not \"\""},
        {"{\"t\":1,\"type\":\"down\",\"target\":7}\n", "in.ndjson:1: \"target\" must be a non-empty string, not 7"},
        {"{\"t\":1,\"type\":\"down\",\"target\":\"A\",\"dx\":null}\n", "in.ndjson:1: \"dx\" must be a number, not null"},
        {"{\"t\":1,\"type\":\"down\",\"x\":1,\"y\":2,\"dx\":3}\n",
         "in.ndjson:1: \"dx\" and \"dy\" offset a \"target\"; with \"x\" and \"y\" leave them out"},
        {"{\"t\":1,\"type\":\"down\",\"target\":\"A\",\"dX\":3}\n", "in.ndjson:1: unknown field \"dX\" for a down event"},
        {"{\"t\":1,\"type\":\"down\",\"target\":\"A\",\"key\":\"space\"}\n",
         "in.ndjson:1: unknown field \"key\" for a down event"},
        {"{\"t\":1,\"type\":\"key\",\"down\":true}\n", "in.ndjson:1: missing \"key\" (the key's name, e.g. \"space\")"},
        {"{\"t\":1,\"type\":\"key\",\"key\":\"space\"}\n",
         "in.ndjson:1: missing \"down\" (true when pressed, false when released)"},
        {"{\"t\":1,\"type\":\"key\",\"key\":\"space\",\"down\":1}\n", "in.ndjson:1: \"down\" must be true or false, not 1"},
        {"{\"t\":1,\"type\":\"key\",\"key\":\"\",\"down\":true}\n",
         "in.ndjson:1: \"key\" must be a non-empty string, not \"\""},
        {"{\"t\":1,\"type\":\"key\",\"key\":\"a\",\"down\":true,\"x\":1}\n", "in.ndjson:1: unknown field \"x\" for a key event"},
        // Hostile lines: numbers no double holds, nesting, pixels no float holds, huge values.
        {ok + "{\"t\":1e999,\"type\":\"up\",\"x\":1,\"y\":2}\n", "in.ndjson:2: bad JSON: number too large: 1e999"},
        {"{\"t\":" + std::string(5, '[') + std::string(5, ']') + "}\n",
         "in.ndjson:1: bad JSON: nested deeper than 4 levels of lists and objects"},
        {"{\"t\":" + std::string(100000, '[') + std::string(100000, ']') + "}\n",
         "in.ndjson:1: bad JSON: nested deeper than 4 levels of lists and objects"},
        {"{\"t\":[[1,2]],\"type\":\"up\",\"x\":1,\"y\":2}\n", "in.ndjson:1: \"t\" must be a number, not a list"},
        {"{\"t\":1,\"type\":\"up\",\"x\":1e300,\"y\":2}\n", "in.ndjson:1: \"x\" is too large (1e+300)"},
        {"{\"t\":1,\"type\":\"" + std::string(100000, 'z') + "\"}\n",
         "in.ndjson:1: unknown type \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz... (expected down, move, up, click or key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptedInput> events;
        const std::string error = Parse(c.text, "in.ndjson", events);
        // An expected text that ends in ": " is only the start of the message, and rfind from
        // position 0 tests just that. The other rows must match in full, including the bad JSON
        // faults with a fixed wording, such as the nesting limit.
        if (std::string_view(c.error).ends_with(": "))
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;  // the JSON library words the rest
        else
            EXPECT_EQ(error, c.error);
    }
}

// Time may stand still but not run backwards. Three lines at time 1 give four events, with the two
// halves of the click staying next to each other at the end.
TEST(InputScript, EqualTimesKeepFileOrder) {
    std::vector<ScriptedInput> events;
    ASSERT_EQ(Parse("{\"t\":1,\"type\":\"down\",\"x\":0,\"y\":0}\n"
                               "{\"t\":1,\"type\":\"up\",\"x\":0,\"y\":0}\n"
                               "{\"t\":1,\"type\":\"click\",\"x\":5,\"y\":5}\n",
                               "in", events),
              "");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, Type::Down);
    EXPECT_EQ(events[1].type, Type::Up);
    // Tells the click's down at 5,5 from the first one at 0,0, so a swapped order would show.
    EXPECT_EQ(events[2].x, 5.0f);
    EXPECT_EQ(events[3].type, Type::Up);
}

TEST(InputScript, LoadNamesAFileThatCannotBeRead) {
    lf::testing::ScratchDir dir;
    std::vector<ScriptedInput> events;
    // A path inside a fresh scratch folder, so nothing can exist there.
    const std::string missing = (dir / "missing.ndjson").string();
    EXPECT_EQ(Load(missing, events), missing + ": cannot open: No such file or directory");
    // A folder gets its own message, since on some platforms it can be opened like a file and
    // would only fail on reading.
    EXPECT_EQ(Load(dir.path().string(), events), dir.path().string() + ": cannot open: it is a folder");

    const std::string file = (dir / "in.ndjson").string();
    lf::testing::WriteFile(file, "{\"t\":0,\"type\":\"click\",\"target\":\"Canvas/Play\"}\n{\"t\":1,\"type\":\"nope\"}\n");
    const std::string error = Load(file, events);
    EXPECT_EQ(error, file + ":2: unknown type \"nope\" (expected down, move, up, click or key)");
}

// The example input file of docs/cli.md is a valid file.
TEST(InputScript, DocumentedExampleParses) {
    std::ifstream doc(LASHFALL_TEST_DATA "/../../docs/cli.md");
    ASSERT_TRUE(doc) << "docs/cli.md not found";
    std::ostringstream block;
    bool inside = false;
    // Copies what stands between the first ```ndjson fence and its closing fence; the break leaves
    // later blocks out. getline drops the newline, so it is put back to keep one event per line.
    for (std::string line; std::getline(doc, line);) {
        if (line == "```ndjson") inside = true;
        else if (inside && line == "```") break;
        else if (inside) block << line << "\n";
    }
    // An empty block would parse without an error, so a missing example has to be caught here.
    ASSERT_FALSE(block.str().empty());
    std::vector<ScriptedInput> events;
    EXPECT_EQ(Parse(block.str(), "docs/cli.md", events), "");
    // Counts events, not lines: a click in the example adds two.
    EXPECT_EQ(events.size(), 9u);
}

}  // namespace
}  // namespace lf
