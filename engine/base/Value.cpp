/*
 * Implements a tagged union for null, booleans, numbers, strings, vectors and maps, and the keyed
 * container that nests such values. To change type, a live value goes through destroy(), which
 * leaves it Null, before a new member is constructed in the same storage. Reads convert instead of
 * failing: text is parsed as far as it makes sense, integers are clamped, and asking for the wrong
 * container gives a shared empty one. ValueMap keeps its entries in insertion order in a vector
 * and, once there are more than a few, adds a hash index of their positions.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>

namespace eng {

// constinit has this ready before any dynamic initialisation runs, so static objects in other
// files may already refer to it.
constinit const Value Value::Null;

namespace {

// asValueVector() and asValueMap() return references, so a mismatch needs an object that outlives
// the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Only `a` is folded, and only its ASCII letters; `lowerB` must already be lower case or it cannot
// match.
bool equalsIgnoringCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerB[i]) return false;
    }
    return true;
}

template <class To>
To clampToInteger(double d) {
    if (std::isnan(d)) return 0;
    // Bounds as doubles: the upper one is exclusive since max() itself may round up to it.
    constexpr double lo = static_cast<double>(std::numeric_limits<To>::min());
    // For int this is 2147483648, exactly one past the maximum. Clamping comes before the cast
    // because casting a double outside the target's range is undefined.
    constexpr double hi = -lo;
    if (d <= lo) return std::numeric_limits<To>::min();
    if (d >= hi) return std::numeric_limits<To>::max();
    return static_cast<To>(d);
}

int clampToInt(int64_t i) {
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(i);
}

}  // namespace

// Reads leading white space, one optional sign and digits, then ignores the rest: "12abc" gives 12
// and "abc" gives 0. Numbers too large are clamped to the nearest limit.
int64_t parseLeadingInt(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && isSpace(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // Accumulate negatively so that the minimum value fits too.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        // Tests before multiplying, as signed overflow is undefined. With value at
        // -922337203685477580, a digit 8 still fits and gives exactly the minimum, while a 9 makes
        // the bound -922337203685477579 and is caught.
        if (value < (kMin + digit) / 10) {
            value = kMin;
            while (p != end && *p >= '0' && *p <= '9') ++p;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so negating it would overflow;
    // "9223372036854775808" therefore gives the maximum.
    return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

double parseLeadingDouble(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && isSpace(*p)) ++p;
    // from_chars rejects a leading plus, so it is skipped here. It stays when another sign
    // follows, so that "+-5" gives 0 and not -5.
    if (p != end && *p == '+' && p + 1 != end && p[1] != '-' && p[1] != '+') ++p;
    double value = 0;
    auto [stop, ec] = std::from_chars(p, end, value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; strtod gives the overflow or underflow result.
        std::string copy(p, stop);
        return std::strtod(copy.c_str(), nullptr);
    }
    return ec == std::errc() ? value : 0.0;
}

// Writes the shortest text that reads back as the same double, so 1.0 gives "1" and 100000.0 gives
// "1e+05". Such text is at most 24 characters and fits the buffer.
std::string formatDouble(double d) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

// ---------------------------------------------------------------------------------------------
// Value

Value::Value(float f) noexcept : _d(0), _type(Type::Double) {
    if (!std::isfinite(f)) {
        _d = static_cast<double>(f);
        return;
    }
    // Goes through the shortest decimal text of the float, so 0.1f is stored as the double 0.1 and
    // not as 0.10000000149011612, which a plain widening would give.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    std::from_chars(buf, res.ptr, _d);
}

Value::Value(const char* s) : _s(s ? s : ""), _type(Type::String) {}

Value::Value(TextBuffer& buffer, std::string_view text) noexcept
    : _shared{text.data(), text.size(), &buffer}, _type(Type::String), _isShared(true) {
    // Only the pointer and length are kept, so `text` must lie in memory that this reference to
    // the buffer keeps alive.
    buffer.retain();
}

Value::Value(const Value& other) : _b(false), _type(Type::Null) { constructFrom(other); }

Value::Value(Value&& other) noexcept : _b(false), _type(Type::Null) { constructFrom(std::move(other)); }

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    if (_type == Type::String && !_isShared && other._type == Type::String && !other._isShared) {
        _s = other._s;  // keeps the buffer; a string holds no children that `other` could be
        return *this;
    }
    // `other` may live inside this value: copy it out before this one is torn down.
    Value copy(other);
    // The copy is complete by now, so an allocation that throws while copying leaves this value
    // unchanged.
    destroy();
    constructFrom(std::move(copy));
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    Value moved(std::move(other));
    destroy();
    constructFrom(std::move(moved));
    return *this;
}

// Ends the life of the active member and leaves a valid Null, so calling it again does no harm.
// Whoever constructs a new member afterwards must set the type as well.
void Value::destroy() noexcept {
    switch (_type) {
        case Type::String:
            if (_isShared) _shared.buffer->release();
            else _s.~basic_string();
            break;
        case Type::Vector: _v.~ValueVector(); break;
        case Type::Map: _m.~ValueMap(); break;
        default: break;
    }
    _type = Type::Null;
    _isShared = false;
    _b = false;
}

void Value::constructFrom(const Value& other) {
    switch (other._type) {
        case Type::Null:
        case Type::Bool: _b = other._b; break;
        case Type::Int: _i = other._i; break;
        case Type::Double: _d = other._d; break;
        case Type::String:
            if (other._isShared) {
                _shared = other._shared;
                _shared.buffer->retain();
            } else {
                new (&_s) std::string(other._s);
            }
            break;
        case Type::Vector: new (&_v) ValueVector(other._v); break;
        case Type::Map: new (&_m) ValueMap(other._m); break;
    }
    _type = other._type;
    _isShared = other._isShared;
}

void Value::constructFrom(Value&& other) noexcept {
    switch (other._type) {
        case Type::Null:
        case Type::Bool: _b = other._b; break;
        case Type::Int: _i = other._i; break;
        case Type::Double: _d = other._d; break;
        case Type::String:
            if (other._isShared) {
                // The buffer reference moves over; the source must not give it back.
                _shared = other._shared;
                other._type = Type::Null;
                other._isShared = false;
                other._b = false;
                _type = Type::String;
                _isShared = true;
                return;
            }
            // The source keeps its String type with a moved-from string inside, which its own
            // destructor still ends; vectors and maps below work the same way.
            new (&_s) std::string(std::move(other._s));
            break;
        case Type::Vector: new (&_v) ValueVector(std::move(other._v)); break;
        case Type::Map: new (&_m) ValueMap(std::move(other._m)); break;
    }
    _type = other._type;
    _isShared = false;
}

std::string Value::asString() const {
    switch (_type) {
        case Type::Bool: return _b ? "true" : "false";
        case Type::Int: {
            char buf[24];
            auto res = std::to_chars(buf, buf + sizeof buf, _i);
            return std::string(buf, res.ptr);
        }
        case Type::Double: return formatDouble(_d);
        case Type::String: return std::string(stringView());
        default: return {};
    }
}

// The view borrows from this value or its shared buffer, so it must not be used after the value is
// changed or destroyed. Other types give an empty view.
std::string_view Value::stringView() const {
    if (_type != Type::String) return {};
    return _isShared ? std::string_view(_shared.data, _shared.size) : std::string_view(_s);
}

int64_t Value::asInt64() const {
    switch (_type) {
        case Type::Bool: return _b ? 1 : 0;
        case Type::Int: return _i;
        case Type::Double: return clampToInteger<int64_t>(_d);
        case Type::String: return parseLeadingInt(stringView());
        default: return 0;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::Double: return clampToInteger<int>(_d);
        // Integers and parsed text are narrowed by clamping, not by wrapping: "99999999999" gives
        // 2147483647.
        default: return clampToInt(asInt64());
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::Bool: return _b ? 1.0 : 0.0;
        case Type::Int: return static_cast<double>(_i);
        case Type::Double: return _d;
        case Type::String: return parseLeadingDouble(stringView());
        default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (_type) {
        case Type::Bool: return _b;
        case Type::Int: return _i != 0;
        case Type::Double: return _d != 0.0;
        case Type::String: {
            std::string_view word = trimmed(stringView());
            if (equalsIgnoringCase(word, "true") || equalsIgnoringCase(word, "yes")) return true;
            if (equalsIgnoringCase(word, "false") || equalsIgnoringCase(word, "no")) return false;
            // Other words count by their leading number: "0.5" is true, while "0" and "maybe" are
            // false.
            return parseLeadingDouble(word) != 0.0;
        }
        default: return false;
    }
}

const ValueVector& Value::asValueVector() const { return _type == Type::Vector ? _v : kEmptyVector; }

const ValueMap& Value::asValueMap() const { return _type == Type::Map ? _m : kEmptyMap; }

// Turns the value into an empty vector when it holds anything else, and the old content is lost;
// use asValueVector() to look without changing.
ValueVector& Value::vector() {
    if (_type != Type::Vector) {
        destroy();
        new (&_v) ValueVector();
        _type = Type::Vector;
    }
    return _v;
}

ValueMap& Value::map() {
    if (_type != Type::Map) {
        destroy();
        new (&_m) ValueMap();
        _type = Type::Map;
    }
    return _m;
}

bool Value::operator==(const Value& other) const {
    // No conversion takes place, so Int 1 and Double 1.0 differ. A shared and an owned string with
    // the same characters are equal.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::Null: return true;
        case Type::Bool: return _b == other._b;
        case Type::Int: return _i == other._i;
        case Type::Double: return _d == other._d;
        case Type::String: return stringView() == other.stringView();
        case Type::Vector: return _v == other._v;
        case Type::Map: return _m == other._m;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// ValueMap

namespace {
// Up to this many entries a linear scan beats hashing the key.
constexpr size_t kLinearLimit = 8;

size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

// Open-addressing table of entry positions (position + 1; 0 marks a free slot). Its size is a power
// of two and at least twice the number of entries, so probes stay short.
struct ValueMap::KeyIndex {
    std::vector<uint32_t> slots;
    size_t mask = 0;

    // Does not look for duplicates and needs at least one free slot, or the probe would never end.
    // The mask wraps a position like a remainder: with 32 slots, slot 31 is followed by 0.
    void insert(std::string_view key, size_t position) {
        size_t i = hashKey(key) & mask;
        while (slots[i] != 0) i = (i + 1) & mask;
        slots[i] = static_cast<uint32_t>(position + 1);
    }
};

ValueMap::ValueMap() noexcept = default;

ValueMap::ValueMap(std::initializer_list<std::pair<std::string, Value>> entries) {
    reserve(entries.size());
    // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 ends as a=3,
    // b=2.
    for (const auto& [key, value] : entries) set(key, value);
}

// The index can be copied as it is because it stores positions, not pointers, and the copied
// entries keep their order.
ValueMap::ValueMap(const ValueMap& other)
    : _entries(other._entries), _index(other._index ? std::make_unique<KeyIndex>(*other._index) : nullptr) {}

ValueMap::ValueMap(ValueMap&& other) noexcept = default;

ValueMap& ValueMap::operator=(const ValueMap& other) {
    if (this != &other) {
        ValueMap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ValueMap& ValueMap::operator=(ValueMap&& other) noexcept {
    if (this != &other) {
        // `other` may be nested inside one of our values: take it over before dropping ours.
        std::vector<Entry> entries = std::move(other._entries);
        std::unique_ptr<KeyIndex> index = std::move(other._index);
        other._entries.clear();
        // This destroys our old entries and perhaps `other` with them, so `other` must not be
        // touched from here on.
        _entries = std::move(entries);
        _index = std::move(index);
    }
    return *this;
}

ValueMap::~ValueMap() = default;

void ValueMap::reserve(size_t n) { _entries.reserve(n); }

void ValueMap::clear() {
    _entries.clear();
    _index.reset();
}

size_t ValueMap::findIndex(std::string_view key) const {
    if (!_index) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (std::string_view(_entries[i]._key) == key) return i;
        }
        return npos;
    }
    const KeyIndex& index = *_index;
    // Has no end condition of its own: the table is at least half free, so a probe for a missing
    // key reaches an empty slot.
    for (size_t i = hashKey(key) & index.mask;; i = (i + 1) & index.mask) {
        uint32_t slot = index.slots[i];
        if (slot == 0) return npos;
        if (std::string_view(_entries[slot - 1]._key) == key) return slot - 1;
    }
}

// The pointer leads into the entry vector; adding or erasing entries, or clearing the map, can
// leave it dangling.
const Value* ValueMap::find(std::string_view key) const {
    size_t i = findIndex(key);
    return i == npos ? nullptr : &_entries[i]._value;
}

Value* ValueMap::find(std::string_view key) {
    size_t i = findIndex(key);
    return i == npos ? nullptr : &_entries[i]._value;
}

const Value& ValueMap::at(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::Null;
}

// Adds a default value when the key is missing, unlike at(). The reference holds only until
// entries are added, erased or cleared.
Value& ValueMap::operator[](std::string key) {
    size_t i = findIndex(key);
    if (i != npos) return _entries[i]._value;
    _entries.emplace_back(std::move(key), Value());
    indexAppended();
    return _entries.back()._value;
}

// Both arguments are taken by value, so a value copied from an entry of this same map is safely
// apart before the vector grows.
void ValueMap::set(std::string key, Value value) {
    size_t i = findIndex(key);
    if (i != npos) {
        _entries[i]._value = std::move(value);
        return;
    }
    _entries.emplace_back(std::move(key), std::move(value));
    indexAppended();
}

bool ValueMap::erase(std::string_view key) {
    size_t i = findIndex(key);
    if (i == npos) return false;
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
    // Every later entry moved down one place, so the index is rebuilt (erase is linear anyway).
    if (_index) rebuildIndex();
    return true;
}

// Must follow each append, or lookups through an existing index would miss the new entry. The
// ninth entry builds a table of 32 slots, and the seventeenth needs 34 and so moves to 64.
void ValueMap::indexAppended() {
    size_t n = _entries.size();
    if (!_index) {
        if (n > kLinearLimit) rebuildIndex();
        return;
    }
    if (n * 2 > _index->slots.size()) {
        rebuildIndex();
        return;
    }
    _index->insert(_entries.back()._key, n - 1);
}

void ValueMap::rebuildIndex() {
    size_t n = _entries.size();
    // Erasing can bring the map back to the linear scan, and the table must go then because
    // findIndex() uses it whenever it exists.
    if (n <= kLinearLimit) {
        _index.reset();
        return;
    }
    size_t capacity = 32;
    while (capacity < n * 2) capacity *= 2;
    if (!_index) _index = std::make_unique<KeyIndex>();
    _index->slots.assign(capacity, 0);
    _index->mask = capacity - 1;
    for (size_t i = 0; i < n; ++i) _index->insert(_entries[i]._key, i);
}

// Order does not matter. Keys are unique, so with equal sizes it is enough to find each of our
// entries in the other map.
bool ValueMap::operator==(const ValueMap& other) const {
    if (size() != other.size()) return false;
    for (const Entry& e : _entries) {
        const Value* v = other.find(e._key);
        if (!v || !(*v == e._value)) return false;
    }
    return true;
}

}  // namespace eng
