#include "catalogue/ble_device_list.h"

#include "util/atomic_file.h"
#include "util/log.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace glide::catalogue {

namespace {

constexpr std::size_t kIvSize = 16;

struct Key {
    std::array<unsigned char, 32> bytes{};
    bool ok = false;
};

Key deriveKey(std::string_view passPhrase) {
    Key key;
    std::array<unsigned char, 16> unusedIv{};
    key.ok = EVP_BytesToKey(EVP_aes_256_cbc(), EVP_sha256(), nullptr,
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
    const Key key = deriveKey(passPhrase);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) {
        fail(error, "无法创建解密上下文");
        return std::nullopt;
    }
    const auto* iv = reinterpret_cast<const unsigned char*>(encrypted.data());
    if (!key.ok ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv) != 1) {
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
        if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total,
                              &produced, reinterpret_cast<const unsigned char*>(body.data()) + at,
                              static_cast<int>(n)) != 1) {
            fail(error, "无法解密输入数据");
            return std::nullopt;
        }
        total += produced;
    }
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total,
                            &produced) != 1) {
        fail(error, "无法完成解密");
        return std::nullopt;
    }
    plain.resize(static_cast<std::size_t>(total + produced));
    return plain;
}

std::string encryptBleList(std::string_view plaintext, std::string_view passPhrase) {
    const Key key = deriveKey(passPhrase);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned macLen = 0;
    HMAC(EVP_sha256(), key.bytes.data(), static_cast<int>(key.bytes.size()),
         reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(), mac.data(),
         &macLen);
    std::string out(reinterpret_cast<const char*>(mac.data()), kIvSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string body(plaintext.size() + 32, '\0');
    int n1 = 0;
    int n2 = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes.data(), mac.data());
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(body.data()), &n1,
                      reinterpret_cast<const unsigned char*>(plaintext.data()),
                      static_cast<int>(plaintext.size()));
    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(body.data()) + n1, &n2);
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
