/*
 * Round trips and failed reads of models whose members are bound to wire names by a field macro.
 * Writing goes from model to JSON tree or text in the listed order; reading starts from a model
 * that already holds values and overwrites those members the text supplies in a fitting type.
 * Members that do not fit stay as they were and are named in the report's problems, which the
 * tests compare word for word. Most checks compare models through their written text, since Record
 * has no equality operator.
 */
#include "engine/json/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace JsonModelTestModels {

enum class Level { One = 1, Two = 2, Eleven = 11 };

struct Skin {
    int id = 7;
    std::string name = "classic";
};
// Each pair is the C++ member, then the name it has in the text.
POMVEX_JSON_FIELDS(Skin, (id, "id"), (name, "name"))

// Members are declared in one order and listed in another: the listed order is the wire order.
struct Record {
    int maxLevel = 1;
    std::int64_t bestScore = 0;
    // A float, not a double: it must be written as 0.1 and not as the longer decimal the same
    // value has once widened to double.
    float volume = 0.1f;
    bool vibration = true;
    Level level = Level::One;
    std::string title = "héllo";
    // This optional and the next differ only in the SkipNull mark below, so one model shows both
    // ways of writing an empty one.
    std::optional<std::string> curSkinId;
    std::optional<std::string> note;
    // A non-empty default, so a read that appended or left the list half filled would show.
    std::vector<int> history{1, 2};
    std::map<std::string, int> counters;
    Skin skin;
    Engine::Json extra; // an untyped tree, kept as read
};
POMVEX_JSON_FIELDS(Record, (title, "title"), (maxLevel, "max_level"), (bestScore, "best_score"),
                   (volume, "volume"), (vibration, "vibration"), (level, "level"),
                   (curSkinId, "cur_skin_id"), (note, "note", SkipNull), (history, "history"),
                   (counters, "counters"), (skin, "skin"), (extra, "extra"))

} // namespace JsonModelTestModels

