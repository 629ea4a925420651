// The Bluetooth LE device list: the names of the devices Glide accepts over Bluetooth, kept
// encrypted in res/Home/Icons/ble.json. The file is the 16-byte IV followed by the
// AES-256-CBC ciphertext (standard padding) of a JSON object {"bleString": [names...]}; the key
// is SHA-256 of the pass phrase (EVP_BytesToKey, SHA-256, no salt, one round). The plaintext
// never touches the disk on the way to the name list.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace glide::catalogue {

// The pass phrase of the list, a build setting (GLIDE_BLE_LIST_PASSPHRASE).
std::string_view bleListPassPhrase();

// Decrypts the bytes of an encrypted list. Returns nullopt and sets `error` when the data is
// shorter than the IV, the key cannot be set up, or the padding is wrong.
std::optional<std::string> decryptBleList(std::string_view encrypted, std::string_view passPhrase,
                                          std::string* error = nullptr);

// Encrypts `plaintext` in the list's format. The IV is derived from the key and the plaintext
// (HMAC-SHA-256), so the same list always gives the same file and different lists never share
// an IV. Empty when the cipher library cannot be loaded.
std::string encryptBleList(std::string_view plaintext, std::string_view passPhrase);

// Decrypts the file `input` into the file `output` (".temp" is appended when both are the
// same path). Errors go to the debug log with the file name. For inspecting a list by hand; the
// application itself never writes the plaintext.
bool DecryptFile(const std::filesystem::path& input, std::filesystem::path output,
                 std::string_view passPhrase);

// The accepted names of <resRoot>/Home/Icons/ble.json joined with "," in list order, or "" when
// the file is absent, does not decrypt, or holds no "bleString" array. A name that is not a
// string is skipped.
std::string LoadBleNames(const std::filesystem::path& resRoot,
                         std::string_view passPhrase = bleListPassPhrase());

// The list of a data folder, read the first time a Bluetooth connection attempt asks for it
// rather than at start: setting up the cipher library costs more memory than the whole list
// is worth to a mouse on its cable or dongle. Any thread.
class BleNameList {
public:
    explicit BleNameList(std::filesystem::path resRoot,
                         std::string_view passPhrase = bleListPassPhrase())
        : resRoot_(std::move(resRoot)), passPhrase_(passPhrase) {}

    // LoadBleNames of the folder, loaded once.
    [[nodiscard]] const std::string& names() const {
        std::call_once(loaded_, [this] { names_ = LoadBleNames(resRoot_, passPhrase_); });
        return names_;
    }

private:
    std::filesystem::path resRoot_;
    std::string passPhrase_;
    mutable std::once_flag loaded_;
    mutable std::string names_;
};

} // namespace glide::catalogue
