#include "engine/files/PropertyList.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng::PropertyList {
namespace {

// Whitespace-only text is kept when it is all an element holds, so "<string>  </string>" reads
// back as two spaces, while the indentation between elements is dropped. Comments, processing
// instructions and the DOCTYPE are skipped. The text that opens an element is kept in the element
// itself rather than in a child node of its own: half the nodes to make and to walk, since nearly
// every element of a property list holds text only.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Strings up to this length fit in a std::string without an allocation of their own; they are
// copied rather than pinning the file's buffer.
constexpr size_t kShortString = 15;

// Deeper nesting than this is not a property list anyone wrote; refusing it keeps the recursion
// below off the end of the stack.
constexpr int kMaxDepth = 256;

const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Null:
            return "nothing";
        case Value::Type::Bool:
            return "a bool";
        case Value::Type::Int:
            return "an integer";
        case Value::Type::Double:
            return "a real";
        case Value::Type::String:
            return "a string";
        case Value::Type::Vector:
            return "an array";
        case Value::Type::Map:
            return "a dict";
    }
    return "?";
}

bool isElement(pugi::xml_node n) {
    return n.type() == pugi::node_element;
}

pugi::xml_node nextElement(pugi::xml_node n) {
    do n = n.next_sibling();
    while (n && !isElement(n));
    return n;
}

// Inline compare with a literal: it runs for every element of files with many thousands.
bool nameIs(const char* name, const char* literal) {
    for (;; ++name, ++literal) {
        if (*name != *literal) return false;
        if (*name == 0) return true;
    }
}

bool nameIs(pugi::xml_node n, const char* literal) {
    return nameIs(n.name(), literal);
}

bool isText(pugi::xml_node n) {
    pugi::xml_node_type t = n.type();
    return t == pugi::node_pcdata || t == pugi::node_cdata;
}

