// Language files: any bytes (UTF-8, UTF-16 LE with its mark, or neither) load as tables, and
// every text the window asks for can be looked up.
#include "ui/language.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::ui;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("glide-fuzz-language-" + std::to_string(::getpid()) + ".ini");
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, out) != size) {
        std::abort();
    }
    std::fclose(out);
    const LanguageTables tables = LanguageTables::load(file);
    for (const TextScope scope : {TextScope::Other, TextScope::MousePage, TextScope::MacroPage}) {
        (void)queryControlText(tables, QStringLiteral("btn_set"), scope);
    }
    (void)tables.mouse.text(QStringLiteral("Tip"), QStringLiteral("Tip"));
    for (const ControlWidth& c : tables.controls) {
        (void)c.width;
    }
    return 0;
}
