#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace eng {

class Value;
class ValueMapEntry;

// Bytes shared by the string Values that point into them: a property list is parsed inside the
// buffer it was read into, and its strings stay there instead of being copied out one by one. The
// buffer goes with the last Value that uses it. Its content must not change once Values share it.
class TextBuffer {
public:
    explicit TextBuffer(std::string bytes) noexcept : _bytes(std::move(bytes)) {}
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* data() { return _bytes.data(); }
    size_t size() const { return _bytes.size(); }
    bool contains(const char* p, size_t n) const {
        const char* begin = _bytes.data();
        return p >= begin && n <= _bytes.size() && static_cast<size_t>(p - begin) <= _bytes.size() - n;
    }

    // A new buffer starts with no users; every sharing Value and every holder retains it. A reader
    // that makes many Values at once may retain for all of them in one step and hand each its
    // reference with `Adopt`.
    struct Adopt {};
    void retain(uint32_t n = 1) noexcept { _refs.fetch_add(n, std::memory_order_relaxed); }
    void release(uint32_t n = 1) noexcept {
        if (_refs.fetch_sub(n, std::memory_order_acq_rel) == n) delete this;
    }

private:
    ~TextBuffer() = default;

    std::string _bytes;
    std::atomic<uint32_t> _refs{0};
};

using ValueVector = std::vector<Value>;

// Dictionary of string keys to Values that keeps its entries in insertion order (the order of the
// file it was read from) and looks keys up fast. Small maps are searched linearly; past a few
// entries a hash index over the entry vector is kept alongside.
//
// Iteration yields entries in order; an entry binds as `auto& [key, value]`, with the key read-only.
// As with std::vector, inserting may invalidate references and iterators to entries.
class ValueMap {
public:
    using Entry = ValueMapEntry;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    ValueMap() noexcept;
    ValueMap(std::initializer_list<std::pair<std::string, Value>> entries);
    ValueMap(const ValueMap& other);
    ValueMap(ValueMap&& other) noexcept;
    ValueMap& operator=(const ValueMap& other);
    ValueMap& operator=(ValueMap&& other) noexcept;
    ~ValueMap();

    size_t size() const;
    bool empty() const;
    void reserve(size_t n);
    void clear();

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return findIndex(key) != npos; }

    // The value under `key`; a missing key is appended with a Null value.
    Value& operator[](std::string key);
    // Replaces the value of an existing key in place, or appends the key.
    void set(std::string key, Value value);
    // Removes the key; the other entries keep their order. False when the key was not there.
    bool erase(std::string_view key);
    // The value under `key`, or a Null value when it is missing.
    const Value& at(std::string_view key) const;

    // Same keys with equal values; the order of the entries does not matter.
    bool operator==(const ValueMap& other) const;

private:
    struct KeyIndex;
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t findIndex(std::string_view key) const;
    void indexAppended();
    void rebuildIndex();

    std::vector<Entry> _entries;
    std::unique_ptr<KeyIndex> _index;  // only for maps past the linear-search size
};

// A property-list value: Null, Bool, Int (64-bit), Double, String, Vector or Map.
//
// The as*() readers convert between types the way a property-list reader is expected to: numbers
// from their text, text from numbers, bools from both. They never fail; a value that has no sensible
// conversion gives 0, false, "" or an empty container.
class Value {
public:
    enum class Type : uint8_t { Null, Bool, Int, Double, String, Vector, Map };

