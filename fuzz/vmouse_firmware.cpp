// The virtual mouse takes any feature report and any request text from a client: its memory
// keeps its shape (macro images within 512 bytes, the current profile in range), and the
// protocol's parsers never claim more than they were given.
#include "emulator/ctl_commands.h"
#include "emulator/daemon_protocol.h"
#include "emulator/firmware.h"
#include "emulator/virtual_mouse.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace glide::emulator;

void checkMemory(const MouseMemory& m) {
    if (m.currentProfile() < 0 || m.currentProfile() >= kProfileCount) {
        std::abort();
    }
    for (const auto& profile : m.macros) {
        for (const auto& image : profile) {
            if (image.size() > kMacroImageMax) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MouseModel& model = mouseModels()[size % mouseModels().size()];
    MouseMemory memory = factoryMemory(model);
    // The bytes as a run of frame reports, reachable or not by the first byte of each.
    for (std::size_t at = 0; at + kFrameReportSize <= size; at += kFrameReportSize) {
        FrameReport report{};
        std::copy_n(data + at, kFrameReportSize, report.begin());
        report[0] = kFrameReportId;
        const FrameReport answer = receiveFrame(memory, model, report, (data[at] & 1) == 0);
        if (answer[frame::kLength] > kMaxFrameData) {
            std::abort();
        }
        checkMemory(memory);
    }
    // The same bytes as a request text: parsers and ctl commands.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto bytes = protocol::fromHex(text); bytes && bytes->size() * 2 != text.size()) {
        std::abort();
    }
    if (const auto info = protocol::parseCollection(text); info && info->path.size() >= size) {
        std::abort();
    }
    const auto words = protocol::splitWords(text);
    glide::device::VirtualPacer clock;
    VirtualMouse mouse(model, Connections::Both, clock);
    runCtlCommand(mouse, words);
    checkMemory(mouse.memory());
    return 0;
}