// Turns the parsed document into Values. Strings that lie in the parsed buffer are shared with it;
// the references to the buffer are taken in batches rather than one atomic step per string.
class Converter {
  public:
    Converter(std::string_view source, TextBuffer& buffer) : _source(source), _buffer(buffer) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (_credit > 0) _buffer.release(_credit);
    }

    Value convert(pugi::xml_node node, int depth) {
        if (depth > kMaxDepth) {
            if (!_reportedDepth) {
                log("property list: \"%.*s\" nests deeper than %d levels; the deeper values read as "
                    "null",
                    static_cast<int>(_source.size()), _source.data(), kMaxDepth);
                _reportedDepth = true;
            }
            return Value();
        }
        const char* name = node.name();
        // Told apart by the first letter before the full compare.
        switch (name[0]) {
            case 's':
                if (nameIs(name, "string")) return string(node);
                break;
            case 'k':
                if (nameIs(name, "key")) return string(node);
                break;
            case 'd':
                if (nameIs(name, "dict")) return dict(node, depth);
                if (nameIs(name, "date")) return string(node);
                if (nameIs(name, "data")) return data(node);
                break;
            case 'a':
                if (nameIs(name, "array")) return array(node, depth);
                break;
            case 'i':
                if (nameIs(name, "integer")) return Value(parseLeadingInt(text(node)));
                break;
            case 'r':
                if (nameIs(name, "real")) return Value(parseLeadingDouble(text(node)));
                break;
            case 't':
                if (nameIs(name, "true")) return Value(true);
                break;
            case 'f':
                if (nameIs(name, "false")) return Value(false);
                break;
            default:
                break;
        }
        unexpected("a value element", name);
        return Value();
    }

  private:
    static constexpr uint32_t kCreditBatch = 1u << 16;

    // The element's text when it lies in one piece (the text kept in the element, or a single
    // text child such as a CDATA section), else null.
    static const char* wholeText(pugi::xml_node node) {
        const char* embedded = node.value();
        pugi::xml_node child = node.first_child();
        if (!child) return embedded;
        if (*embedded == 0 && !child.next_sibling() && isText(child)) return child.value();
        return nullptr;
    }

    // The element's character data. Almost always in one piece, returned without a copy; text
    // split by CDATA sections or comments is joined in a scratch buffer.
    std::string_view text(pugi::xml_node node) {
        if (const char* whole = wholeText(node)) return whole;
        _scratch.assign(node.value());
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (isText(child)) _scratch += child.value();
        }
        return _scratch;
    }

    // A string element as a Value made in place by `make` (a shared slice when it can be one).
    template <class Make>
    decltype(auto) makeString(pugi::xml_node node, Make&& make) {
        if (const char* p = wholeText(node)) {
            size_t n = std::strlen(p);
            if (n > kShortString && _buffer.contains(p, n)) {
                if (_credit == 0) {
                    _buffer.retain(kCreditBatch);
                    _credit = kCreditBatch;
                }
                --_credit;
                return make(_buffer, std::string_view(p, n), TextBuffer::Adopt{});
            }
            return make(std::string_view(p, n));
        }
        return make(text(node));
    }

    Value string(pugi::xml_node node) {
        return makeString(node, [](auto&&... args) { return Value(std::forward<decltype(args)>(args)...); });
    }

    Value data(pugi::xml_node node) {
        std::string_view raw = text(node);
        std::string base64;
        base64.reserve(raw.size());
        for (char c : raw) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') base64 += c;
        }
        return Value(std::move(base64));
    }

    Value array(pugi::xml_node node, int depth) {
        Value result{ValueVector()};
        ValueVector& items = result.vector();
        // Nearly every child is an element (the text between them is dropped), so the children
        // are counted without asking each one its type.
        size_t count = 0;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) ++count;
        items.reserve(count);
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            // Strings, the bulk of a screenplay, go straight into their place in the array. Only an
            // element has a name, so the name test comes first.
            if (depth < kMaxDepth && nameIs(c, "string")) {
                makeString(
                    c, [&](auto&&... args) { items.emplace_back(std::forward<decltype(args)>(args)...); });
            } else if (isElement(c)) {
                items.push_back(convert(c, depth + 1));
            }
        }
        return result;
    }

    Value dict(pugi::xml_node node, int depth) {
        Value result{ValueMap()};
        ValueMap& entries = result.map();
        size_t count = 0;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) count += isElement(c);
        entries.reserve(count / 2);
        pugi::xml_node c = node.first_child();
        if (c && !isElement(c)) c = nextElement(c);
        while (c) {
            if (!nameIs(c, "key")) {
                unexpected("<key>", c.name());
                c = nextElement(c);
                continue;
            }
            std::string key(text(c));
            pugi::xml_node valueNode = nextElement(c);
            if (!valueNode || nameIs(valueNode, "key")) {
                unexpected("a value after <key>", valueNode ? "<key>" : "the end of the dict");
                entries.set(std::move(key), Value());
                c = valueNode;
                continue;
            }
            entries.set(std::move(key), convert(valueNode, depth + 1));
            c = nextElement(valueNode);
        }
        return result;
    }

    // One line per source is enough to point the game maker at a broken file.
    void unexpected(const char* expected, const char* found) {
        if (_reportedUnexpected) return;
        _reportedUnexpected = true;
        log("property list: expected %s in \"%.*s\", found <%s>; it reads as null", expected,
            static_cast<int>(_source.size()), _source.data(), found);
    }

    std::string_view _source;
    TextBuffer& _buffer;
    uint32_t _credit = 0;  // references to the buffer taken but not yet handed to a Value
    std::string _scratch;
    bool _reportedDepth = false;
    bool _reportedUnexpected = false;
};

// Keeps a buffer alive while it is parsed; the Values made from it hold it after that.
class BufferHold {
  public:
    explicit BufferHold(std::string bytes) : _buffer(new TextBuffer(std::move(bytes))) { _buffer->retain(); }
    BufferHold(const BufferHold&) = delete;
    BufferHold& operator=(const BufferHold&) = delete;
    ~BufferHold() { _buffer->release(); }
    TextBuffer& operator*() const { return *_buffer; }

  private:
    TextBuffer* _buffer;
};