    constexpr Value() noexcept : _b(false), _type(Type::Null) {}
    Value(bool b) noexcept : _b(b), _type(Type::Bool) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T i) noexcept : _i(static_cast<int64_t>(i)), _type(Type::Int) {}
    // A float is kept as the double with the same shortest decimal form: 0.1f reads back as 0.1.
    Value(float f) noexcept;
    Value(double d) noexcept : _d(d), _type(Type::Double) {}
    Value(const char* s);
    Value(std::string s) noexcept : _s(std::move(s)), _type(Type::String) {}
    Value(std::string_view s) : _s(s), _type(Type::String) {}
    // A string that stays inside `buffer` (no copy); `text` must lie within the buffer.
    Value(TextBuffer& buffer, std::string_view text) noexcept;
    // The same with a reference to `buffer` that the caller has already taken for this value.
    Value(TextBuffer& buffer, std::string_view text, TextBuffer::Adopt) noexcept
        : _shared{text.data(), text.size(), &buffer}, _type(Type::String), _isShared(true) {}
    Value(ValueVector v) noexcept : _v(std::move(v)), _type(Type::Vector) {}
    Value(ValueMap m) noexcept : _m(std::move(m)), _type(Type::Map) {}

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() { destroy(); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isString() const { return _type == Type::String; }
    bool isNumber() const { return _type == Type::Int || _type == Type::Double; }
    bool isVector() const { return _type == Type::Vector; }
    bool isMap() const { return _type == Type::Map; }

    // Ints plainly, doubles in their shortest round-trip form, bools "true"/"false", Null and
    // containers "".
    std::string asString() const;
    // The held string without a copy; empty for every other type. It lives as long as the value
    // does and is not changed.
    std::string_view stringView() const;
    // Doubles truncate towards zero (clamped to the range), strings give their leading number or 0,
    // bools 1/0.
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // Strings: "true"/"yes" (any case) are true, "false"/"no" false, anything else by its leading
    // number (so "" and "0" are false). Numbers: not zero.
    bool asBool() const;
    // The held container, or a shared empty one for every other type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // The held container for changing; a value of another type becomes an empty container first.
    ValueVector& vector();
    ValueMap& map();

    // Same type and equal content (an Int never equals a Double).
    bool operator==(const Value& other) const;

    static const Value Null;

private:
    void destroy() noexcept;
    void constructFrom(const Value& other);
    void constructFrom(Value&& other) noexcept;

    // A string kept in a shared buffer rather than in a std::string of its own.
    struct Shared {
        const char* data;
        size_t size;
        TextBuffer* buffer;
    };

    union {
        bool _b;
        int64_t _i;
        double _d;
        std::string _s;
        Shared _shared;
        ValueVector _v;
        ValueMap _m;
    };
    Type _type;
    bool _isShared = false;  // with Type::String: _shared rather than _s
};

// One (key, value) pair of a ValueMap. The key cannot be changed in place, since the map indexes it.
class ValueMapEntry {
public:
    ValueMapEntry(std::string key, Value value) : _key(std::move(key)), _value(std::move(value)) {}

    const std::string& key() const { return _key; }
    Value& value() { return _value; }
    const Value& value() const { return _value; }

    template <size_t I>
    decltype(auto) get() const {
        if constexpr (I == 0) return static_cast<const std::string&>(_key);
        else return static_cast<const Value&>(_value);
    }
    template <size_t I>
    decltype(auto) get() {
        if constexpr (I == 0) return static_cast<const std::string&>(_key);
        else return static_cast<Value&>(_value);
    }

    bool operator==(const ValueMapEntry&) const = default;

private:
    friend class ValueMap;
    std::string _key;
    Value _value;
};

// Number text in the forms the readers above use, for code that reads numbers without a Value.
// The leading number of `text` after spaces ("12px" gives 12, "abc" 0); integers saturate.
int64_t parseLeadingInt(std::string_view text);
double parseLeadingDouble(std::string_view text);
// Shortest text that reads back as the same double ("0.1", "1e+21", "3").
std::string formatDouble(double d);

inline size_t ValueMap::size() const { return _entries.size(); }
inline bool ValueMap::empty() const { return _entries.empty(); }
inline ValueMap::iterator ValueMap::begin() { return _entries.begin(); }
inline ValueMap::iterator ValueMap::end() { return _entries.end(); }
inline ValueMap::const_iterator ValueMap::begin() const { return _entries.begin(); }
inline ValueMap::const_iterator ValueMap::end() const { return _entries.end(); }

}  // namespace eng

template <>
struct std::tuple_size<eng::ValueMapEntry> : std::integral_constant<size_t, 2> {};
template <>
struct std::tuple_element<0, eng::ValueMapEntry> {
    using type = const std::string;
};
template <>
struct std::tuple_element<1, eng::ValueMapEntry> {
    using type = eng::Value;
};
