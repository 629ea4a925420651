// Any Bluetooth device list, as it reads after decryption: the names come out joined, never
// more than the list held.
#include "catalogue/ble_device_list.h"
#include "util/atomic_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& resRoot() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "fuzz_ble_XXXXXX").string();
        return fs::path(::mkdtemp(tmpl.data()));
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::catalogue;
    const std::string_view plaintext(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kPass = "fuzz pass phrase";
    glide::util::saveFileAtomically(resRoot() / "Home" / "Icons" / "ble.json",
                                    encryptBleList(plaintext, kPass));
    const std::string names = LoadBleNames(resRoot(), kPass);
    if (names.size() > size) {
        std::abort();
    }
    return 0;
}
