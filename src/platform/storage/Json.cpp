#include "platform/storage/Json.h"

#include <charconv>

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

bool Parse(std::string_view text, Value& out, std::string* error) {
    try {
        out = Value::parse(text.begin(), text.end());
        return true;
    } catch (const Value::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string Dump(const Value& value, int indent) {
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace eng::Json