// ---------------------------------------------------------------------------------------------
// Screenplays: a root array of strings and nothing else, read without a document tree.
//
// Only the plain shape is taken: an optional XML declaration (UTF-8), an optional DOCTYPE without
// an internal subset, an optional <plist> element around one <array> of <string> elements whose
// text uses the five named entities and any line ends. Anything else (comments, CDATA, other value
// elements, character references, another encoding, a byte-order mark, text between elements,
// content after the root) makes it give up, and the document reader takes the file instead. It
// writes the decoded text into a buffer of its own, so the file's bytes are still whole when it
// gives up. For what it takes, it gives exactly the document reader's Values.

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct PlainCursor {
    const char* p;
    const char* end;

    void skipSpaces() {
        while (p != end && isXmlSpace(*p)) ++p;
    }
    bool take(std::string_view literal) {
        if (static_cast<size_t>(end - p) < literal.size() ||
            std::memcmp(p, literal.data(), literal.size()) != 0)
            return false;
        p += literal.size();
        return true;
    }
    const char* find(char c) const {
        return static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
    }
};

// The character a named entity at `amp` stands for, and its length; 0 when it is none of the five.
size_t namedEntity(const char* amp, const char* end, char& decoded) {
    struct Entity {
        std::string_view text;
        char c;
    };
    static constexpr Entity kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    const auto left = static_cast<size_t>(end - amp);
    for (const Entity& e : kEntities) {
        if (left >= e.text.size() && std::memcmp(amp, e.text.data(), e.text.size()) == 0) {
            decoded = e.c;
            return e.text.size();
        }
    }
    return 0;
}

// True when the declaration names no encoding or UTF-8.
bool declaresUtf8(std::string_view declaration) {
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return true;
    PlainCursor c{declaration.data() + at + 8, declaration.data() + declaration.size()};
    c.skipSpaces();
    if (!c.take("=")) return false;
    c.skipSpaces();
    if (c.p == c.end || (*c.p != '"' && *c.p != '\'')) return false;
    const char quote = *c.p++;
    const char* close = c.find(quote);
    if (!close) return false;
    std::string_view name(c.p, static_cast<size_t>(close - c.p));
    if (name.size() != 5) return false;
    for (size_t i = 0; i < 5; ++i) {
        char ch = name[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != "utf-8"[i]) return false;
    }
    return true;
}

// Walks the plain shape. onText(start, end) reads one string's text from start and returns where
// the text ends (at its '<'), or null to refuse it; an empty element counts as text that ends
// where it starts. False as soon as the bytes leave the plain shape.
template <class OnText>
bool scanPlainStringArray(PlainCursor c, OnText&& onText) {
    c.skipSpaces();
    if (c.take("<?xml")) {
        if (c.p == c.end || !isXmlSpace(*c.p)) return false;  // another processing instruction
        const char* close = nullptr;
        for (const char* q = c.p;
             (q = static_cast<const char*>(std::memchr(q, '?', static_cast<size_t>(c.end - q)))); ++q) {
            if (q + 1 < c.end && q[1] == '>') {
                close = q;
                break;
            }
        }
        if (!close || !declaresUtf8(std::string_view(c.p, static_cast<size_t>(close - c.p)))) return false;
        c.p = close + 2;
        c.skipSpaces();
    }
    if (c.take("<!DOCTYPE")) {
        const char* close = c.find('>');
        if (!close) return false;
        for (const char* q = c.p; q != close; ++q)
            if (*q == '[' || *q == '<') return false;
        c.p = close + 1;
        c.skipSpaces();
    }
    bool inPlist = false;
    if (c.take("<plist")) {
        if (c.p == c.end) return false;
        if (*c.p != '>') {
            if (!isXmlSpace(*c.p)) return false;
            const char* close = c.find('>');
            if (!close || close[-1] == '/') return false;
            for (const char* q = c.p; q != close; ++q)
                if (*q == '<') return false;
            c.p = close;
        }
        ++c.p;
        inPlist = true;
        c.skipSpaces();
    }
    if (!c.take("<array/>")) {
        if (!c.take("<array>")) return false;
        for (;;) {
            c.skipSpaces();
            if (c.take("</array>")) break;
            if (c.take("<string/>")) {
                if (!onText(c.p, c.p)) return false;
                continue;
            }
            if (!c.take("<string>")) return false;
            const char* close = onText(c.p, c.end);
            if (!close) return false;
            c.p = close;
            if (!c.take("</string>")) return false;
        }
    }
    c.skipSpaces();
    if (inPlist) {
        if (!c.take("</plist>")) return false;
        c.skipSpaces();
    }
    return c.p == c.end;
}

