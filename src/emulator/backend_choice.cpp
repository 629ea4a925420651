#include "emulator/backend_choice.h"

#include "device/several_backends.h"
#include "emulator/virtual_ble_component.h"
#include "emulator/vmouse_client.h"
#include "util/log.h"

#include <cstdlib>

#if GLIDE_HAVE_HIDAPI
#include "platform/bluez_ble_component.h"
#include "platform/hidapi_backend.h"
#endif

namespace glide::emulator {

namespace {

constexpr std::string_view kVirtualPrefix = "virtual:";
constexpr std::string_view kInProcess = "inprocess";

// Lets a caller report and return in one statement. `error` may be null, and then the text is
// dropped.
std::unique_ptr<device::HidBackend> refuse(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
    return nullptr;
}

} // namespace

namespace {

// The backend receives mice it does not own, so they have to outlive it. With a second mouse the
// node address is not used.
std::unique_ptr<VirtualHidBackend> virtualBackend(VirtualMouse& mouse, VirtualMouse* second,
                                                  const std::string& bleNodeAddress) {
    if (second != nullptr) {
        return std::make_unique<VirtualHidBackend>(std::vector{&mouse, second});
    }
    return bleNodeAddress.empty() ? std::make_unique<VirtualHidBackend>(mouse)
                                  : std::make_unique<VirtualHidBackend>(mouse, bleNodeAddress);
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// clock_, mouse_ and second_ must therefore be declared before backend_, which is built from them.
// The second mouse is always on the cable, whatever `connections` says.
InProcessMouseBackend::InProcessMouseBackend(Connections connections, const MouseModel& model,
                                             const std::string& bleNodeAddress,
                                             const std::optional<MouseModel>& second)
    : mouse_(model, connections, clock_),
      second_(second ? std::make_unique<VirtualMouse>(*second, Connections::Cable, clock_)
                     : nullptr),
      backend_(virtualBackend(mouse_, second_.get(), bleNodeAddress)) {
}

// Tries the three forms in turn and refuses anything else with the list of valid ones.
std::unique_ptr<device::HidBackend> makeHidBackend(std::string_view spec, std::string* error) {
    if (spec == "hid") {
#if GLIDE_HAVE_HIDAPI
        return platform::makeHidapiBackend(error);
#else
        return refuse(error, "this build has no HID access (built without the platform layer)");
#endif
    }
    if (spec.starts_with(kVirtualPrefix)) {
        const std::string path(spec.substr(kVirtualPrefix.size()));
        if (path.empty()) {
            return refuse(error, "--device virtual:PATH needs the socket path of glide-vmouse");
        }
        return DaemonClientBackend::connect(path, error);
    }
    if (spec.starts_with(kInProcess)) {
        // For "inprocess:both+X" the rest is ":both+X"; the plus sign splits off model X and
        // leaves ":both", which is parsed without its colon. "inprocess+X" leaves nothing and
        // keeps the cable.
        std::string_view rest = spec.substr(kInProcess.size());
        std::optional<MouseModel> second;
        if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
            second = findMouseModel(rest.substr(plus + 1));
            if (!second) {
                return refuse(error, "no virtual mouse model \"" +
                                         std::string(rest.substr(plus + 1)) + "\"");
            }
            rest = rest.substr(0, plus);
        }
        std::optional<Connections> connections = Connections::Cable;
        if (!rest.empty()) {
            // Text right after the keyword without a colon, as in "inprocessfoo", gives nullopt,
            // just like an unknown connection, and ends in the refusal at the bottom.
            connections = rest.front() == ':' ? parseConnections(rest.substr(1)) : std::nullopt;
        }
        if (connections) {
            return std::make_unique<InProcessMouseBackend>(*connections, defaultMouseModel(),
                                                           std::string(), second);
        }
    }
    return refuse(error, "unknown device \"" + std::string(spec) +
                             "\": use hid, virtual:PATH or inprocess[:cable|dongle|both|ble|"
                             "cable,ble|...][+MODEL]");
}

// A single spec is opened without the SeveralBackends wrapper, and deviceSpecOf has the matching
// special case. With more, one failure fails the whole call: the members already opened are
// destroyed and the error is that of the failing spec.
std::unique_ptr<device::HidBackend> makeHidBackend(const std::vector<std::string>& specs,
                                                   std::string* error) {
    if (specs.size() == 1) {
        return makeHidBackend(specs.front(), error);
    }
    if (specs.empty()) {
        return refuse(error, "no device named");
    }
    std::vector<std::unique_ptr<device::HidBackend>> members;
    for (const std::string& spec : specs) {
        auto member = makeHidBackend(spec, error);
        if (!member) {
            return nullptr;
        }
        members.push_back(std::move(member));
    }
    return std::make_unique<device::SeveralBackends>(std::move(members));
}

// Relies on members having been added in the order of `specs`: member 1 of {"hid", "inprocess"}
// gives "inprocess". Pass the same list that opened the backend. A path without a valid member
// gives an empty string.
std::string deviceSpecOf(const std::vector<std::string>& specs, std::string_view path) {
    if (specs.size() == 1) {
        return specs.front();
    }
    const auto member = device::SeveralBackends::memberOf(path);
    return member && *member < specs.size() ? specs[*member] : std::string();
}

// For in-process mice the type of the backend decides, not the spec. The cast fails on a
// SeveralBackends, so pass the member itself. A daemon that cannot be reached only leaves a debug
// message.
std::unique_ptr<device::BleComponent> makeBleComponent(std::string_view spec,
                                                       device::HidBackend& backend) {
#if GLIDE_HAVE_HIDAPI
    if (spec == "hid") {
        return std::make_unique<platform::BluezBleComponent>(backend, std::string());
    }
#endif
    std::unique_ptr<BlePeripheral> peripheral;
    if (spec.starts_with(kVirtualPrefix)) {
        std::string error;
        peripheral = daemonBlePeripheral(std::string(spec.substr(kVirtualPrefix.size())), &error);
        if (!peripheral) {
            util::debugLog("no Bluetooth: %s\n", error.c_str());
        }
    } else if (auto* inProcess = dynamic_cast<InProcessMouseBackend*>(&backend);
               inProcess != nullptr && inProcess->mouse().bleConfigured()) {
        peripheral = inProcessBlePeripheral(inProcess->mouse());
    }
    if (!peripheral) {
        return std::make_unique<device::AbsentBleComponent>();
    }
    return std::make_unique<VirtualBleComponent>(std::move(peripheral));
}

// An option wins even when it is empty, while an empty GLIDE_DEVICE counts as unset and falls back
// to "hid".
std::string chooseDeviceSpec(std::optional<std::string_view> option) {
    if (option) {
        return std::string(*option);
    }
    const char* env = std::getenv("GLIDE_DEVICE");
    return env != nullptr && *env != '\0' ? std::string(env) : std::string("hid");
}

// The environment is asked only when no option is given, and its value is taken whole as one spec.
std::vector<std::string> chooseDeviceSpecs(const std::vector<std::string>& options) {
    return options.empty() ? std::vector{chooseDeviceSpec(std::nullopt)} : options;
}

// Builds the form makeHidBackend parses: model X gives "inprocess:both+X".
std::string demoDeviceSpec(const std::string& secondModel) {
    return secondModel.empty() ? std::string("inprocess:both") : "inprocess:both+" + secondModel;
}

} // namespace glide::emulator
