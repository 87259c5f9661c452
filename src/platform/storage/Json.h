#pragma once
// JSON for plain records. A record names its fields once:
//
//     struct SongItemModel { std::string itemName; int highestScore = 0; };
//     TAMBREL_JSON_RECORD(SongItemModel, itemName, highestScore)
//
// (at namespace scope, in the record's namespace) and then reads and writes as JSON with the
// field names as keys, in field order. The rules:
// - a missing key, or a key holding null, keeps the field's default; unknown keys are ignored;
// - a value of the wrong kind (text for an int, a fraction or an out-of-range number for an int,
//   an object for a list...) makes the whole text Invalid; nothing is half-read into the caller;
// - float fields are 32-bit and are written as the shortest text that reads back as the same
//   float (4.3333335); ints accept whole numbers written with a fraction part (3.0);
// - enums are their underlying numbers; std::vector, std::map<std::string, T>, std::optional,
//   nested records and raw Json::Value fields all work; a null list element reads as a default one.
// The macro also gives to_json/from_json for nlohmann::ordered_json (from_json throws
// Json::TypeError on a wrong kind), so records mix with nlohmann code.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng::Json {

using Value = nlohmann::ordered_json;

struct TypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ok: a value was read. Null: the text is the JSON null. Invalid: not JSON, or not this type.
enum class Status { Ok, Null, Invalid };

template <typename T>
struct Result {
    Status status = Status::Invalid;
    T value{};          // default-constructed unless Ok
    std::string error;  // what went wrong when Invalid
    bool ok() const { return status == Status::Ok; }
    bool null() const { return status == Status::Null; }
    bool invalid() const { return status == Status::Invalid; }
};

// The double that nlohmann writes as the shortest text of `v` as a float.
double FloatValue(float v);

// Parses any JSON text. On failure returns false and fills `error`.
bool Parse(std::string_view text, Value& out, std::string* error = nullptr);
// Compact text; invalid UTF-8 in strings is written as U+FFFD instead of failing.
std::string Dump(const Value& value, int indent = -1);

template <typename T, typename = void>
struct Codec;

namespace detail {

template <typename T>
concept Record = requires(Value& j, const T& c, T& m, std::string& e) {
    TambrelJsonWrite(j, c);
    { TambrelJsonRead(j, m, e) } -> std::same_as<bool>;
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Errors are built from the inside out: "[2].highestScore: expected an integer".
inline bool Fail(std::string& error, const char* what) {
    error = std::string(": expected ") + what;
    return false;
}

}  // namespace detail

template <typename T>
void Write(const T& value, Value& out) {
    Codec<T>::Write(value, out);
}

template <typename T>
Value ToValue(const T& value) {
    Value out;
    Codec<T>::Write(value, out);
    return out;
}

// Reads `in` into `out`; a null reads as a default value.
template <typename T>
bool Read(const Value& in, T& out, std::string& error) {
    if (in.is_null()) {
        out = T{};
        return true;
    }
    return Codec<T>::Read(in, out, error);
}

template <>
struct Codec<bool> {
    static void Write(bool v, Value& out) { out = v; }
    static bool Read(const Value& in, bool& out, std::string& error) {
        if (!in.is_boolean()) return detail::Fail(error, "true or false");
        out = in.get<bool>();
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Write(T v, Value& out) { out = v; }
    static bool Read(const Value& in, T& out, std::string& error) {
        using L = std::numeric_limits<T>;
        if (in.is_number_unsigned()) {
            auto v = in.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(L::max())) return detail::Fail(error, "an integer in range");
            out = static_cast<T>(v);
            return true;
        }
        if (in.is_number_integer()) {
            auto v = in.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0) return detail::Fail(error, "an integer in range");
            } else {
                if (v < static_cast<std::int64_t>(L::min())) return detail::Fail(error, "an integer in range");
            }
            if (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max()))
                return detail::Fail(error, "an integer in range");
            out = static_cast<T>(v);
            return true;
        }
        if (in.is_number_float()) {
            double d = in.get<double>();
            // Bounds as doubles: max() may round up, so the upper test is strict.
            if (d != std::trunc(d) || !(d >= static_cast<double>(L::min())) || !(d < static_cast<double>(L::max()) + 1.0))
                return detail::Fail(error, "an integer");
            out = static_cast<T>(d);
            return true;
        }
        return detail::Fail(error, "an integer");
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Write(T v, Value& out) { Codec<U>::Write(static_cast<U>(v), out); }
    static bool Read(const Value& in, T& out, std::string& error) {
        U u{};
        if (!Codec<U>::Read(in, u, error)) return false;
        out = static_cast<T>(u);
        return true;
    }
};