// Bytes that end a run of plain text: the '<' that ends it, an entity, a carriage return, NUL.
constexpr auto kTextStops = [] {
    std::array<bool, 256> stops{};
    stops['<'] = stops['&'] = stops['\r'] = stops[0] = true;
    return stops;
}();

const char* findTextStop(const char* p, const char* end) {
    auto stop = [](char c) { return kTextStops[static_cast<unsigned char>(c)]; };
    for (; end - p >= 4; p += 4) {
        if (stop(p[0])) return p;
        if (stop(p[1])) return p + 1;
        if (stop(p[2])) return p + 2;
        if (stop(p[3])) return p + 3;
    }
    while (p != end && !stop(*p)) ++p;
    return p;
}

// Reads the bytes when they hold a plain array of strings; false otherwise. The strings' text goes,
// decoded as the document reader decodes it (entities, "\r\n" and a lone "\r" as "\n"), into a new
// buffer that the long strings then share.
bool readPlainStringArray(std::string_view bytes, Value& out) {
    // Made at the first string, so that files of another shape cost nothing here. The decoded text
    // is never longer than the file.
    std::optional<BufferHold> text;
    char* base = nullptr;
    size_t used = 0;
    uint32_t credit = 0;  // references to the text buffer taken but not yet handed to a Value
    constexpr uint32_t kCreditBatch = 1u << 16;

    Value result{ValueVector()};
    ValueVector& items = result.vector();
    auto onText = [&](const char* p, const char* end) -> const char* {
        if (!text) {
            text.emplace(std::string(bytes.size(), '\0'));
            base = (**text).data();
        }
        char* const start = base + used;
        char* w = start;
        if (p != end) {
            for (;;) {
                const char* stop = findTextStop(p, end);
                std::memcpy(w, p, static_cast<size_t>(stop - p));
                w += stop - p;
                p = stop;
                if (p == end) return nullptr;
                if (*p == '<') break;
                if (*p == '&') {
                    const size_t n = namedEntity(p, end, *w);
                    if (n == 0) return nullptr;
                    ++w;
                    p += n;
                } else if (*p == '\r') {
                    *w++ = '\n';
                    p += (p + 1 != end && p[1] == '\n') ? 2 : 1;
                } else {
                    return nullptr;  // NUL
                }
            }
        }
        const auto n = static_cast<size_t>(w - start);
        if (n > kShortString) {
            if (credit == 0) {
                (**text).retain(kCreditBatch);
                credit = kCreditBatch;
            }
            --credit;
            items.emplace_back(**text, std::string_view(start, n), TextBuffer::Adopt{});
            used += n;
        } else {
            items.emplace_back(std::string_view(start, n));  // its space is used again
        }
        return p;
    };
    const bool plain = scanPlainStringArray(PlainCursor{bytes.data(), bytes.data() + bytes.size()}, onText);
    if (credit > 0) (**text).release(credit);
    if (!plain) return false;
    out = std::move(result);
    return true;
}

// Parses inside the buffer, whose strings the result then shares.
Value parseShared(TextBuffer& buffer, std::string_view source) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_auto);
    if (!parsed) {
        log("property list: cannot read \"%.*s\": %s at byte %lld", static_cast<int>(source.size()),
            source.data(), parsed.description(), static_cast<long long>(parsed.offset));
        return Value();
    }
    pugi::xml_node root = doc.document_element();
    if (nameIs(root, "plist")) {
        pugi::xml_node first = root.first_child();
        if (first && !isElement(first)) first = nextElement(first);
        if (!first) {
            log("property list: \"%.*s\" holds no value", static_cast<int>(source.size()), source.data());
            return Value();
        }
        root = first;
    }
    return Converter(source, buffer).convert(root, 0);
}

