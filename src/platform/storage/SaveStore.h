#pragma once
// The save-data store: texts saved by key as files in the data folder, encrypted by default.
//
// An encrypted file is: "TBSV", a version byte, a 16-byte random salt, a 12-byte random nonce,
// the AES-256-GCM ciphertext and its 16-byte tag; the header is authenticated too. The key of a
// file is HKDF-SHA256(master, salt), and the master key is PBKDF2-SHA256 of the password, worked
// out once per password and process. A wrong password, or any changed, missing or added byte,
// reads as Unreadable, which is told apart from Missing. Every write is atomic.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct SaveSetting {
    bool encrypt = true;
    // Defaults to the store's built-in password (16 letters and digits). Never logged.
    std::string password = DefaultPassword();

    static const std::string& DefaultPassword();
};

enum class LoadStatus { Ok, Missing, Unreadable };

struct LoadResult {
    LoadStatus status = LoadStatus::Unreadable;
    std::string text;
    bool ok() const { return status == LoadStatus::Ok; }
};

class SaveStore {
public:
    // Keys are relative paths inside the data folder ("user_data", "Music/Song Name.json"); a
    // key that could reach outside it (absolute, "..", NUL, empty) is refused: HasKey is false,
    // Save and DeleteKey fail, Load is Unreadable.
    static bool HasKey(std::string_view key, const SaveSetting& setting = {});
    static bool Save(std::string_view key, std::string_view text, const SaveSetting& setting = {});
    static LoadResult Load(std::string_view key, const SaveSetting& setting = {});
    // True when the key is gone afterwards, also when it never existed.
    static bool DeleteKey(std::string_view key);

    // A built-in resource (see Resources) read through the same decryption.
    static LoadResult LoadResource(std::string_view path, const SaveSetting& setting = {});

    // The file format on its own: what Save writes for `text`, and the text back from such bytes.
    // Encode fails only when no random bytes or no cipher can be had.
    static std::optional<std::string> Encode(std::string_view text, const SaveSetting& setting = {});
    static std::optional<std::string> Decode(std::string_view bytes, const SaveSetting& setting = {});
};

}  // namespace eng
