// The virtual mouse's ctl commands: any words are run or refused with a message, and the
// mouse still answers its state afterwards.
#include "device/pacer.h"
#include "emulator/ctl_commands.h"
#include "emulator/daemon_protocol.h"
#include "emulator/mouse_model.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::emulator;
    static glide::device::VirtualPacer clock;
    static VirtualMouse mouse(defaultMouseModel(), Connections::Both, clock);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto words = protocol::splitWords(text);
    const CtlResult result = runCtlCommand(mouse, words);
    if (!result.ok && result.text.empty()) {
        std::abort(); // a refusal says why
    }
    const std::string_view state[] = {"state"};
    if (!runCtlCommand(mouse, state).ok) {
        std::abort();
    }
    return 0;
}
