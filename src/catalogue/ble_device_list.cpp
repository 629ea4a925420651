#include "catalogue/ble_device_list.h"

#include "util/atomic_file.h"
#include "util/log.h"
#include "util/shared_library.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace glide::catalogue {

namespace {

constexpr std::size_t kIvSize = 16;

// The cipher library's functions this list needs, loaded by the first list read or written
// (a window on a cable or dongle never reads the list, and so never pays for the library).
struct Cipher {
    decltype(&EVP_BytesToKey) bytesToKey = nullptr;
    decltype(&EVP_aes_256_cbc) aes256Cbc = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_CIPHER_CTX_new) contextNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) contextFree = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&HMAC) hmac = nullptr;
    std::string error; // why the library cannot be used; empty when it can
};

const Cipher& cipher() {
    static const Cipher loaded = [] {
        static util::SharedLibrary library("libcrypto.so.3");
        Cipher c;
        library.bind(c.bytesToKey, "EVP_BytesToKey");
        library.bind(c.aes256Cbc, "EVP_aes_256_cbc");
        library.bind(c.sha256, "EVP_sha256");
        library.bind(c.contextNew, "EVP_CIPHER_CTX_new");
        library.bind(c.contextFree, "EVP_CIPHER_CTX_free");
        library.bind(c.decryptInit, "EVP_DecryptInit_ex");
        library.bind(c.decryptUpdate, "EVP_DecryptUpdate");
        library.bind(c.decryptFinal, "EVP_DecryptFinal_ex");
        library.bind(c.encryptInit, "EVP_EncryptInit_ex");
        library.bind(c.encryptUpdate, "EVP_EncryptUpdate");
        library.bind(c.encryptFinal, "EVP_EncryptFinal_ex");
        library.bind(c.hmac, "HMAC");
        if (!library.ok()) {
            c.error = library.error();
        }
        return c;
    }();
    return loaded;
}

struct Key {
    std::array<unsigned char, 32> bytes{};
    bool ok = false;
};

Key deriveKey(const Cipher& c, std::string_view passPhrase) {
    Key key;
    std::array<unsigned char, 16> unusedIv{};
    key.ok = c.bytesToKey(c.aes256Cbc(), c.sha256(), nullptr,
                          reinterpret_cast<const unsigned char*>(passPhrase.data()),
                          static_cast<int>(passPhrase.size()), 1, key.bytes.data(),
                          unusedIv.data()) == 32;
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool fail(std::string* error, const char* message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

} // namespace

std::string_view bleListPassPhrase() {
    return GLIDE_BLE_LIST_PASSPHRASE;
}

std::optional<std::string> decryptBleList(std::string_view encrypted, std::string_view passPhrase,
                                          std::string* error) {
    if (encrypted.size() < kIvSize) {
        fail(error, "无法完成解密");
        return std::nullopt;
    }
    const Cipher& c = cipher();
    if (!c.error.empty()) {
        if (error != nullptr) {
            *error = c.error;
        }
        return std::nullopt;
    }
    const Key key = deriveKey(c, passPhrase);
    CipherContext ctx(c.contextNew(), c.contextFree);
    if (!ctx) {
        fail(error, "无法创建解密上下文");
        return std::nullopt;
    }
    const auto* iv = reinterpret_cast<const unsigned char*>(encrypted.data());
    if (!key.ok ||
        c.decryptInit(ctx.get(), c.aes256Cbc(), nullptr, key.bytes.data(), iv) != 1) {
        fail(error, "无法设置解密算法和密钥");
        return std::nullopt;
    }
    const std::string_view body = encrypted.substr(kIvSize);
    std::string plain(body.size() + kIvSize, '\0');
    int produced = 0;
    int total = 0;
    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, body.size() - at);
        if (c.decryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total,
                              &produced, reinterpret_cast<const unsigned char*>(body.data()) + at,
                              static_cast<int>(n)) != 1) {
            fail(error, "无法解密输入数据");
            return std::nullopt;
        }
        total += produced;
    }
    if (c.decryptFinal(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total,
                            &produced) != 1) {
        fail(error, "无法完成解密");
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(total + produced));
    return plain;
}

std::string encryptBleList(std::string_view plaintext, std::string_view passPhrase) {
    const Cipher& c = cipher();
    if (!c.error.empty()) {
        util::debugLog("%s\n", c.error.c_str());
        return {};
    }
    const Key key = deriveKey(c, passPhrase);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned macLen = 0;
    c.hmac(c.sha256(), key.bytes.data(), static_cast<int>(key.bytes.size()),
           reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(), mac.data(),
           &macLen);
    std::string out(reinterpret_cast<const char*>(mac.data()), kIvSize);
    CipherContext ctx(c.contextNew(), c.contextFree);
    std::string body(plaintext.size() + 32, '\0');
    int n1 = 0;
    int n2 = 0;
    c.encryptInit(ctx.get(), c.aes256Cbc(), nullptr, key.bytes.data(), mac.data());
    c.encryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(body.data()), &n1,
                      reinterpret_cast<const unsigned char*>(plaintext.data()),
                      static_cast<int>(plaintext.size()));
    c.encryptFinal(ctx.get(), reinterpret_cast<unsigned char*>(body.data()) + n1, &n2);
    body.resize(static_cast<std::size_t>(n1 + n2));
    return out + body;
}

bool DecryptFile(const std::filesystem::path& input, std::filesystem::path output,
                 std::string_view passPhrase) {
    if (output == input) {
        output += ".temp";
    }
    const auto encrypted = util::readWholeFile(input);
    if (!encrypted) {
        util::debugLog("无法打开输入文件：%s\n", input.c_str());
        return false;
    }
    std::string error;
    const auto plain = decryptBleList(*encrypted, passPhrase, &error);
    if (!plain) {
        util::debugLog("%s\n", error.c_str());
        return false;
    }
    if (!util::saveFileAtomically(output, *plain)) {
        util::debugLog("无法打开输出文件：%s\n", output.c_str());
        return false;
    }
    util::debugLog("解密 %s 到 %s\n", input.c_str(), output.c_str());
    return true;
}

std::string LoadBleNames(const std::filesystem::path& resRoot, std::string_view passPhrase) {
    const std::filesystem::path file = resRoot / "Home" / "Icons" / "ble.json";
    const auto encrypted = util::readWholeFile(file);
    if (!encrypted) {
        return {};
    }
    std::string error;
    const auto plain = decryptBleList(*encrypted, passPhrase, &error);
    if (!plain) {
        util::debugLog("%s: %s\n", file.c_str(), error.c_str());
        return {};
    }
    std::string names;
    try {
        const nlohmann::json doc = nlohmann::json::parse(*plain);
        if (doc.is_object() && doc.contains("bleString") && doc["bleString"].is_array()) {
            for (const auto& name : doc["bleString"]) {
                if (!name.is_string()) {
                    continue;
                }
                if (!names.empty()) {
                    names += ',';
                }
                names += name.get<std::string>();
            }
        }
    } catch (const std::exception& ex) {
        util::debugLog("%s: %s\n", file.c_str(), ex.what());
    }
    return names;
}

} // namespace glide::catalogue
