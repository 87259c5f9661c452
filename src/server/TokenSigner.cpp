/*
 * Issues and checks tokens made of two base64url parts joined by a dot: the claims as JSON and a
 * MAC over the encoded claims. Sign and Verify share one key, which the constructor derives from
 * the secret, so processes given the same secret accept each other's tokens. Verify goes from
 * cheap checks of shape to the MAC, and decodes the claims only once the MAC matches.
 */
#include "server/TokenSigner.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Velmoor::Tambrel::Server {

namespace {
constexpr size_t MaxTokenLength = 2048;
}

std::string Base64UrlEncode(const std::string& bytes) {
    // The length from libsodium includes the terminating NUL, which the resize below removes
    // again.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::optional<std::string> Base64UrlDecode(const std::string& text) {
    std::string out(text.size(), '\0');
    size_t len = 0;
    // With no end pointer passed, libsodium fails unless the whole text was consumed, so trailing
    // characters are an error. The text's own size is room enough, as decoding shrinks it.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

TokenSigner::TokenSigner(const std::string& secret) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    if (secret.size() < KeySize) throw std::invalid_argument("the token-signing key needs at least 32 bytes");
    static const char context[] = "tambrel-token-key";
    // Hashes the secret with the context as the hash key, without its closing NUL. Changing the
    // context changes the derived key, and tokens already issued stop verifying.
    crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       reinterpret_cast<const unsigned char*>(context), sizeof context - 1);
}

std::string TokenSigner::Sign(const TokenClaims& claims) const {
    nlohmann::json j{{"uid", claims.uid}, {"exp", claims.expiresAt}, {"kind", claims.kind}};
    std::string body = Base64UrlEncode(j.dump());
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key_.data());
    return body + "." + Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), sizeof mac));
}

std::optional<TokenClaims> TokenSigner::Verify(const std::string& token, int64_t now) const {
    if (token.size() > MaxTokenLength) return std::nullopt;
    auto dot = token.find('.');
    // Exactly one dot is allowed: "a.b" goes on, while "ab" and "a.b.c" are refused.
    if (dot == std::string::npos || token.find('.', dot + 1) != std::string::npos) return std::nullopt;
    std::string body = token.substr(0, dot);
    auto mac = Base64UrlDecode(token.substr(dot + 1));
    if (!mac || mac->size() != crypto_auth_BYTES) return std::nullopt;
    if (crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                           reinterpret_cast<const unsigned char*>(body.data()), body.size(), key_.data()) != 0)
        return std::nullopt;
    auto claimsText = Base64UrlDecode(body);
    if (!claimsText) return std::nullopt;
    // Parsing with exceptions off yields a discarded value on bad JSON, which the is_object test
    // below catches.
    auto j = nlohmann::json::parse(*claimsText, nullptr, false);
    if (!j.is_object() || !j.contains("uid") || !j["uid"].is_string() || !j.contains("exp") ||
        !j["exp"].is_number_integer() || !j.contains("kind") || !j["kind"].is_string())
        return std::nullopt;
    TokenClaims c{j["uid"].get<std::string>(), j["exp"].get<int64_t>(), j["kind"].get<std::string>()};
    // The expiry second itself is already too late: a token with exp 100 passes at 99 and fails at
    // 100.
    if (c.expiresAt <= now) return std::nullopt;
    return c;
}

}  // namespace Velmoor::Tambrel::Server
