#pragma once

// Work on a large buffer shared out over a few threads: the buffer is cut
// into up to four pieces of at least 8 MiB each, in order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

inline constexpr size_t PieceMin = size_t{8} << 20;

// The pieces Data is cut into: one below 16 MiB or on one core, else up to
// four of about equal length (the last takes the rest).
inline std::vector<std::span<const uint8_t>> Pieces(std::span<const uint8_t> Data) {
    size_t Count =
        std::min<size_t>({4, std::thread::hardware_concurrency(), Data.size() / PieceMin});
    Count = std::max<size_t>(Count, 1);
    size_t Length = Data.size() / Count;
    std::vector<std::span<const uint8_t>> Result;
    for (size_t p = 0; p < Count; ++p)
        Result.push_back(p + 1 == Count ? Data.subspan(p * Length)
                                        : Data.subspan(p * Length, Length));
    return Result;
}

// Runs Work on each piece of Data side by side, the first on the calling
// thread, and returns what it gave for each, in the pieces' order.
template <class TWork> auto InPieces(std::span<const uint8_t> Data, TWork Work) {
    std::vector<std::span<const uint8_t>> Parts = Pieces(Data);
    std::vector<decltype(Work(Data))> Results(Parts.size());
    std::vector<std::jthread> Threads;
    for (size_t p = 1; p < Parts.size(); ++p)
        Threads.emplace_back([&, p] { Results[p] = Work(Parts[p]); });
    Results[0] = Work(Parts[0]);
    for (std::jthread& Thread : Threads)
        Thread.join();
    return Results;
}
