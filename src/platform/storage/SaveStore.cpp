/*
 * Saves texts as files under the data folder, encrypted with AES-256-GCM unless the setting turns
 * that off. An encrypted file is a header (magic, version, salt, nonce), the ciphertext and a tag.
 * Its key comes in two steps: a slow one from the password to a master key, cached in memory, and
 * a fast one from the master key and the file's salt. Save runs Encode before it touches the disk;
 * Load and LoadResource differ only in where the bytes come from and share FromBytes and Decode.
 */
#include "platform/storage/SaveStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"

namespace eng {

namespace {

constexpr char kMagic[4] = {'T', 'B', 'S', 'V'};
constexpr unsigned char kVersion = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// 4 + 1 + 16 + 12 = 33 bytes. With the 16 of the tag, a text of 100 bytes makes a file of 149.
constexpr size_t kHeaderSize = sizeof kMagic + 1 + kSaltSize + kNonceSize;
// Not stored in the file, and neither are the two strings below: changing one gives other keys,
// and files written before no longer decrypt.
constexpr int kIterations = 100000;
// PBKDF2's own salt only separates this use of the password from any other; every file's key
// is made unique by the file's random salt.
constexpr std::string_view kMasterSalt = "tambrel.savestore.master.v1";
constexpr std::string_view kFileKeyInfo = "tambrel.savestore.file.v1";

using Key = std::array<unsigned char, 32>;

// Master keys by SHA-256 of the password, so the cache holds no copy of a password.
std::mutex g_keyMutex;
std::map<Key, Key> g_masterKeys;

// Wipes a key on every way out of a function. It holds only a reference, so it must be declared
// after its key, to be destroyed before it.
struct Cleanse {
    Key& key;
    ~Cleanse() { OPENSSL_cleanse(key.data(), key.size()); }
};

// Holds the lock through the slow derivation, so a second thread with the same password waits and
// then finds the result in the cache instead of computing it again.
bool MasterKey(const std::string& password, Key& out) {
    Key id{};
    SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), id.data());
    std::lock_guard<std::mutex> lock(g_keyMutex);
    auto it = g_masterKeys.find(id);
    if (it != g_masterKeys.end()) {
        out = it->second;
        return true;
    }
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(kMasterSalt.data()), static_cast<int>(kMasterSalt.size()),
                          kIterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        return false;
    // A handful of passwords at most are ever used in one run; keep the cache from growing anyway.
    if (g_masterKeys.size() >= 8) {
        // The keys are wiped before clear, which frees the memory without overwriting it. The
        // cache then starts again with the new key alone.
        for (auto& [_, k] : g_masterKeys) OPENSSL_cleanse(k.data(), k.size());
        g_masterKeys.clear();
    }
    g_masterKeys.emplace(id, out);
    return true;
}

// Derives the key of one file with HKDF. salt must point to kSaltSize bytes: fresh random ones in
// Encode, those from the header in Decode, which is how both reach the same key.
bool FileKey(const std::string& password, const unsigned char* salt, Key& out) {
    Key master{};
    Cleanse wipe{master};
    if (!MasterKey(password, master)) return false;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    if (!ctx) return false;
    // Goes in as the room in out and comes back as the number of bytes written, which must be all
    // 32.
    size_t len = out.size();
    bool ok = EVP_PKEY_derive_init(ctx) == 1 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) == 1 &&
              EVP_PKEY_CTX_set1_hkdf_salt(ctx, salt, static_cast<int>(kSaltSize)) == 1 &&
              EVP_PKEY_CTX_set1_hkdf_key(ctx, master.data(), static_cast<int>(master.size())) == 1 &&
              EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(kFileKeyInfo.data()),
                                          static_cast<int>(kFileKeyInfo.size())) == 1 &&
              EVP_PKEY_derive(ctx, out.data(), &len) == 1 && len == out.size();
    // The steps above are one && chain without early returns, so the context is freed whichever of
    // them fails.
    EVP_PKEY_CTX_free(ctx);
    return ok;
}

struct CipherCtx {
    // May be null when allocation fails, so users test c.ctx before the first call; freeing null
    // does nothing.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char* U(const char* p) { return reinterpret_cast<const unsigned char*>(p); }
unsigned char* U(char* p) { return reinterpret_cast<unsigned char*>(p); }

// Shared by files and resources. An unreadable file and one that does not decrypt both give a
// default LoadResult, and the log tells them apart; Missing is passed on without a warning.
LoadResult FromBytes(ReadResult read, const SaveSetting& setting, std::string_view what) {
    if (read.status == ReadStatus::Missing) return {LoadStatus::Missing, {}};
    if (read.status != ReadStatus::Ok) {
        Log::Warning("[SaveStore] Cannot read " + std::string(what));
        return {};
    }
    auto text = SaveStore::Decode(read.bytes, setting);
    if (!text) {
        Log::Warning("[SaveStore] Cannot decrypt " + std::string(what));
        return {};
    }
    return {LoadStatus::Ok, std::move(*text)};
}

std::optional<std::filesystem::path> KeyPath(std::string_view key) {
    auto path = DataFolder::Resolve(key);
    if (!path) Log::Warning("[SaveStore] Refused key \"" + std::string(key) + "\"");
    return path;
}

}  // namespace

const std::string& SaveSetting::DefaultPassword() {
    static const std::string password = "Vq3cN7zM7oCk9pRo";
    return password;
}

