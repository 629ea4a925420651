// The mice of the scan as a user tells them apart: the records of one device folder (a
// model's cable entry and its receiver entry) are one mouse, reached by cable when that
// record is present, else through the receiver. UI thread, as the scan.
#pragma once

#include "catalogue/find_dev.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glide::catalogue {

struct MouseChoice {
    std::string folder;                  // DevFolder
    std::optional<std::size_t> wired;    // the record of its cable entry
    std::optional<std::size_t> wireless; // the record of its receiver entry

    // The record the mouse is reached through now: the cable when present, else the receiver
    // when present; nullopt when neither is.
    [[nodiscard]] std::optional<std::size_t> reachedBy(const FindDev& devices) const;
    bool operator==(const MouseChoice&) const = default;
};

// Every mouse of the catalogue, in the order of its first record. The first cable (or
// receiver) record of a folder belongs to it; further ones of the same folder are left out.
std::vector<MouseChoice> catalogueMice(const FindDev& devices);
// Those of them that are present now.
std::vector<MouseChoice> presentMice(const FindDev& devices);

} // namespace glide::catalogue
