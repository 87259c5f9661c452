#pragma once
// Signed, expiring access tokens: base64url(claims JSON) "." base64url(MAC), the MAC by
// libsodium's crypto_auth (HMAC-SHA-512-256) under the server's signing key. The claims name the
// account; nothing a client sends besides a valid token is taken as identity.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Velmoor::Tambrel::Server {

struct TokenClaims {
    std::string uid;
    int64_t expiresAt = 0;  // Unix seconds
    std::string kind;       // "access"
};

class TokenSigner {
public:
    static constexpr size_t KeySize = 32;
    // The key is derived from secret material of at least 32 bytes (a key file's contents or a
    // setting); throws std::invalid_argument when it is shorter.
    explicit TokenSigner(const std::string& secret);

    std::string Sign(const TokenClaims& claims) const;
    // The claims of a well-formed, correctly signed token that has not expired at `now`.
    std::optional<TokenClaims> Verify(const std::string& token, int64_t now) const;

private:
    std::array<unsigned char, KeySize> key_{};
};

std::string Base64UrlEncode(const std::string& bytes);
std::optional<std::string> Base64UrlDecode(const std::string& text);

}  // namespace Velmoor::Tambrel::Server
