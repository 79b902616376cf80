/*
 * Pins down how a JSON-like value is made, read, compared, written and parsed. Each value has a
 * kind that counts in equality; reading a missing key gives null, while a forbidden write throws
 * WireException and leaves the value as it was. Text enters through json::parse or the lower-level
 * WireCore::parseNative, and native trees through json::fromNative. These ways in, and set, all
 * hold to WireCore::kMaxDepth. Error tests catch the exception and look into its message, so that
 * a refusal for another reason does not pass.
 */
#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using WireCore::json;
using WireCore::Kind;

namespace {

// Kind, narrow text and wide text of each way of making a value.
struct TextCase {
    const char* label;
    // Built by the constructor under test, so each row covers one overload or one kind.
    json value;
    Kind kind;
    std::string narrow;
    std::u16string wide;
};

TEST(WireJson, KindAndTextOfEachConstruction) {
    // A null char pointer gives the null kind, while an empty literal gives an empty string; both
    // have empty text. The shift by 40 gives 1099511627776, which a 32-bit integer could not hold.
    // The character beyond the BMP takes two UTF-16 units and four UTF-8 bytes.
    const TextCase cases[] = {
        {"nothing", json(), Kind::null, "", u""},
        {"null char pointer", json(static_cast<const char*>(nullptr)), Kind::null, "", u""},
        {"narrow", json("run"), Kind::string, "run", u"run"},
        {"narrow std::string", json(std::string("a b")), Kind::string, "a b", u"a b"},
        {"narrow UTF-8", json("\xC3\xA9t\xC3\xA9"), Kind::string, "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"wide", json(u"C:\\Program Files"), Kind::string, "C:\\Program Files", u"C:\\Program Files"},
        {"wide beyond the BMP", json(u"\U0001F600"), Kind::string, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"true", json(true), Kind::boolean, "true", u"true"},
        {"false", json(false), Kind::boolean, "false", u"false"},
        {"integer", json(42), Kind::integer, "42", u"42"},
        {"negative integer", json(-7), Kind::integer, "-7", u"-7"},
        {"64-bit integer", json(std::int64_t{1} << 40), Kind::integer, "1099511627776", u"1099511627776"},
        {"object kind", json(Kind::object), Kind::object, "{}", u"{}"},
        {"empty string", json(""), Kind::string, "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Text alone can't tell json() from json(""), so the kind is compared as well.
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.toString(), c.narrow);
        EXPECT_EQ(c.value.toWString(), c.wide);
    }
}

TEST(WireJson, MissingKeysReadAsNull) {
    json object(Kind::object);
    object.set("sessionId", json("S1"));
    EXPECT_TRUE(object.has("sessionId"));
    EXPECT_EQ(object["sessionId"], json("S1"));

    EXPECT_FALSE(object.has("other"));
    EXPECT_TRUE(object["other"].isNull());
    EXPECT_EQ(object["other"].toString(), "");
    // Reading does not add the key.
    EXPECT_FALSE(object.has("other"));

    // Any key of a value that is not an object.
    EXPECT_TRUE(json("text")["sessionId"].isNull());
    EXPECT_TRUE(json()["sessionId"].isNull());
    EXPECT_FALSE(json(5).has("sessionId"));
}

TEST(WireJson, SettingAMemberOfNullMakesAnObjectOfOtherKindsThrows) {
    json value;
    // A null value turns into an object when its first member is set, so no Kind::object is needed
    // beforehand.
    value.set("a", json(1));
    EXPECT_EQ(value.kind(), Kind::object);
    EXPECT_EQ(value.stringify(), R"({"a":1})");

    json text("x");
    EXPECT_THROW(text.set("a", json(1)), WireException);
    // The refused set must not have changed the string or its kind.
    EXPECT_EQ(text, json("x"));
}

TEST(WireJson, IteratesMembersInKeyOrderAndNothingOfOtherKinds) {
    json object(Kind::object);
    // Members go in as b, a, c and must come out as a, b, c.
    object.set("b", json(2));
    object.set("a", json("one"));
    object.set("c", json(Kind::object));
    std::vector<std::pair<std::string, json>> seen;
    for (const auto& [key, value] : object) {
        seen.emplace_back(key, value);
    }
    const std::vector<std::pair<std::string, json>> expected = {
        {"a", json("one")}, {"b", json(2)}, {"c", json(Kind::object)}};
    EXPECT_EQ(seen, expected);

    for (const json& other : {json(), json("abc"), json(3), json(true)}) {
        // Equal iterators mean that a range-for over a null, string, integer or boolean runs zero
        // times, so callers need no check of the kind first.
        EXPECT_EQ(other.begin(), other.end());
    }
}

TEST(WireJson, CopyMoveAssignmentAndEquality) {
    json original(Kind::object);
    original.set("k", json("v"));
    json copy = original;
    EXPECT_EQ(copy, original);
    // A copy shares nothing with its source: "w" goes into the copy and the original still reads
    // "v".
    copy.set("k", json("w"));
    EXPECT_NE(copy, original);
    EXPECT_EQ(original["k"], json("v"));

    // From here on `copy` is not read again; its content now belongs to `moved`.
    json moved = std::move(copy);
    EXPECT_EQ(moved["k"], json("w"));
    json assigned;
    assigned = moved;
    EXPECT_EQ(assigned, moved);

    // Kinds are part of the value.
    EXPECT_NE(json("5"), json(5));
    EXPECT_NE(json("true"), json(true));
    EXPECT_NE(json(""), json());
}

TEST(WireJson, StringifyIsOneLine) {
    json inner(Kind::object);
    inner.set("x", json(true));
    json object(Kind::object);
    object.set("Status", json(5));
    object.set("name", json("a \"quoted\"\nline"));
    object.set("inner", inner);
    const std::string text = object.stringify(false, 0, 0);
    // Keys sort by byte, so the capital in "Status" puts it before "inner" and "name". In the raw
    // literal \n is a backslash and an n, the escaped form of the line feed.
    EXPECT_EQ(text, R"({"Status":5,"inner":{"x":true},"name":"a \"quoted\"\nline"})");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(json(Kind::object).stringify(), "{}");
    // Null is written out as the word null here, although its toString is empty.
    EXPECT_EQ(json().stringify(), "null");

    EXPECT_EQ(inner.stringify(true, 2, 0), "{\n  \"x\": true\n}");
    // The second number is the indent per level and the third the indent already in force. Members
    // get 4 + 2 = 6 spaces and the closing brace 4, while the opening brace gets none, so the text
    // can follow a key on an indented line.
    EXPECT_EQ(inner.stringify(true, 2, 4), "{\n      \"x\": true\n    }");
}

TEST(WireJson, ParseTakesBusKindsOnly) {
    const json parsed = json::parse(R"({"a": 1, "b": "t", "c": null, "d": false, "e": {"f": 18446744073709551}})");
    EXPECT_EQ(parsed["a"], json(1));
    EXPECT_EQ(parsed["a"].kind(), Kind::integer);
    // The number is above 2 to the power 53, so a detour through a double could change its digits.
    EXPECT_EQ(parsed["e"]["f"].toString(), "18446744073709551");

    // Refused are an array at the top or inside an object, a fraction, an integer above the signed
    // 64-bit maximum, an object cut short and empty text.
    for (const char* bad : {"[1, 2]", "1.5", R"({"a": [1]})", "18446744073709551615", "{", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(json::parse(bad), WireException);
    }
}

// `depth` objects (or arrays), one inside the other.
std::string nestedText(std::size_t depth, char open = '{') {
    // A depth of 3 gives {"a":{"a":{}}}: two openers, the innermost pair, then two closers. Depth
    // must be at least 1, since depth - 1 would wrap around to a huge count at 0.
    const std::string opener = open == '{' ? "{\"a\":" : "[";
    std::string text;
    for (std::size_t i = 1; i < depth; ++i) {
        text += opener;
    }
    text += open == '{' ? "{}" : "[]";
    text += std::string(depth - 1, open == '{' ? '}' : ']');
    return text;
}

TEST(WireJson, NestingBeyondTheLimitIsRefusedWhileReading) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // The limit itself is still accepted and one level more is not.
    const Case cases[] = {
        {nestedText(WireCore::kMaxDepth), true},
        {nestedText(WireCore::kMaxDepth + 1), false},
        // Far too deep for any recursive walk over the text.
        {nestedText(50000), false},
        {nestedText(50000, '['), false},
        {"{\"a\":" + nestedText(50000, '[') + "}", false},
        // Unbalanced: refused at the depth limit, long before the end.
        {std::string(1000000, '['), false},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters go into the trace, because some texts are up to a million
        // characters long.
        SCOPED_TRACE(c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " bytes)");
        if (c.accepted) {
            EXPECT_EQ(json::parse(c.text).kind(), Kind::object);
            // nestedText writes no blanks, so dump must give back exactly the same text.
            EXPECT_EQ(WireCore::parseNative(c.text).dump(), c.text);
            continue;
        }
        for (const auto& read : std::vector<std::function<void()>>{[&] { json::parse(c.text); },
                                                                   [&] { WireCore::parseNative(c.text); }}) {
            try {
                read();
                ADD_FAILURE() << "accepted";
            } catch (const WireException& e) {
                // The bracket texts would also be refused for being arrays, so the message has to
                // show that depth was the reason.
                EXPECT_NE(std::string(e.what()).find("deeper than"), std::string::npos) << e.what();
            }
        }
    }
    // A caller may ask for a lower limit.
    EXPECT_NO_THROW(WireCore::parseNative("[[1]]", 2));
    // Only containers count as levels: [[1]] has two and passes a limit of 2, [[[1]]] has three
    // and does not.
    EXPECT_THROW(WireCore::parseNative("[[[1]]]", 2), WireException);
}

TEST(WireJson, NestingBeyondTheLimitIsRefusedWhereAValueIsMade) {
    // fromNative of a value built some other way.
    for (const std::size_t depth : {WireCore::kMaxDepth + 1, std::size_t{50000}}) {
        SCOPED_TRACE(depth);
        nlohmann::json native = nlohmann::json::object();
        // Points at the deepest object so far, so the tree grows in a plain loop. The count starts
        // at 1 because `native` is already the first level.
        nlohmann::json* innermost = &native;
        for (std::size_t i = 1; i < depth; ++i) {
            innermost = &(*innermost)["a"];
            *innermost = nlohmann::json::object();
        }
        EXPECT_THROW(json::fromNative(native), WireException);
    }

    // set: one object more than the limit allows is refused, and the value
    // set into stays as it was.
    json deepest(Kind::object);
    // `deepest` starts with one level and each pass wraps it in another, so it ends at exactly
    // kMaxDepth levels.
    for (std::size_t depth = 1; depth < WireCore::kMaxDepth; ++depth) {
        json outer(Kind::object);
        outer.set("a", deepest);
        deepest = outer;
    }
    EXPECT_EQ(deepest.stringify(), nestedText(WireCore::kMaxDepth));
    json holder(Kind::object);
    EXPECT_THROW(holder.set("a", deepest), WireException);
    EXPECT_EQ(holder, json(Kind::object));
    json fromNull;
    // A null value would become an object around `deepest`, which is again one level too many.
    EXPECT_THROW(fromNull.set("a", deepest), WireException);
}

// Messages name the offending kind and never repeat the value, which may be
// huge.
TEST(WireJson, ErrorsNameTheKindNotTheValue) {
    const std::string secret(100000, 's');
    struct Case {
        std::string text;
        const char* named;
    };
    // In the last row the long text is the key, so keys must stay out of the message too.
    const Case cases[] = {
        {"[\"" + secret + "\"]", "an array"},
        {"{\"a\": [\"" + secret + "\"]}", "an array"},
        {"{\"" + secret + "\": 1.5}", "a fraction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            json::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const WireException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            // Three in a row are looked for because ordinary words of a message may hold one or
            // two.
            EXPECT_EQ(message.find("sss"), std::string::npos);
        }
    }
    json text(secret);
    try {
        text.set("key", json(1));
        ADD_FAILURE() << "a member was set on a string";
    } catch (const WireException& e) {
        EXPECT_NE(std::string(e.what()).find("a string"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("sss"), std::string::npos);
    }
}

TEST(WireJson, MalformedUtf16BecomesReplacementCharacters) {
    // 0xD800 opens a surrogate pair, but the b after it can't close one. The final 0 ends the
    // string.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    // The literal is split because "\xBDb" would be read as one longer hex escape.
    EXPECT_EQ(json(lone).toString(), "a\xEF\xBF\xBD" "b");
    // And malformed UTF-8 survives stringify.
    EXPECT_EQ(json("\xFF").toWString(), u"\uFFFD");
    // The byte 0xFF occurs in no valid UTF-8; it is written as U+FFFD instead of making stringify
    // throw.
    EXPECT_EQ(json("\xFF").stringify(), "\"\xEF\xBF\xBD\"");
}

} // namespace
