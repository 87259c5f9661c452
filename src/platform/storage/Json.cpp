#include "platform/storage/Json.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace eng::Json {

double FloatValue(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    // The shortest decimal of the float, read back as a double: nlohmann then writes that same
    // short text instead of the float's exact binary value (4.333333492279053).
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return static_cast<double>(v);
    double d = 0;
    if (std::from_chars(buf, end, d).ec != std::errc()) return static_cast<double>(v);
    return d;
}

namespace {

// Builds the document the way nlohmann's own parser does, but appends each key of an object
// instead of searching the keys read so far: outside input with a great many keys in one object
// parses in n log n, not n^2. Repeated keys keep the first position and the last value, as
// nlohmann's parser gives them.
class AppendingBuilder {
public:
    explicit AppendingBuilder(Value& root) : root_(root) {}

    bool null() { return Place(Value(nullptr)); }
    bool boolean(bool v) { return Place(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return Place(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return Place(Value(v)); }
    bool number_float(Value::number_float_t v, const Value::string_t&) { return Place(Value(v)); }
    bool string(Value::string_t& v) { return Place(Value(std::move(v))); }
    bool binary(Value::binary_t& v) { return Place(Value::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Value::object()); }
    bool key(Value::string_t& k) {
        auto& members = stack_.back()->get_ref<Value::object_t&>();
        members.emplace_back(std::move(k), nullptr);
        element_ = &members.back().second;
        return true;
    }
    bool end_object() {
        KeepLastOfRepeatedKeys(stack_.back()->get_ref<Value::object_t&>());
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Value::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }
    const std::string& error() const { return error_; }

private:
    bool Place(Value&& v) {
        Slot() = std::move(v);
        return true;
    }
    bool Open(Value&& v) {
        Value& slot = Slot();
        slot = std::move(v);
        stack_.push_back(&slot);
        return true;
    }
    // Where the next value goes: the root, the end of the open array, or the key just read.
    Value& Slot() {
        if (stack_.empty()) return root_;
        Value* top = stack_.back();
        if (top->is_array()) {
            auto& items = top->get_ref<Value::array_t&>();
            items.emplace_back();
            return items.back();
        }
        return *element_;
    }
    static void KeepLastOfRepeatedKeys(Value::object_t& object) {
        // Indexed as the vector it is (the map's own [] looks a key up).
        auto& members = static_cast<std::vector<Value::object_t::value_type, Value::object_t::allocator_type>&>(object);
        const size_t n = members.size();
        if (n < 2) return;
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return members[a].first < members[b].first; });
        std::vector<char> keep(n, 1);
        bool repeated = false;
        for (size_t run = 0; run < n;) {
            size_t end = run + 1;
            while (end < n && members[order[end]].first == members[order[run]].first) ++end;
            if (end - run > 1) {
                repeated = true;
                members[order[run]].second = std::move(members[order[end - 1]].second);
                for (size_t i = run + 1; i < end; ++i) keep[order[i]] = 0;
            }
            run = end;
        }
        if (!repeated) return;
        Value::object_t kept;
        kept.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (keep[i]) kept.emplace_back(members[i].first, std::move(members[i].second));
        object = std::move(kept);
    }

    Value& root_;
    std::vector<Value*> stack_;
    Value* element_ = nullptr;
    std::string error_;
};

}  // namespace

bool Parse(std::string_view text, Value& out, std::string* error) {
    Value parsed;
    AppendingBuilder builder(parsed);
    bool ok = false;
    try {
        ok = Value::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Value::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    if (!ok) {
        if (error) *error = builder.error();
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string Dump(const Value& value, int indent) {
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace eng::Json
