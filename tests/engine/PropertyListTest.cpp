/*
 * Checks the property list reader and writer in three ways: values are written to XML and read
 * back, hand-written or damaged XML is read and the result and log lines are compared, and one
 * array is sent through two reading paths that must agree. Most tests work on bytes in memory; the
 * last group goes through real files in a temporary directory. The log hook and FileUtils are
 * shared by the whole process, so a capture object and a fixture set them up and restore them
 * around each use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"

namespace eng {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Value
// and not in the unnamed one below. A failed comparison then prints the value as XML.
[[maybe_unused]] static void PrintTo(const Value& v, std::ostream* os) {
    *os << PropertyList::writeToString(v);
}

namespace {

namespace fs = std::filesystem;

// Collects log lines (and keeps them off stderr) for the life of the object.
struct LogCapture {
    std::vector<std::string> lines;
    // The hook holds a pointer to this object, so it must stay where it was built and not be
    // copied or moved while it captures.
    LogCapture() {
        setLogToStderr(false);
        setLogHook([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Clears the hook and does not bring back an earlier one, so captures must not be nested: the
    // inner one would end the outer one's capture.
    ~LogCapture() {
        setLogHook(nullptr);
        setLogToStderr(true);
    }
    bool anyMentions(std::string_view text) const {
        for (const std::string& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

Value roundTrip(const Value& v) {
    return PropertyList::readFromBytes(PropertyList::writeToString(v));
}

// Each entry is also used as a map key, so the entries must stay distinct or the size check on the
// map fails. The blank ones catch a parser that drops whitespace-only text, the carriage returns
// catch XML's line-end normalisation, which turns a raw carriage return into a line feed, and the
// ones with markup catch escaping that is missing or done twice.
const std::vector<std::string> kTrickyStrings = {
    "",
    " ",
    "   ",
    "\t",
    "\n",
    "\n\n  \n",
    "  leading",
    "trailing  ",
    " both ",
    "<",
    ">",
    "&",
    "&amp; is not decoded twice",
    "a < b && c > d",
    "]]> ends no section",
    "\"double\" and 'single' quotes",
    "日本語のテキスト、「かぎ括弧」…！",
    "<Speaker|Zefina>あいうえお<Effect|WhiteFlash>かきくけこ",
    "first line\nsecond line",
    "windows\r\nline end",
    "lone\rreturn",
    "tab\tinside",
    "\x01\x1f control",
    "<![CDATA[not a section]]>",
};

TEST(PropertyList, StringsRoundTripExactlyAsValuesAndAsKeys) {
    ValueVector list;
    ValueMap byKey;
    for (size_t i = 0; i < kTrickyStrings.size(); ++i) {
        list.emplace_back(kTrickyStrings[i]);
        // The value is the index of its key, so a swapped pair shows up even if all the keys
        // survive.
        byKey.set(kTrickyStrings[i], Value(static_cast<int>(i)));
    }
    std::string listXml = PropertyList::writeToString(list);
    ValueVector listBack = PropertyList::readValueVectorFromBytes(listXml);
    // A fatal check, because the loop below indexes listBack by the size of the source table.
    ASSERT_EQ(listBack.size(), kTrickyStrings.size()) << listXml;
    for (size_t i = 0; i < kTrickyStrings.size(); ++i) {
        // An empty string has to come back as a string and not as null, which the text comparison
        // alone might not tell apart.
        EXPECT_EQ(listBack[i].getType(), Value::Type::String) << i;
        EXPECT_EQ(listBack[i].asString(), kTrickyStrings[i]) << "string " << i;
    }

    std::string mapXml = PropertyList::writeToString(byKey);
    ValueMap mapBack = PropertyList::readValueMapFromBytes(mapXml);
    ASSERT_EQ(mapBack.size(), kTrickyStrings.size()) << mapXml;
    // Counts along with the iteration, so this checks that the map keeps the order of insertion as
    // well as its keys and values.
    size_t i = 0;
    for (const auto& [key, value] : mapBack) {
        EXPECT_EQ(key, kTrickyStrings[i]) << "key " << i;
        EXPECT_EQ(value.asInt(), static_cast<int>(i));
        ++i;
    }
}

TEST(PropertyList, NumbersAndBoolsKeepTypeAndValue) {
    // Covers the edges of both number types: the two ends of int64, the smallest and the largest
    // finite double, and fractions such as 0.1 that come back unequal if the writer prints too few
    // digits.
    const Value cases[] = {
        Value(0),
        Value(-1),
        Value(std::numeric_limits<int64_t>::max()),
        Value(std::numeric_limits<int64_t>::min()),
        Value(0.1),
        Value(1.0 / 3.0),
        Value(1.0),  // text "1" must still come back as a real
        Value(-2.5e-300),
        Value(5e-324),
        Value(1.7976931348623157e308),
        Value(std::numeric_limits<double>::infinity()),
        Value(true),
        Value(false),
    };
    for (const Value& v : cases) {
        SCOPED_TRACE(PropertyList::writeToString(v));
        Value back = roundTrip(v);
        // Checked apart from the value, so an integer that comes back as an equal real still
        // fails.
        EXPECT_EQ(back.getType(), v.getType());
        EXPECT_EQ(back, v);
    }
    // These two stay out of the table because equality cannot judge them: -0.0 equals 0.0, so a
    // lost sign would pass, and NaN is unequal even to itself, so a correct result would fail.
    Value negativeZero = roundTrip(Value(-0.0));
    EXPECT_TRUE(std::signbit(negativeZero.asDouble()));
    EXPECT_TRUE(std::isnan(roundTrip(Value(std::nan(""))).asDouble()));
}

TEST(PropertyList, NestedContainersRoundTripInOrder) {
    ValueMap topic{{"isRead", Value(false)},
                   {"isAvailable", Value(true)},
                   {"trigger", Value("")},
                   {"scp", Value(ValueVector{Value("<Speaker|Zefina>こんにちは"), Value("line 2")})}};
    // Neither the first key nor topicB before topicA fits alphabetical order, so a map that sorts
    // its keys fails below.
    ValueMap root{{"zz_last_alphabetically", Value(1)},
                  {"topicB", Value(topic)},
                  {"topicA", Value(topic)},
                  {"emptyList", Value(ValueVector{})},
                  {"emptyDict", Value(ValueMap{})},
                  {"deep", Value(ValueVector{Value(ValueVector{Value(ValueMap{{"x", Value(2.5)}})})})}};
    ValueMap back = PropertyList::readValueMapFromBytes(PropertyList::writeToString(root));
    EXPECT_EQ(back, root);
    // The keys are collected and compared as a list, so order is checked whatever equality between
    // maps takes into account.
    std::vector<std::string> keys;
    for (const auto& [key, value] : back) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zz_last_alphabetically", "topicB", "topicA", "emptyList",
                                              "emptyDict", "deep"}));
    std::vector<std::string> topicKeys;
    for (const auto& [key, value] : back.at("topicA").asValueMap()) topicKeys.push_back(key);
    EXPECT_EQ(topicKeys, (std::vector<std::string>{"isRead", "isAvailable", "trigger", "scp"}));
}

TEST(PropertyList, ReadsFilesAsOtherToolsWriteThem) {
    // The text begins right after the opening parenthesis, since an XML declaration is only
    // allowed at the very start of a document.
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//DTD PLIST 1.0//EN" "PropertyList-1.0.dtd">
<!-- written by a sheet packer -->
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>Zefina_basic.png</key>
        <dict>
            <key>frame</key>
            <string>{{2, 4},{300,400}}</string>
            <key>rotated</key>
            <false/>
        </dict>
    </dict>
    <key>cdata</key>
    <string><![CDATA[<raw & text>]]> and more</string>
    <key>empty</key>
    <string/>
    <key>date</key>
    <date>2016-04-01T12:00:00Z</date>
    <key>data</key>
    <data>
        SGVs
        bG8=
    </data>
    <key>count</key>
    <integer> 12 </integer>
    <key>scale</key>
    <real>0.5</real>
    <key>entity</key>
    <string>&lt;&#x3042;&#12356;&gt;</string>
</dict>
</plist>
)";
    LogCapture logs;
    ValueMap m = PropertyList::readValueMapFromBytes(xml, "sheet");
    // The streamed message is evaluated only when the check fails, so front is not called on an
    // empty list.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    // A reference into m, so m has to stay alive and unchanged while frame is used.
    const ValueMap& frame = m.at("frames").asValueMap().at("Zefina_basic.png").asValueMap();
    EXPECT_EQ(PropertyList::rectFromString(frame.at("frame").asString()), Rect(2, 4, 300, 400));
    EXPECT_EQ(frame.at("rotated"), Value(false));
    // The CDATA section and the plain text after it are joined into one string, and the markup
    // inside the section stays literal.
    EXPECT_EQ(m.at("cdata").asString(), "<raw & text> and more");
    EXPECT_EQ(m.at("empty"), Value(""));
    EXPECT_EQ(m.at("date"), Value("2016-04-01T12:00:00Z"));
    // Data stays in its encoded text form; only the line breaks and indentation between the pieces
    // are taken out.
    EXPECT_EQ(m.at("data"), Value("SGVsbG8="));
    // The spaces around the digits in the file are skipped.
    EXPECT_EQ(m.at("count"), Value(12));
    EXPECT_EQ(m.at("scale"), Value(0.5));
    // The same kind of character is given once in hexadecimal and once in decimal: 3042 hex and
    // 12356, which is 3044 hex, are neighbouring letters.
    EXPECT_EQ(m.at("entity").asString(), "<あい>");
}

TEST(PropertyList, DuplicateKeyKeepsFirstPlaceAndLastValue) {
    ValueMap m = PropertyList::readValueMapFromBytes(
        "<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
        "<key>a</key><integer>3</integer></dict></plist>");
    ASSERT_EQ(m.size(), 2u);
    // The third pair overwrites the value of the first entry without moving it, so a still comes
    // before b and two entries remain.
    EXPECT_EQ(m.begin()->key(), "a");
    EXPECT_EQ(m.at("a").asInt(), 3);
}

TEST(PropertyList, BareRootWithoutPlistElementIsRead) {
    ValueVector v = PropertyList::readValueVectorFromBytes("<array><string>x</string><true/></array>");
    EXPECT_EQ(v, (ValueVector{Value("x"), Value(true)}));
}

struct BadInputCase {
    const char* name;
    std::string bytes;
    bool wantMap;  // read as a dict, otherwise as an array
    const char* logMentions;
};

TEST(PropertyList, BadInputReadsAsEmptyWithOneLogLine) {
    // The first four rows are not well-formed XML and fail in parsing. The others parse, but the
    // root is absent or of the wrong kind, and the message has to say which.
    const BadInputCase cases[] = {
        {"nothing", "", true, "cannot read"},
        {"garbage", "\x89PNG\r\n\x1a\n binary", true, "cannot read"},
        {"truncated", "<plist><dict><key>a</key><string>b", true, "cannot read"},
        {"mismatched tags", "<plist><array></dict></plist>", false, "cannot read"},
        {"empty plist", "<plist version=\"1.0\"></plist>", true, "holds no value"},
        {"array where a dict is expected", "<plist><array><string>a</string></array></plist>", true,
         "expected a dict at the root"},
        {"dict where an array is expected", "<plist><dict/></plist>", false, "expected an array at the root"},
        {"string root", "<plist><string>a</string></plist>", false, "found a string"},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        // The name passed along is only a label for the log line; the content comes from the
        // bytes.
        size_t size = c.wantMap ? PropertyList::readValueMapFromBytes(c.bytes, "bad.plist").size()
                                : PropertyList::readValueVectorFromBytes(c.bytes, "bad.plist").size();
        EXPECT_EQ(size, 0u);
        // Fatal, because the checks below read the first line. It also ends the whole test, so the
        // rows after a failing one do not run.
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("bad.plist"), std::string::npos) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(c.logMentions), std::string::npos) << logs.lines[0];
    }
}

TEST(PropertyList, MalformedEntriesReadAsNullAndAreReportedOnce) {
    LogCapture logs;
    // Three faults in one dict: a key followed directly by another key, an element of unknown type
    // in an array, and a value with no key in front. Reading goes on past each of them.
    ValueMap m = PropertyList::readValueMapFromBytes(
        "<plist><dict>"
        "<key>ok</key><string>fine</string>"
        "<key>noValue</key>"
        "<key>list</key><array><string>a</string><unknown/><string>b</string></array>"
        "<string>value without key</string>"
        "<key>last</key><true/>"
        "</dict></plist>",
        "broken.plist");
    EXPECT_EQ(m.at("ok"), Value("fine"));
    EXPECT_TRUE(m.contains("noValue"));
    EXPECT_TRUE(m.at("noValue").isNull());
    // The unknown element leaves a null in its place, so b keeps index 2 instead of sliding to 1.
    EXPECT_EQ(m.at("list"), Value(ValueVector{Value("a"), Value(), Value("b")}));
    EXPECT_EQ(m.at("last"), Value(true));
    // The string without a key is dropped, which leaves ok, noValue, list and last.
    EXPECT_EQ(m.size(), 4u);
    // One line stands for the whole file, not one for each of the three faults.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(logs.anyMentions("broken.plist"));
}

TEST(PropertyList, HugeNestingIsCutOffInsteadOfOverflowingTheStack) {
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    // Every level is closed again, so the text is well-formed and its depth is the only thing to
    // object to.
    for (int i = 0; i < 100000; ++i) xml += "</array>";
    xml += "</plist>";
    LogCapture logs;
    Value v = PropertyList::readFromBytes(xml, "deep.plist");
    // Too much depth does not empty the result: the outer array is still returned, and the log
    // tells of the cut.
    EXPECT_TRUE(v.isVector());
    EXPECT_TRUE(logs.anyMentions("nests deeper"));
}

TEST(PropertyList, StringsSharingTheFileBufferOutliveEveryOtherValue) {
    ValueVector lines;
    for (int i = 0; i < 100; ++i)
        lines.emplace_back("<Speaker|Zefina>台詞 " + std::to_string(i) + " &amp; more");
    // The written text is a temporary handed over to the reader, so no variable in this test keeps
    // the buffer alive; the values read from it have to. The entity text in each line is literal
    // and must be escaped once more on writing to come back the same.
    Value read = PropertyList::readFromBuffer(PropertyList::writeToString(lines), "buffer");
    EXPECT_EQ(read, Value(lines));
    // Keep a copy of one line and a moved-out line, then drop everything else that shares the buffer.
    Value copied = read.asValueVector()[10];
    Value moved = std::move(read.vector()[20]);
    // Lets go of the other 98 lines and the emptied slot, so from here on only copied and moved
    // can hold the buffer.
    read = Value();
    EXPECT_EQ(copied.asString(), lines[10].asString());
    EXPECT_EQ(moved.stringView(), lines[20].stringView());
    copied = moved;
    moved = Value(1);
    EXPECT_EQ(copied, lines[20]);
}

// A root array of strings is read by a reader of its own, without a document tree; anything
// outside its plain shape goes to the document reader. Both must give the same Values: every array
// body below is read once as the root (plain or not) and once inside a dict, which always takes the
// document reader.
TEST(PropertyList, ArrayOfStringsReadsAlikeAtTheRootAndInsideADict) {
    struct Case {
        const char* name;
        std::string body;  // what the <array> holds
        // Counts the array entries that must come back; comments, stray text and spacing add none.
        // The row with blank strings has five, since the empty and the self-closed element both
        // count.
        size_t count;
    };
    // Opens and closes with entities, so decoding has to work at both ends of a long text as well
    // as in the middle.
    const std::string longLine = "&lt;Speaker|Zefina&gt;あいうえお、かきくけこ。&lt;Effect|WhiteFlash&gt;";
    const Case cases[] = {
        {"the five entities, raw '>' and Japanese",
         "<string>&lt;Speaker|Zefina&gt;「A &amp; B」は&quot;同じ&quot;&apos;でない&apos;</string>"
         "<string>a > b ]]> c</string><string>&amp;amp;</string>",
         3},
        {"line ends", "<string>one\r\ntwo\rthree\r</string><string>\r&lt;\r\n\r\n</string>", 2},
        {"blank, empty and short strings between any spacing",
         "\r\n\t<string> </string>\n<string>\t\n </string><string></string><string/>  <string>x</string>\r\n",
         5},
        {"long lines", "<string>" + longLine + "</string><string>" + longLine + longLine + "&amp;</string>",
         2},
        {"a comment between strings", "<string>&lt;a&gt;</string><!-- note --><string>&lt;b&gt;</string>", 2},
        {"a CDATA section in a string", "<string>&lt;x&gt;</string><string>a<![CDATA[<b>]]>c</string>", 2},
        {"character references",
         "<string>&lt;long enough to share&gt;</string><string>&#x3042;&#12356;</string>", 2},
        {"an entity the reader does not know", "<string>&lt;a&gt;</string><string>&nbsp;</string>", 2},
        {"another value among the strings", "<string>&lt;a&gt;</string><integer>7</integer><true/>", 3},
        {"text between the strings", "<string>&lt;a&gt;</string>stray<string>b</string>", 2},
        {"a string with a space in its tag", "<string>&lt;a&gt;</string><string >b</string>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        ValueVector atRoot = PropertyList::readValueVectorFromBytes(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>" + c.body +
            "</array>\n</plist>\n");
        ValueMap wrapped = PropertyList::readValueMapFromBytes("<plist><dict><key>k</key><array>" + c.body +
                                                               "</array></dict></plist>");
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
        // The comparison below would also pass if both readers lost the same entry, so the number
        // is pinned separately.
        EXPECT_EQ(atRoot.size(), c.count);
        EXPECT_EQ(Value(atRoot), wrapped.at("k"));
    }
}

// Random array bodies built from the pieces where the two readers could part ways: whatever the
// root read gives must be what the document reader gives for the same body inside a dict.
TEST(PropertyList, RandomArrayBodiesReadAlikeAtTheRootAndInsideADict) {
    // Some pieces are broken by themselves, such as a lone ampersand or an entity without its
    // semicolon, and neighbours can combine into new cases, such as a carriage return followed by
    // a line feed.
    static const char* const kText[] = {
        "&lt;",
        "&gt;",
        "&amp;",
        "&quot;",
        "&apos;",
        "&",
        "&lt",
        "&#x41;",
        "\r",
        "\n",
        "\r\n",
        " ",
        "\t",
        "あ",
        "a",
        ">",
        "]]>",
        "<!-- c -->",
        "<![CDATA[x]]>",
        "Speaker|Zefina",
        "long text to share",
    };
    // Spacing, other values and stray text that may stand in front of a string; about one string
    // in four gets one.
    static const char* const kBetween[] = {
        "", " ", "\r\n", "\n\t", "<string/>", "<true/>", "<integer>3</integer>", "<!-- c -->", "stray",
    };
    // The seed is fixed, so each run builds the same bodies and a failure can be repeated. The raw
    // output of mt19937 is set by the C++ standard, while its distributions may differ between
    // libraries, hence the plain modulo below.
    std::mt19937 random(20270101);
    // Takes the table by reference, because std::size needs the array type and not a pointer.
    auto pick = [&random](auto& table) { return table[random() % std::size(table)]; };
    // Counts the rounds that gave at least one entry. About one round in six has no strings at all
    // and adds nothing here.
    int plainish = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string body;
        const int items = int(random() % 6);
        for (int i = 0; i < items; ++i) {
            if (random() % 4 == 0) body += pick(kBetween);
            body += "<string>";
            const int pieces = int(random() % 8);
            for (int k = 0; k < pieces; ++k) body += pick(kText);
            body += "</string>";
        }
        // Only keeps the complaints about broken bodies off stderr; the lines are not compared,
        // since the two reads may word a refusal differently.
        LogCapture logs;
        ValueVector atRoot =
            PropertyList::readValueVectorFromBytes("<plist><array>" + body + "</array></plist>");
        const ValueMap dict = PropertyList::readValueMapFromBytes("<plist><dict><key>k</key><array>" + body +
                                                                  "</array></dict></plist>");
        const Value& wrapped = dict.at("k");
        // A body that the dict read refuses shows up as null under k, while the root read answers
        // with an empty array. Turning that null into an empty array lets two refusals compare
        // equal.
        ASSERT_EQ(Value(atRoot), wrapped.isNull() ? Value(ValueVector()) : wrapped) << body;
        plainish += !atRoot.empty();
    }
    // Without this, two readers that refuse everything would agree in all 3000 rounds and the test
    // would pass.
    EXPECT_GT(plainish, 1000);  // most bodies were read, not refused
}

// The same array behind every prologue the plain reader takes or leaves to the document reader.
TEST(PropertyList, RootArrayOfStringsReadsBehindAnyPrologue) {
    // Holds entities and a longer line, so a path that skips decoding gives a different result
    // from the expected one.
    const std::string array =
        "<array><string>&lt;Pause|0.5&gt;long enough to share</string><string>b</string></array>";
    const ValueVector expected{Value("<Pause|0.5>long enough to share"), Value("b")};
    struct Case {
        const char* name;
        std::string bytes;
    };
    // All rows carry the same array, so one expected value serves them all. The row with the
    // byte-order mark has three bytes ahead of the declaration, and the Latin-1 row gives the same
    // text only because the array is pure ASCII.
    const Case cases[] = {
        {"bare array", array},
        {"plist around it", "<plist>" + array + "</plist>"},
        {"declaration, doctype and attributes",
         "<?xml version='1.0' encoding='utf-8'?>\n<!DOCTYPE plist PUBLIC \"-//DTD PLIST 1.0//EN\" "
         "\"PropertyList-1.0.dtd\">\n<plist version=\"1.0\" xmlns:x=\"a/b\">\r\n" +
             array + "\r\n</plist>\r\n\r\n"},
        {"declaration without encoding", "<?xml version=\"1.0\"?><plist>" + array + "</plist>"},
        {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><plist>" + array + "</plist>"},
        {"latin-1 declared (ASCII text reads the same)",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist>" + array + "</plist>"},
        {"another processing instruction", "<?xml-stylesheet href=\"a\"?><plist>" + array + "</plist>"},
        {"comment before the root", "<!-- made by hand --><plist>" + array + "</plist>"},
        {"doctype with an internal subset",
         "<!DOCTYPE plist [ <!ENTITY e \"x\"> ]><plist>" + array + "</plist>"},
        {"comment after the root", "<plist>" + array + "</plist><!-- end -->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_EQ(PropertyList::readValueVectorFromBytes(c.bytes), expected);
        // Passing a file on from one reader to the other must not leave a log line, since nothing
        // is wrong with the file.
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    }
    // Cut short anywhere, the file is refused as a whole, as the document reader refuses it.
    const std::string whole = "<plist>" + array + "</plist>";
    // The cuts fall right after the opening plist tag (7), inside the first string tag (20),
    // inside the closing tag of the second string (20 from the end) and inside the last tag of all
    // (3 from the end). By the last cut both strings are complete, yet nothing may be returned.
    for (size_t cut : {size_t(7), size_t(20), whole.size() - 20, whole.size() - 3}) {
        SCOPED_TRACE(cut);
        LogCapture logs;
        EXPECT_TRUE(PropertyList::readValueVectorFromBytes(whole.substr(0, cut), "cut.plist").empty());
        EXPECT_TRUE(logs.anyMentions("cut.plist"));
    }
}

struct RectCase {
    const char* text;
    Rect expected;
};

TEST(PropertyList, GeometryFromSheetText) {
    // The text has to match the whole pattern of two braced pairs inside an outer brace. Spaces
    // may stand between the parts, and numbers may have a sign or an exponent, so 1e2 reads as
    // 100. Anything else gives the default Rect with no partial result: a missing height does not
    // leave the origin (1, 2) behind.
    const RectCase rects[] = {
        {"{{0,0},{1280,720}}", Rect(0, 0, 1280, 720)},
        {"{{2, 4}, {30.5, 40}}", Rect(2, 4, 30.5f, 40)},
        {"  { { -3 , +7 } , { 1e2 , 0.25 } }  ", Rect(-3, 7, 100, 0.25f)},
        {"{{1,2},{3,4}} trailing", Rect()},
        {"{{1,2},{3}}", Rect()},
        {"{1,2,3,4}", Rect()},
        {"", Rect()},
        {"{{a,b},{c,d}}", Rect()},
    };
    for (const RectCase& c : rects) {
        SCOPED_TRACE(c.text);
        Rect r = PropertyList::rectFromString(c.text);
        EXPECT_EQ(r, c.expected);
    }
    EXPECT_EQ(PropertyList::pointFromString("{ 12.5 ,-4 }"), Vec2(12.5f, -4));
    // A point needs both numbers, the comma and the braces; leaving out one of them gives the
    // default value.
    EXPECT_EQ(PropertyList::pointFromString("{12}"), Vec2());
    EXPECT_EQ(PropertyList::pointFromString("12,4"), Vec2());
    EXPECT_EQ(PropertyList::sizeFromString("{640,360}"), Size(640, 360));
    EXPECT_EQ(PropertyList::sizeFromString("{640;360}"), Size());
}

// ---------------------------------------------------------------------------------------------
// Files

class PropertyListFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // GoogleTest builds a new fixture object for each test, so the counter has to be static to
        // go on counting. With the process id it keeps directories apart between tests and between
        // test programs running side by side.
        static int counter = 0;
        _dir = fs::temp_directory_path() /
               ("plist-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(_dir);
        // Search path and writable path are the same directory, so a file written under a relative
        // name can be read back by name.
        FileUtils::shared().setSearchPaths({_dir.string()});
        FileUtils::shared().setWritablePath(_dir.string());
    }
    void TearDown() override {
        FileUtils::shared().setSearchPaths({});
        FileUtils::shared().setWritablePath("");
        // A hook set by a test refers to that test's locals, which are gone by now, so it must be
        // removed before anything else writes.
        FileUtils::shared().setWriteHook(nullptr);
        std::error_code ec;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        fs::remove_all(_dir, ec);
    }
    void writeRaw(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // file is complete before a test reads it. Binary mode keeps the bytes as given.
        std::ofstream(_dir / name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return (_dir / name).string(); }

    fs::path _dir;
};

TEST_F(PropertyListFile, WrittenFileReadsBackByNameAndByPath) {
    // The keys are not in alphabetical order, so the check on the first key below shows that order
    // survives the file too.
    ValueMap config{{"SCP", Value("NO_DATA")}, {"Map", Value(false)}, {"Cleared", Value(true)}};
    std::vector<std::string> written;
    FileUtils::shared().setWriteHook([&](const std::string& p) { written.push_back(p); });
    ASSERT_TRUE(PropertyList::writeToFile(config, path("config.plist")));
    // Compared before the second write below, because the hook stays installed and that write goes
    // through it as well.
    EXPECT_EQ(written, std::vector<std::string>{path("config.plist")});

    // A bare name is looked up through the search path, while the read further down passes the
    // full path. Both must reach the same file.
    ValueMap byName = PropertyList::readValueMapFile("config.plist");
    EXPECT_EQ(byName, config);
    EXPECT_EQ(byName.begin()->key(), "SCP");
    EXPECT_EQ(PropertyList::readValueMapFile(path("config.plist")), config);

    ValueVector lines{Value("a"), Value("b")};
    ASSERT_TRUE(PropertyList::writeToFile(lines, "lines.plist"));  // relative: under the writable path
    EXPECT_EQ(PropertyList::readValueVectorFile(path("lines.plist")), lines);
}

struct BadFileCase {
    // Serves as the file name on disk as well, and is the text the log line has to contain.
    const char* name;
    const char* bytes;  // null: no file at all
    bool wantMap;
};

TEST_F(PropertyListFile, MissingWrongOrBrokenFilesReadAsEmptyWithOneLineNamingThem) {
    const BadFileCase cases[] = {
        {"missing.plist", nullptr, true},
        {"missing_list.plist", nullptr, false},
        {"array_root.plist", "<plist><array><string>x</string></array></plist>", true},
        {"dict_root.plist", "<plist><dict><key>k</key><true/></dict></plist>", false},
        {"garbage.plist", "not xml at all <<<", true},
        {"empty.plist", "", false},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer leaves the file missing, while an empty string still creates a file of
        // zero bytes. Those are two different failures.
        if (c.bytes) writeRaw(c.name, c.bytes);
        LogCapture logs;
        // Reads through the FileUtils calls and not PropertyList directly, so this also covers how
        // they pass failures on.
        size_t size = c.wantMap ? FileUtils::shared().getValueMapFromFile(c.name).size()
                                : FileUtils::shared().getValueVectorFromFile(c.name).size();
        EXPECT_EQ(size, 0u);
        // A failure must be logged at one level only; a line from the file layer and another from
        // the parser would make two.
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(c.name), std::string::npos) << logs.lines[0];
    }
}

TEST_F(PropertyListFile, FailedWriteReturnsFalseAndLogs) {
    // A directory already sits at the target path, so no file can be put there.
    fs::create_directory(_dir / "taken");
    LogCapture logs;
    EXPECT_FALSE(PropertyList::writeToFile(ValueMap{{"a", Value(1)}}, path("taken")));
    // The parent directory does not exist, and the writer is expected to fail and not create it.
    EXPECT_FALSE(PropertyList::writeToFile(ValueVector{}, path("no_such_dir/file.plist")));
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_TRUE(logs.anyMentions("taken"));
    // The failed write must leave what was there before; clearing the target first would have
    // removed the empty directory.
    EXPECT_TRUE(fs::is_directory(_dir / "taken"));
}

}  // namespace
}  // namespace eng