template <>
struct Codec<float> {
    static void Write(float v, Value& out) { out = FloatValue(v); }
    static bool Read(const Value& in, float& out, std::string& error) {
        if (!in.is_number()) return detail::Fail(error, "a number");
        double d = in.get<double>();
        const double max = std::numeric_limits<float>::max();
        if (std::isfinite(d) && std::fabs(d) > max) {
            // The shortest text of the largest float reads as a double a little above it; that
            // still rounds to the float, up to half a step above it (2^103).
            if (std::fabs(d) >= max + 0x1p103) return detail::Fail(error, "a number in the range of a float");
            d = std::copysign(max, d);
        }
        out = static_cast<float>(d);
        return true;
    }
};

template <>
struct Codec<double> {
    static void Write(double v, Value& out) { out = v; }
    static bool Read(const Value& in, double& out, std::string& error) {
        if (!in.is_number()) return detail::Fail(error, "a number");
        out = in.get<double>();
        return true;
    }
};

template <>
struct Codec<std::string> {
    static void Write(const std::string& v, Value& out) { out = v; }
    static bool Read(const Value& in, std::string& out, std::string& error) {
        if (!in.is_string()) return detail::Fail(error, "a text");
        out = in.get_ref<const std::string&>();
        return true;
    }
};

template <>
struct Codec<Value> {
    static void Write(const Value& v, Value& out) { out = v; }
    static bool Read(const Value& in, Value& out, std::string&) {
        out = in;
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::IsVector<T>::value>> {
    static void Write(const T& v, Value& out) {
        out = Value::array();
        for (const auto& item : v) {
            Value element;
            Codec<typename T::value_type>::Write(item, element);
            out.push_back(std::move(element));
        }
    }
    static bool Read(const Value& in, T& out, std::string& error) {
        if (!in.is_array()) return detail::Fail(error, "a list");
        T items;
        items.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            typename T::value_type item{};
            if (!Json::Read(in[i], item, error)) {
                error = "[" + std::to_string(i) + "]" + error;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::IsStringMap<T>::value>> {
    static void Write(const T& v, Value& out) {
        out = Value::object();
        for (const auto& [key, item] : v) Codec<typename T::mapped_type>::Write(item, out[key]);
    }
    static bool Read(const Value& in, T& out, std::string& error) {
        if (!in.is_object()) return detail::Fail(error, "an object");
        T items;
        for (auto it = in.begin(); it != in.end(); ++it) {
            typename T::mapped_type item{};
            if (!Json::Read(it.value(), item, error)) {
                error = "." + it.key() + error;
                return false;
            }
            items[it.key()] = std::move(item);
        }
        out = std::move(items);
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::IsOptional<T>::value>> {
    static void Write(const T& v, Value& out) {
        if (v) Codec<typename T::value_type>::Write(*v, out);
        else out = nullptr;
    }
    static bool Read(const Value& in, T& out, std::string& error) {
        typename T::value_type item{};
        if (!Json::Read(in, item, error)) return false;
        out = std::move(item);
        return true;
    }
};

template <typename T>
struct Codec<T, std::enable_if_t<detail::Record<T>>> {
    static void Write(const T& v, Value& out) { TambrelJsonWrite(out, v); }
    static bool Read(const Value& in, T& out, std::string& error) {
        if (!in.is_object()) return detail::Fail(error, "an object");
        T record = out;
        if (!TambrelJsonRead(in, record, error)) return false;
        out = std::move(record);
        return true;
    }
};

// Used by the record macro.
template <typename T>
void WriteField(Value& out, const char* name, const T& field) {
    Codec<T>::Write(field, out[name]);
}

template <typename T>
bool ReadField(const Value& in, const char* name, T& field, std::string& error) {
    auto it = in.find(name);
    if (it == in.end() || it->is_null()) return true;
    if (!Codec<T>::Read(*it, field, error)) {
        error = "." + std::string(name) + error;
        return false;
    }
    return true;
}

// Reads a parsed value as T: Null for a JSON null, Invalid for a value of the wrong kind.
template <typename T>
Result<T> FromValue(const Value& value) {
    Result<T> result;
    if (value.is_null()) {
        result.status = Status::Null;
        return result;
    }
    std::string error;
    if (!Codec<T>::Read(value, result.value, error)) {
        result.value = T{};
        result.error = "$" + error;
        return result;
    }
    result.status = Status::Ok;
    return result;
}

// Reads a JSON text as T. Empty or blank text is Invalid (it is no JSON).
template <typename T>
Result<T> FromText(std::string_view text) {
    Value value;
    std::string error;
    if (!Parse(text, value, &error)) {
        Result<T> result;
        result.error = error;
        return result;
    }
    return FromValue<T>(value);
}

template <typename T>
std::string ToText(const T& value, int indent = -1) {
    return Dump(ToValue(value), indent);
}

}  // namespace eng::Json

// A for-each over macro arguments (no fixed upper count worth worrying about: 4^4 rounds).
#define TAMBREL_JSON_PARENS ()
#define TAMBREL_JSON_EXPAND(...) TAMBREL_JSON_EXPAND3(TAMBREL_JSON_EXPAND3(TAMBREL_JSON_EXPAND3(TAMBREL_JSON_EXPAND3(__VA_ARGS__))))
#define TAMBREL_JSON_EXPAND3(...) TAMBREL_JSON_EXPAND2(TAMBREL_JSON_EXPAND2(TAMBREL_JSON_EXPAND2(TAMBREL_JSON_EXPAND2(__VA_ARGS__))))
#define TAMBREL_JSON_EXPAND2(...) TAMBREL_JSON_EXPAND1(TAMBREL_JSON_EXPAND1(TAMBREL_JSON_EXPAND1(TAMBREL_JSON_EXPAND1(__VA_ARGS__))))
#define TAMBREL_JSON_EXPAND1(...) __VA_ARGS__
#define TAMBREL_JSON_FOR_EACH(macro, ...) __VA_OPT__(TAMBREL_JSON_EXPAND(TAMBREL_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define TAMBREL_JSON_FOR_EACH_STEP(macro, a, ...) macro(a) __VA_OPT__(TAMBREL_JSON_FOR_EACH_AGAIN TAMBREL_JSON_PARENS(macro, __VA_ARGS__))
#define TAMBREL_JSON_FOR_EACH_AGAIN() TAMBREL_JSON_FOR_EACH_STEP

#define TAMBREL_JSON_WRITE_FIELD(f) ::eng::Json::WriteField(json_, #f, record_.f);
#define TAMBREL_JSON_READ_FIELD(f) \
    if (!::eng::Json::ReadField(json_, #f, record_.f, error_)) return false;

#define TAMBREL_JSON_NLOHMANN_HOOKS(Type)                                                        \
    [[maybe_unused]] inline void to_json(::eng::Json::Value& json_, const Type& record_) {       \
        TambrelJsonWrite(json_, record_);                                                        \
    }                                                                                            \
    [[maybe_unused]] inline void from_json(const ::eng::Json::Value& json_, Type& record_) {     \
        std::string error_;                                                                      \
        if (!::eng::Json::Codec<Type>::Read(json_, record_, error_))                             \
            throw ::eng::Json::TypeError(#Type " $" + error_);                                   \
    }

#define TAMBREL_JSON_RECORD(Type, ...)                                                            \
    [[maybe_unused]] inline void TambrelJsonWrite(::eng::Json::Value& json_, const Type& record_) { \
        json_ = ::eng::Json::Value::object();                                                    \
        (void)record_;                                                                           \
        TAMBREL_JSON_FOR_EACH(TAMBREL_JSON_WRITE_FIELD, __VA_ARGS__)                            \
    }                                                                                            \
    [[maybe_unused]] inline bool TambrelJsonRead(const ::eng::Json::Value& json_, Type& record_, std::string& error_) { \
        (void)json_, (void)record_, (void)error_;                                                \
        TAMBREL_JSON_FOR_EACH(TAMBREL_JSON_READ_FIELD, __VA_ARGS__)                             \
        return true;                                                                             \
    }                                                                                            \
    TAMBREL_JSON_NLOHMANN_HOOKS(Type)

// A record that extends another record: the base's fields come first, as they are declared.
#define TAMBREL_JSON_RECORD_DERIVED(Type, Base, ...)                                              \
    [[maybe_unused]] inline void TambrelJsonWrite(::eng::Json::Value& json_, const Type& record_) { \
        TambrelJsonWrite(json_, static_cast<const Base&>(record_));                              \
        TAMBREL_JSON_FOR_EACH(TAMBREL_JSON_WRITE_FIELD, __VA_ARGS__)                            \
    }                                                                                            \
    [[maybe_unused]] inline bool TambrelJsonRead(const ::eng::Json::Value& json_, Type& record_, std::string& error_) { \
        if (!TambrelJsonRead(json_, static_cast<Base&>(record_), error_)) return false;          \
        TAMBREL_JSON_FOR_EACH(TAMBREL_JSON_READ_FIELD, __VA_ARGS__)                             \
        return true;                                                                             \
    }                                                                                            \
    TAMBREL_JSON_NLOHMANN_HOOKS(Type)
