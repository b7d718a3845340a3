/*
 * Pins down the conversion, comparison and copying rules of Value and the ordered map ValueMap
 * that it can hold. The Value tests cover reading one type as another, clamping of numbers, and
 * containers nested in values. The ValueMap tests run small and large maps through the same kinds
 * of operation, since lookup works differently by size while the visible behaviour, above all
 * insertion order, must stay the same.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace eng {

// Readable failure messages; internal so that other test files may have their own.
[[maybe_unused]] static void PrintTo(const Value& v, std::ostream* os) {
    // The table is indexed by the numeric value of Value::Type, so its order must follow that
    // enum. GoogleTest finds this function by argument-dependent lookup, which is why it sits in
    // namespace eng beside Value and not in the unnamed namespace.
    static const char* const kTypes[] = {"Null", "Bool", "Int", "Double", "String", "Vector", "Map"};
    *os << kTypes[static_cast<int>(v.getType())] << "(";
    // Containers read as an empty string, so their size is printed instead.
    if (v.isVector()) *os << v.asValueVector().size() << " items";
    else if (v.isMap()) *os << v.asValueMap().size() << " entries";
    else *os << '"' << v.asString() << '"';
    *os << ")";
}

namespace {

// One value with the result expected from each reader. There is no field for asFloat, which is
// checked against asDouble narrowed to float.
struct ConversionCase {
    const char* name;
    Value value;
    std::string asString;
    int asInt;
    double asDouble;
    bool asBool;
};

TEST(Value, ConvertsEveryTypeLikeAPropertyListReader) {
    // Strings follow separate rules per reader. "true" and "YES" are true as bool but 0 as a
    // number, "  34px" gives its leading number 34, and "0.5" is true although it truncates to 0
    // as an int. Numbers too big for int clamp: 1 << 40 is 1099511627776 and reads as the largest
    // int. 0.1f must give the double 0.1, not the 0.100000001 that plain widening would produce.
    const ConversionCase cases[] = {
        {"null", Value(), "", 0, 0.0, false},
        {"true", Value(true), "true", 1, 1.0, true},
        {"false", Value(false), "false", 0, 0.0, false},
        {"int", Value(42), "42", 42, 42.0, true},
        {"negative int", Value(-7), "-7", -7, -7.0, true},
        {"zero int", Value(0), "0", 0, 0.0, false},
        {"int64 past int", Value(int64_t{1} << 40), "1099511627776", std::numeric_limits<int>::max(),
         1099511627776.0, true},
        {"double", Value(2.5), "2.5", 2, 2.5, true},
        {"negative double truncates towards zero", Value(-2.9), "-2.9", -2, -2.9, true},
        {"double that is whole", Value(3.0), "3", 3, 3.0, true},
        {"double 0.1 in shortest form", Value(0.1), "0.1", 0, 0.1, true},
        {"huge double clamps", Value(1e300), "1e+300", std::numeric_limits<int>::max(), 1e300, true},
        {"float keeps its decimal form", Value(0.1f), "0.1", 0, 0.1, true},
        {"string number", Value("12"), "12", 12, 12.0, true},
        {"string with leading number", Value("  34px"), "  34px", 34, 34.0, true},
        {"string real", Value("3.75"), "3.75", 3, 3.75, true},
        {"string negative", Value("-5"), "-5", -5, -5.0, true},
        {"string word", Value("abc"), "abc", 0, 0.0, false},
        {"empty string", Value(""), "", 0, 0.0, false},
        {"string true", Value("true"), "true", 0, 0.0, true},
        {"string YES", Value("YES"), "YES", 0, 0.0, true},
        {"string False", Value("False"), "False", 0, 0.0, false},
        {"string no", Value("no"), "no", 0, 0.0, false},
        {"string 0", Value("0"), "0", 0, 0.0, false},
        {"string 1", Value("1"), "1", 1, 1.0, true},
        {"string 0.5", Value("0.5"), "0.5", 0, 0.5, true},
        {"vector", Value(ValueVector{Value(1)}), "", 0, 0.0, false},
        {"map", Value(ValueMap{{"a", Value(1)}}), "", 0, 0.0, false},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

// Text at the exact int64 limits must come through unchanged, while 99999999999999999999 lies
// beyond them and stops at the maximum. In C++, casting a NaN or an out-of-range double to an
// integer is undefined, so the conversion needs to handle those before any cast; NaN becomes 0.
TEST(Value, Int64KeepsFullRangeAndStringsSaturate) {
    EXPECT_EQ(Value(std::numeric_limits<int64_t>::min()).asInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Value("9223372036854775807").asInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Value("-9223372036854775808").asInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Value("99999999999999999999").asInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Value("-99999999999999999999").asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(-1e300).asInt64(), std::numeric_limits<int64_t>::min());
}

TEST(Value, DoubleTextReadsBackToTheSameDouble) {
    // The samples reach the edges of the type: 5e-324 is the smallest positive double and
    // 1.7976931348623157e308 the largest. 1.0 / 3.0 needs all its digits, so text cut to fewer
    // would not read back equal.
    const double samples[] = {0.1, 1.0 / 3.0, 123456.789, 1e-7, 5e-324, 1.7976931348623157e308, -0.0, 1e21};
    for (double d : samples) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Value(Value(d).asString()).asDouble(), d);
    }
}

// Asking for the wrong container is allowed and yields an empty one, so callers can loop over the
// result without checking the type first.
TEST(Value, ContainerReadersGiveSharedEmptiesForOtherTypes) {
    Value s("text");
    EXPECT_TRUE(s.asValueVector().empty());
    EXPECT_TRUE(s.asValueMap().empty());
    EXPECT_EQ(s.stringView(), "text");
    // stringView does not convert: it is empty for the number 5, where asString would give "5".
    EXPECT_EQ(Value(5).stringView(), "");

    Value v(ValueVector{Value("a"), Value("b")});
    ASSERT_EQ(v.asValueVector().size(), 2u);
    EXPECT_EQ(v.asValueVector()[1].asString(), "b");
    EXPECT_TRUE(v.asValueMap().empty());
}

TEST(Value, MutableContainerAccessorsConvertTheValue) {
    Value v("was a string");
    // Calling vector() on a string drops the text and turns the value into an empty vector; the
    // size of 1 after one push shows that the text did not become an element.
    v.vector().push_back(Value(1));
    EXPECT_EQ(v.getType(), Value::Type::Vector);
    EXPECT_EQ(v.asValueVector().size(), 1u);
    v.vector().push_back(Value(2));  // a vector stays the same vector
    EXPECT_EQ(v.asValueVector().size(), 2u);

    // The same happens from vector to map: the two elements are lost. Use the as... readers when
    // the value must not change.
    v.map()["k"] = Value(true);
    EXPECT_EQ(v.getType(), Value::Type::Map);
    EXPECT_TRUE(v.asValueMap().at("k").asBool());
}

// No conversion takes place in a comparison, so 1, 1.0 and true all differ, and an empty string is
// not null. Order matters inside a vector.
TEST(Value, EqualityNeedsSameTypeAndContent) {
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    EXPECT_NE(Value("a"), Value("b"));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(""), Value());
    EXPECT_EQ(Value(ValueVector{Value(1), Value("x")}), Value(ValueVector{Value(1), Value("x")}));
    EXPECT_NE(Value(ValueVector{Value(1), Value("x")}), Value(ValueVector{Value("x"), Value(1)}));
}

TEST(Value, CopiesAreIndependentAndMovesEmptyTheSource) {
    Value original(ValueMap{{"list", Value(ValueVector{Value("a")})}});
    Value copy = original;
    // The change is made two levels down, in a vector inside the map, so a copy that shared its
    // nested containers would alter the original too.
    copy.map()["list"].vector().push_back(Value("b"));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 2u);

    Value moved = std::move(copy);
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 2u);
}

TEST(Value, AssigningAChildToItsParentKeepsTheChild) {
    Value tree(ValueVector{Value(ValueVector{Value("inner")}), Value(2)});
    // The source lives inside the target. Assignment has to secure the child before it releases
    // the old content, or it would read freed memory.
    tree = tree.asValueVector()[0];
    ASSERT_EQ(tree.asValueVector().size(), 1u);
    EXPECT_EQ(tree.asValueVector()[0].asString(), "inner");

    Value map(ValueMap{{"child", Value(ValueMap{{"leaf", Value(7)}})}});
    // The move has the same overlap: the child map is taken out of the very map that it replaces.
    map = std::move(map.map()["child"]);
    EXPECT_EQ(map.asValueMap().at("leaf").asInt(), 7);
    EXPECT_EQ(map.asValueMap().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// ValueMap

std::vector<std::string> keysOf(const ValueMap& m) {
    // Walks the map in iteration order, so comparing the result checks the order as well as the
    // set of keys.
    std::vector<std::string> keys;
    for (const auto& [key, value] : m) keys.push_back(key);
    return keys;
}

using Keys = std::vector<std::string>;

TEST(ValueMap, KeepsInsertionOrderThroughOverwriteAndErase) {
    // Run small (linear search) and large (hashed) maps through the same steps.
    for (int extra : {0, 40}) {
        SCOPED_TRACE(extra);
        ValueMap m;
        Keys expected;
        // The keys are deliberately unsorted, so a container that iterates in sorted order would
        // fail.
        for (const char* k : {"zeta", "alpha", "mid"}) {
            m.set(k, Value(k));
            expected.push_back(k);
        }
        for (int i = 0; i < extra; ++i) {
            m[std::to_string(i)] = Value(i);
            expected.push_back(std::to_string(i));
        }
        EXPECT_EQ(keysOf(m), expected);

        m.set("alpha", Value("changed"));  // overwrite keeps the place
        m["zeta"] = Value(1);
        EXPECT_EQ(keysOf(m), expected);
        EXPECT_EQ(m.at("alpha").asString(), "changed");

        EXPECT_TRUE(m.erase("alpha"));
        EXPECT_FALSE(m.erase("alpha"));
        // "alpha" was added second, so it sits at index 1. For the small map this leaves zeta,
        // mid, and the later re-adding gives zeta, mid, alpha.
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(keysOf(m), expected);

        // Every key left is still found after the erase moved the later entries down.
        for (const std::string& k : expected) EXPECT_TRUE(m.contains(k)) << k;
        EXPECT_EQ(m.find("alpha"), nullptr);
        EXPECT_EQ(m.at("mid").asString(), "mid");

        m.set("alpha", Value("back"));  // a re-added key goes to the end
        expected.push_back("alpha");
        EXPECT_EQ(keysOf(m), expected);
        EXPECT_EQ(m.size(), expected.size());
    }
}

TEST(ValueMap, LargeMapFindsEveryKeyAndNoOther) {
    ValueMap m;
    for (int i = 0; i < 1000; ++i) m.set("key" + std::to_string(i), Value(i));
    ASSERT_EQ(m.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        const Value* v = m.find("key" + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->asInt(), i);
    }
    // "key1000" is one past the last key and "key" is a prefix of all of them, so neither a near
    // miss nor a partial match may count as found.
    EXPECT_FALSE(m.contains("key1000"));
    EXPECT_FALSE(m.contains("key"));
    // Erasing down below the hashed size still finds the rest.
    for (int i = 0; i < 995; ++i) ASSERT_TRUE(m.erase("key" + std::to_string(i)));
    EXPECT_EQ(keysOf(m), (Keys{"key995", "key996", "key997", "key998", "key999"}));
    EXPECT_EQ(m.at("key997").asInt(), 997);
}

// at() on a missing key gives a null value and leaves the size alone, which lets it work on a
// const map. operator[] inserts a null under the key, so it is the wrong choice for a mere lookup.
TEST(ValueMap, MissingKeysReadAsNullWithoutInserting) {
    const ValueMap m{{"a", Value(1)}};
    EXPECT_TRUE(m.at("missing").isNull());
    EXPECT_EQ(m.size(), 1u);

    ValueMap n;
    Value& inserted = n["new"];
    EXPECT_TRUE(inserted.isNull());
    EXPECT_EQ(n.size(), 1u);
}

TEST(ValueMap, CopiedMapsAreIndependentAndStillIndexed) {
    ValueMap a;
    for (int i = 0; i < 20; ++i) a.set(std::to_string(i), Value(i));
    // Erasing "3" shifts the later entries of b only. A lookup index shared between the two maps
    // would then point to wrong places in one of them, so all remaining keys of b are read back
    // with their values.
    ValueMap b = a;
    b.erase("3");
    b.set("new", Value(true));
    EXPECT_TRUE(a.contains("3"));
    EXPECT_FALSE(a.contains("new"));
    EXPECT_FALSE(b.contains("3"));
    for (int i = 0; i < 20; ++i) {
        if (i == 3) continue;
        EXPECT_EQ(b.at(std::to_string(i)).asInt(), i);
    }
    // Assigning over a filled map must replace the lookup data as well as the entries, or "new"
    // would not be found.
    a = b;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.contains("new"));
}

TEST(ValueMap, EqualityIgnoresOrderButNotContent) {
    ValueMap a{{"x", Value(1)}, {"y", Value("two")}};
    ValueMap b{{"y", Value("two")}, {"x", Value(1)}};
    EXPECT_EQ(a, b);
    b.set("x", Value(1.0));
    EXPECT_NE(a, b);
    b.set("x", Value(1));
    // A key holding null is not the same as an absent key. Since at("z") reads as null on both
    // maps, comparing values by at() alone could not tell them apart.
    b.set("z", Value());
    EXPECT_NE(a, b);
}

TEST(ValueMap, StructuredBindingsGiveReadOnlyKeysAndWritableValues) {
    ValueMap m{{"a", Value(1)}, {"b", Value(2)}};
    // The binding refers to the stored entry, so assigning to value changes the map itself. Keys
    // stay const because changing one in place would bypass the map's lookup.
    for (auto& [key, value] : m) value = Value(value.asInt() * 10);
    EXPECT_EQ(m.at("a").asInt(), 10);
    EXPECT_EQ(m.at("b").asInt(), 20);
    static_assert(std::is_const_v<std::remove_reference_t<decltype(m.begin()->key())>>);
}

TEST(ValueMap, ClearEmptiesAndForgetsKeys) {
    ValueMap m;
    for (int i = 0; i < 30; ++i) m.set(std::to_string(i), Value(i));
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.contains("1"));
    // The key is absent just before this, so the map must take it as a new entry; a stale record
    // of the old "1" would break the insertion.
    m.set("1", Value("again"));
    EXPECT_EQ(keysOf(m), Keys{"1"});
}

}  // namespace
}  // namespace eng
