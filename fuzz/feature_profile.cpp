// Any DeviceFeature.ini and Set.ini: the feature profile keeps every count within what the
// protocol carries, and the apply image built from them encodes without overflow.
#include "catalogue/feature_profile.h"

#include "config/apply_image.h"
#include "settings/app_settings.h"
#include "util/atomic_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    // mkdtemp writes the final name into the string it is given, hence the local copy. The folder
    // is made once per process, and each input overwrites the files of the one before.
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "fuzz_feature_XXXXXX").string();
        return fs::path(::mkdtemp(tmpl.data()));
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    util::saveFileAtomically(catalogue::featureFile(folder()), bytes);
    util::saveFileAtomically(folder() / "Set.ini", bytes);
    // The first byte also picks the sensor but stays part of the file text: 0x2A is 42 and gives
    // 10. Empty input gives 0.
    const int sensor = size > 0 ? data[0] % 16 : 0;
    const catalogue::FeatureProfile feature = catalogue::FeatureProfile::load(folder(), sensor);
    // The negative check on keyCount comes first, so the cast in the last comparison never sees a
    // negative number. A keyCount of 12 with 11 entries in keyMap aborts.
    if (feature.keyCount < 0 || feature.keyCount > 20 || feature.maxKeyCount > 16 ||
        feature.writeTimes < 1 || feature.writeTimes > 10 || feature.uiDpiLevels > 8 ||
        feature.keyMap.size() != static_cast<std::size_t>(feature.keyCount)) {
        std::abort();
    }
    const settings::AppSettings set(folder() / "Set.ini");
    const config::AdvancedValues advanced = config::AdvancedValues::read(set);
    config::MouseConfig document;
    // The image itself is not checked; building it is the test, and a fault shows as a crash or a
    // sanitizer report.
    const config::ApplyImage image = config::buildApplyImage(
        {document, feature, advanced, "GM-1", config::Connection::Dongle, 0, false});
    (void)image;
    return 0;
}
