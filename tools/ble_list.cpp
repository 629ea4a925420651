// glide-blelist encrypt IN.json OUT | decrypt IN OUT
// Makes (and opens, for inspection) the encrypted Bluetooth device list with the build's
// pass phrase. The input of "encrypt" must be a JSON object with a "bleString" array of names.
#include "catalogue/ble_device_list.h"
#include "util/atomic_file.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    using namespace glide;
    if (argc != 4 ||
        (std::strcmp(argv[1], "encrypt") != 0 && std::strcmp(argv[1], "decrypt") != 0)) {
        std::fprintf(stderr, "usage: glide-blelist encrypt IN.json OUT | decrypt IN OUT\n");
        return 2;
    }
    if (std::strcmp(argv[1], "decrypt") == 0) {
        return catalogue::DecryptFile(argv[2], argv[3], catalogue::bleListPassPhrase()) ? 0 : 1;
    }
    const auto text = util::readWholeFile(argv[2]);
    if (!text) {
        std::fprintf(stderr, "glide-blelist: cannot read %s\n", argv[2]);
        return 1;
    }
    try {
        const auto doc = nlohmann::json::parse(*text);
        if (!doc.is_object() || !doc.contains("bleString") || !doc["bleString"].is_array()) {
            std::fprintf(stderr, "glide-blelist: %s has no \"bleString\" array\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "glide-blelist: %s: %s\n", argv[2], ex.what());
        return 1;
    }
    const std::string encrypted = catalogue::encryptBleList(*text, catalogue::bleListPassPhrase());
    if (encrypted.empty()) {
        std::fprintf(stderr, "glide-blelist: the cipher library (libcrypto.so.3) cannot be loaded\n");
        return 1;
    }
    std::string error;
    if (!util::saveFileAtomically(argv[3], encrypted, &error)) {
        std::fprintf(stderr, "glide-blelist: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
