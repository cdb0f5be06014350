#pragma once

#include <cstdint>

// What identifies a file whatever name reaches it (links followed): device
// and inode on POSIX, volume serial number and file index on Windows.
struct TFileIdentity {
    uint64_t Volume = 0;
    uint64_t Index = 0;
    bool operator==(const TFileIdentity&) const = default;
};