Value parseDocument(std::string bytes, std::string_view source) {
    BufferHold buffer(std::move(bytes));
    return parseShared(*buffer, source);
}

Value parseBytes(std::string bytes, std::string_view source) {
    if (Value plain; readPlainStringArray(bytes, plain)) return plain;
    return parseDocument(std::move(bytes), source);
}

template <class Container>
Container rootAs(Value root, Value::Type type, std::string_view source) {
    if (root.getType() == type) {
        if constexpr (std::is_same_v<Container, ValueMap>)
            return std::move(root.map());
        else
            return std::move(root.vector());
    }
    // A Null root was a parse failure, already logged.
    if (!root.isNull()) {
        log("property list: expected %s at the root of \"%.*s\", found %s; it reads as empty", typeName(type),
            static_cast<int>(source.size()), source.data(), typeName(root.getType()));
    }
    return Container();
}

// ---------------------------------------------------------------------------------------------
// Writing

void appendEscaped(std::string& out, std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    const char* run = p;  // start of the stretch copied unchanged
    for (; p != end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>') continue;
        if (c == '\t' || c == '\n') continue;
        out.append(run, p);
        run = p + 1;
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case 0:
                break;  // XML text cannot hold NUL; it is dropped
            default: {
                // Other control characters (a carriage return among them, which readers would turn
                // into a line feed) go as character references so that they come back unchanged.
                char buf[8];
                auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int>(c));
                out += "&#";
                out.append(buf, res.ptr);
                out += ';';
            }
        }
    }
    out.append(run, end);
}

