#include "image/BlocksAhead.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Processors.h"

namespace {

// Pictures of fewer blocks save in a few milliseconds, less than a thread
// costs to start under Wine.
constexpr std::size_t fewestBlocksAhead = 8;

// Each side waits for the other by giving its processor away: a wait through
// the system would cost a call to the Wine server for every block.
template <typename TDone> void YieldUntil(const TDone& done) {
    while (!done()) std::this_thread::yield();
}

} // namespace

bool MakesBlocksAhead(unsigned processors, std::size_t blocks) {
    return processors >= 2 && blocks >= fewestBlocksAhead;
}

void RunBlocks(const TBlockWork& work) {
    if (MakesBlocksAhead(ProcessorsOfThisProcess(), work.Blocks))
        RunBlocksMadeAhead(work);
    else
        RunBlocksInTurn(work);
}

void RunBlocksInTurn(const TBlockWork& work) {
    std::vector<std::uint8_t> room(work.BlockBytes);
    for (std::size_t i = 0; i < work.Blocks; ++i) work.Use(room.data(), work.Make(i, room.data()));
}

void RunBlocksMadeAhead(const TBlockWork& work) {
    std::vector<std::uint8_t> ring(blocksMadeAhead * work.BlockBytes);
    std::vector<std::size_t> sizes(blocksMadeAhead);
    const auto room = [&](std::size_t i) {
        return ring.data() + i % blocksMadeAhead * work.BlockBytes;
    };
    // A block's bytes and size are written before its count, and read after.
    std::atomic<std::size_t> made{0}, used{0};
    const auto maker = [&](std::stop_token stop) {
        for (std::size_t i = 0; i < work.Blocks; ++i) {
            YieldUntil([&] {
                return stop.stop_requested() ||
                       i - used.load(std::memory_order_acquire) < blocksMadeAhead;
            });
            if (stop.stop_requested()) return;
            sizes[i % blocksMadeAhead] = work.Make(i, room(i));
            made.store(i + 1, std::memory_order_release);
        }
    };
    // Declared last, so that on every way out it is stopped and joined
    // before the ring goes.
    std::jthread thread;
    try {
        thread = std::jthread(maker);
    } catch (const std::system_error&) {
        RunBlocksInTurn(work);
        return;
    }
    for (std::size_t i = 0; i < work.Blocks; ++i) {
        YieldUntil([&] { return made.load(std::memory_order_acquire) > i; });
        work.Use(room(i), sizes[i % blocksMadeAhead]);
        used.store(i + 1, std::memory_order_release);
    }
}