namespace Engine {
namespace {

using namespace JsonModelTestModels;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(JsonModelTest, WritesListedMembersInOrderUnderWireNames) {
    Record record;
    // The map sorts its keys, so b and a inserted in this order are written as a, then b.
    record.counters = {{"b", 2}, {"a", 1}};
    EXPECT_EQ(
        WriteJsonText(record),
        R"({"title":"héllo","max_level":1,"best_score":0,"volume":0.1,"vibration":true,"level":1,)"
        R"("cur_skin_id":null,"history":[1,2],"counters":{"a":1,"b":2},"skin":{"id":7,"name":"classic"},)"
        R"("extra":null})");
}

TEST(JsonModelTest, SkipNullLeavesOutOnlyNullValues) {
    Record record;
    EXPECT_FALSE(WriteJson(record).contains("note"));
    EXPECT_TRUE(WriteJson(record)["cur_skin_id"].is_null()); // not marked SkipNull: written as null
    // An empty string is a value, not a null, so SkipNull does not drop it.
    record.note = "";
    EXPECT_EQ(WriteJson(record)["note"], "");
}

TEST(JsonModelTest, RoundTripsEveryMemberKind) {
    Record written;
    written.maxLevel = 11;
    // Nine thousand million does not fit 32 bits, so a narrowing step on the way out or back would
    // change it.
    written.bestScore = 9'000'000'000;
    // 0.75 is exact in binary, so the round trip involves no rounding.
    written.volume = 0.75f;
    written.vibration = false;
    written.level = Level::Eleven;
    written.title = "";
    written.curSkinId = "s3";
    written.note = "n";
    // The reading model starts with 1 and 2 here; an empty array must clear them, not count as a
    // missing member.
    written.history = {};
    written.counters = {{"merge", 3}};
    written.skin = {2, "neon"};
    written.extra = Json::parse(R"({"z":1,"a":[true,null]})");

    Record read;
    JsonReadReport report = ReadJsonText(WriteJsonText(written), read);
    EXPECT_THAT(report.problems, IsEmpty());
    EXPECT_EQ(WriteJsonText(read), WriteJsonText(written));
    EXPECT_EQ(DumpJson(read.extra),
              R"({"z":1,"a":[true,null]})"); // untyped trees keep their member order
}

TEST(JsonModelTest, MissingAndUnknownMembersLeaveDefaults) {
    Record record;
    record.maxLevel = 5; // a caller's own default survives too
    JsonReadReport report = ReadJsonText(
        R"({"best_score":42,"unknown":{"deep":[1]},"skin":{"name":"neon"},"cur_skin_id":null})",
        record);
    EXPECT_THAT(report.problems, IsEmpty());
    EXPECT_EQ(record.bestScore, 42);
    EXPECT_EQ(record.maxLevel, 5);
    EXPECT_EQ(record.title, "héllo");
    EXPECT_EQ(record.skin.id, 7); // nested model: the member its text lacks keeps its default
    EXPECT_EQ(record.skin.name, "neon");
    EXPECT_EQ(record.curSkinId, std::nullopt);
}

// A problem is the member's path, a colon and the reason, with nested members joined by a dot, as
// in skin.id.
TEST(JsonModelTest, MemberOfWrongTypeKeepsDefaultAndIsReported) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // The range cases guard against silent conversion: 1.5 would be cut to 1, and 4294967296 is 2
    // to the 32nd, whose low 32 bits are 0. Likewise 1e39 lies above the largest float, about
    // 3.4e38. In the history case the first element is good and the second is not, and the list
    // must still keep its default as a whole.
    const Case cases[] = {
        {R"({"max_level":"3"})", "max_level: expected an integer, got string"},
        {R"({"max_level":1.5})",
         "max_level: expected an integer from -2147483648 to 2147483647, got 1.5"},
        {R"({"max_level":4294967296})",
         "max_level: expected an integer from -2147483648 to 2147483647, got 4294967296"},
        {R"({"max_level":null})", "max_level: expected an integer, got null"},
        {R"({"level":"Two"})", "level: expected an integer, got string"},
        {R"({"vibration":0})", "vibration: expected true or false, got number"},
        {R"({"volume":1e39})", "volume: number 1e+39 is too large for a float"},
        {R"({"title":5})", "title: type must be string, but is number"},
        {R"({"cur_skin_id":5})", "cur_skin_id: type must be string, but is number"},
        {R"({"history":[1,"2",3]})", "history: type must be number, but is string"},
        {R"({"history":{}})", "history: type must be array, but is object"},
        {R"({"skin":{"id":"x","name":"neon"}})", "skin.id: expected an integer, got string"},
        {R"({"skin":[]})", "skin: expected an object, got array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Record record;
        JsonReadReport report = ReadJsonText(c.json, record);
        EXPECT_THAT(report.problems, ElementsAre(c.problem));
        // In the skin.id case the name beside the bad id is still read as neon. Setting it back
        // lets one comparison with a fresh Record serve all cases.
        record.skin.name = "classic"; // the only member a case may legitimately change
        EXPECT_EQ(WriteJsonText(record), WriteJsonText(Record{}));
    }
}

TEST(JsonModelTest, IntegralFloatsAndEnumsReadAsIntegers) {
    Record record;
    // The report tests true when the read met no problem. 3.0 has no fraction, so it is taken as
    // 3, unlike the 1.5 refused above.
    EXPECT_TRUE(ReadJsonText(R"({"max_level":3.0,"level":2,"best_score":-9000000000})", record));
    EXPECT_EQ(record.maxLevel, 3);
    EXPECT_EQ(record.level, Level::Two);
    EXPECT_EQ(record.bestScore, -9'000'000'000);
}

TEST(JsonModelTest, DocumentThatIsNotAnObjectLeavesTheModel) {
    // These problems carry no member path, because the document itself is at fault. Text that does
    // not parse is reported the same way, with the parser's message.
    const std::pair<const char*, const char*> cases[] = {
        {"null", "expected an object, got null"},
        {"[1]", "expected an object, got array"},
        {"",
         "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
         "parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        Record record;
        // Differs from the default of 1, so a model that was reset rather than left alone would be
        // noticed.
        record.maxLevel = 9;
        EXPECT_THAT(ReadJsonText(text, record).problems, ElementsAre(problem));
        EXPECT_EQ(record.maxLevel, 9);
    }
}

TEST(JsonModelTest, PlainNlohmannConversionNeverThrowsOnWrongTypes) {
    const Json json = Json::parse(R"({"max_level":"x","best_score":3})");
    Record record;
    // This path returns no report: the bad member stays at its default and the good one beside it
    // is still read.
    EXPECT_NO_THROW(record = json.get<Record>());
    EXPECT_EQ(record.maxLevel, 1);
    EXPECT_EQ(record.bestScore, 3);
}

} // namespace
} // namespace Engine