void appendIndent(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

void appendElement(std::string& out, int depth, const char* tag, std::string_view content, bool escape) {
    appendIndent(out, depth);
    out += '<';
    out += tag;
    out += '>';
    if (escape)
        appendEscaped(out, content);
    else
        out += content;
    out += "</";
    out += tag;
    out += ">\n";
}

void appendValue(std::string& out, const Value& v, int depth) {
    switch (v.getType()) {
        case Value::Type::Null:
            appendElement(out, depth, "string", {}, false);
            break;
        case Value::Type::Bool:
            appendIndent(out, depth);
            out += v.asBool() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Int:
            appendElement(out, depth, "integer", v.asString(), false);
            break;
        case Value::Type::Double:
            appendElement(out, depth, "real", formatDouble(v.asDouble()), false);
            break;
        case Value::Type::String:
            appendElement(out, depth, "string", v.stringView(), true);
            break;
        case Value::Type::Vector: {
            const ValueVector& items = v.asValueVector();
            appendIndent(out, depth);
            if (items.empty()) {
                out += "<array/>\n";
                break;
            }
            out += "<array>\n";
            for (const Value& item : items) appendValue(out, item, depth + 1);
            appendIndent(out, depth);
            out += "</array>\n";
            break;
        }
        case Value::Type::Map: {
            const ValueMap& entries = v.asValueMap();
            appendIndent(out, depth);
            if (entries.empty()) {
                out += "<dict/>\n";
                break;
            }
            out += "<dict>\n";
            for (const auto& [key, value] : entries) {
                appendElement(out, depth + 1, "key", key, true);
                appendValue(out, value, depth + 1);
            }
            appendIndent(out, depth);
            out += "</dict>\n";
            break;
        }
    }
}

constexpr std::string_view kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
constexpr std::string_view kFooter = "</plist>\n";

// ---------------------------------------------------------------------------------------------
// Geometry text

class GeometryText {
  public:
    explicit GeometryText(std::string_view s) : _p(s.data()), _end(s.data() + s.size()) {}

    void expect(char c) {
        skipSpaces();
        if (_ok && _p != _end && *_p == c)
            ++_p;
        else
            _ok = false;
    }

    float number() {
        skipSpaces();
        if (!_ok) return 0;
        if (_p != _end && *_p == '+') ++_p;
        float value = 0;
        auto [stop, ec] = std::from_chars(_p, _end, value);
        if (ec != std::errc()) {
            _ok = false;
            return 0;
        }
        _p = stop;
        return value;
    }

    // True when everything matched and nothing but spaces follows.
    bool finished() {
        skipSpaces();
        return _ok && _p == _end;
    }

  private:
    void skipSpaces() {
        while (_p != _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r')) ++_p;
    }

    const char* _p;
    const char* _end;
    bool _ok = true;
};

void readPair(GeometryText& t, float& a, float& b) {
    t.expect('{');
    a = t.number();
    t.expect(',');
    b = t.number();
    t.expect('}');
}

}  // namespace

Value readFromBytes(std::string_view bytes, std::string_view source) {
    if (Value plain; readPlainStringArray(bytes, plain)) return plain;
    return parseDocument(std::string(bytes), source);
}

Value readFromBuffer(std::string bytes, std::string_view source) {
    return parseBytes(std::move(bytes), source);
}

ValueMap readValueMapFromBytes(std::string_view bytes, std::string_view source) {
    return rootAs<ValueMap>(readFromBytes(bytes, source), Value::Type::Map, source);
}

ValueVector readValueVectorFromBytes(std::string_view bytes, std::string_view source) {
    return rootAs<ValueVector>(readFromBytes(bytes, source), Value::Type::Vector, source);
}

Value readFile(std::string_view name) {
    std::string bytes, path;
    if (!FileUtils::shared().getContentsOfFile(name, bytes, &path)) return Value();
    return parseBytes(std::move(bytes), path);
}

ValueMap readValueMapFile(std::string_view name) {
    std::string bytes, path;
    if (!FileUtils::shared().getContentsOfFile(name, bytes, &path)) return {};
    return rootAs<ValueMap>(parseBytes(std::move(bytes), path), Value::Type::Map, path);
}

ValueVector readValueVectorFile(std::string_view name) {
    std::string bytes, path;
    if (!FileUtils::shared().getContentsOfFile(name, bytes, &path)) return {};
    return rootAs<ValueVector>(parseBytes(std::move(bytes), path), Value::Type::Vector, path);
}

std::string writeToString(const Value& root) {
    std::string out;
    out.reserve(256);
    out += kHeader;
    appendValue(out, root, 0);
    out += kFooter;
    return out;
}

std::string writeToString(const ValueMap& root) {
    // The Value wrapper is only a view for the writer; copying the map into one would double the
    // memory for big files, so the top level is written here.
    std::string out;
    out.reserve(256);
    out += kHeader;
    if (root.empty()) {
        out += "<dict/>\n";
    } else {
        out += "<dict>\n";
        for (const auto& [key, value] : root) {
            appendElement(out, 1, "key", key, true);
            appendValue(out, value, 1);
        }
        out += "</dict>\n";
    }
    out += kFooter;
    return out;
}

std::string writeToString(const ValueVector& root) {
    std::string out;
    out.reserve(256);
    out += kHeader;
    if (root.empty()) {
        out += "<array/>\n";
    } else {
        out += "<array>\n";
        for (const Value& item : root) appendValue(out, item, 1);
        out += "</array>\n";
    }
    out += kFooter;
    return out;
}

bool writeToFile(const ValueMap& root, std::string_view path) {
    return FileUtils::shared().writeStringToFile(writeToString(root), path);
}

bool writeToFile(const ValueVector& root, std::string_view path) {
    return FileUtils::shared().writeStringToFile(writeToString(root), path);
}

Rect rectFromString(std::string_view text) {
    GeometryText t(text);
    float x, y, w, h;
    t.expect('{');
    readPair(t, x, y);
    t.expect(',');
    readPair(t, w, h);
    t.expect('}');
    return t.finished() ? Rect(x, y, w, h) : Rect();
}

Vec2 pointFromString(std::string_view text) {
    GeometryText t(text);
    float x, y;
    readPair(t, x, y);
    return t.finished() ? Vec2(x, y) : Vec2();
}

Size sizeFromString(std::string_view text) {
    GeometryText t(text);
    float w, h;
    readPair(t, w, h);
    return t.finished() ? Size(w, h) : Size();
}

}  // namespace eng::PropertyList