std::optional<std::string> SaveStore::Encode(std::string_view text, const SaveSetting& setting) {
    if (!setting.encrypt) return std::string(text);
    // OpenSSL takes lengths as int. The margin of 64 covers the 49 bytes of header and tag, so
    // whatever is encoded here also stays under the size limit in Decode.
    if (text.size() > static_cast<size_t>(INT32_MAX) - 64) return std::nullopt;

    std::string out(kHeaderSize + text.size() + kTagSize, '\0');
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[sizeof kMagic] = static_cast<char>(kVersion);
    unsigned char* salt = U(out.data()) + sizeof kMagic + 1;
    unsigned char* nonce = salt + kSaltSize;
    // One call fills both, since the nonce lies right behind the salt: bytes 5 to 20 and 21 to 32.
    // Both are new on each save, so saving the same text twice gives different files.
    if (RAND_bytes(salt, static_cast<int>(kSaltSize + kNonceSize)) != 1) return std::nullopt;

    Key key{};
    Cleanse wipe{key};
    if (!FileKey(setting.password, salt, key)) return std::nullopt;

    CipherCtx c;
    int len = 0, fin = 0;
    unsigned char* body = U(out.data()) + kHeaderSize;
    // The order matters: cipher, nonce length, then key and nonce. The header goes in with no
    // output buffer, which authenticates it without encrypting it, so a change to any header byte
    // makes Decode fail. The second update overwrites len, so body + len is the end of the text.
    // The tag exists only after the final step.
    bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
              EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(c.ctx, nullptr, &len, U(out.data()), static_cast<int>(kHeaderSize)) == 1 &&
              EVP_EncryptUpdate(c.ctx, body, &len, U(text.data()), static_cast<int>(text.size())) == 1 &&
              EVP_EncryptFinal_ex(c.ctx, body + len, &fin) == 1 &&
              static_cast<size_t>(len + fin) == text.size() &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), body + text.size()) == 1;
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::string> SaveStore::Decode(std::string_view bytes, const SaveSetting& setting) {
    // Nothing is checked in this case: an encrypted file comes back as its raw bytes, so a file
    // must be read with the same encrypt setting it was written with.
    if (!setting.encrypt) return std::string(bytes);
    // An empty text still makes 49 bytes. Checking this first also keeps the subtraction for size
    // below from wrapping around.
    if (bytes.size() < kHeaderSize + kTagSize || bytes.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 || static_cast<unsigned char>(bytes[sizeof kMagic]) != kVersion)
        return std::nullopt;
    const unsigned char* salt = U(bytes.data()) + sizeof kMagic + 1;
    const unsigned char* nonce = salt + kSaltSize;
    const size_t size = bytes.size() - kHeaderSize - kTagSize;
    const unsigned char* body = U(bytes.data()) + kHeaderSize;
    unsigned char tag[kTagSize];
    // Copied because the ctrl call below takes a pointer to non-const data.
    std::memcpy(tag, body + size, kTagSize);

    Key key{};
    Cleanse wipe{key};
    if (!FileKey(setting.password, salt, key)) return std::nullopt;

    std::string text(size, '\0');
    CipherCtx c;
    int len = 0, fin = 0;
    // Mirrors Encode: the header must be fed in before the body. The tag is set before the final
    // step, which is the one that compares it, so a wrong password or a changed byte shows up only
    // there.
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
              EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &len, U(bytes.data()), static_cast<int>(kHeaderSize)) == 1 &&
              EVP_DecryptUpdate(c.ctx, U(text.data()), &len, body, static_cast<int>(size)) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1 &&
              EVP_DecryptFinal_ex(c.ctx, U(text.data()) + len, &fin) == 1;
    if (!ok) {
        // The update has already written text that failed the check, so it is wiped and not
        // returned.
        OPENSSL_cleanse(text.data(), text.size());
        return std::nullopt;
    }
    return text;
}

bool SaveStore::HasKey(std::string_view key, const SaveSetting&) {
    // Resolves directly and not through KeyPath, so asking about a refused key logs nothing. Only
    // the file's existence is tested, not whether it decrypts.
    auto path = DataFolder::Resolve(key);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

bool SaveStore::Save(std::string_view key, std::string_view text, const SaveSetting& setting) {
    auto path = KeyPath(key);
    if (!path) return false;
    auto bytes = Encode(text, setting);
    // Stops at the first failure, so when encoding fails the file already there is left alone.
    if (!bytes || !DataFolder::EnsureParentFolders(*path) || !AtomicFile::Write(*path, *bytes)) {
        Log::Warning("[SaveStore] Cannot save " + std::string(key));
        return false;
    }
    return true;
}

LoadResult SaveStore::Load(std::string_view key, const SaveSetting& setting) {
    auto path = KeyPath(key);
    if (!path) return {};
    return FromBytes(AtomicFile::Read(*path), setting, key);
}

bool SaveStore::DeleteKey(std::string_view key) {
    auto path = KeyPath(key);
    return path && AtomicFile::Remove(*path);
}

LoadResult SaveStore::LoadResource(std::string_view path, const SaveSetting& setting) {
    // The path follows the naming of Resources, so its extension may be left out. The file must be
    // in the format Encode writes when the setting asks for encryption.
    return FromBytes(Resources::Read(path), setting, "resource " + std::string(path));
}

}  // namespace eng
