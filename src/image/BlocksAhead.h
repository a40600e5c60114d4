// Blocks made in order by one function and used in order by another. Where
// the process has a second processor, the next blocks are made on a thread
// of their own while the caller uses the ones before: a save's copy of rows
// into file order then overlaps the system's writing of the blocks before,
// where in turns the writing waits for each copy from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct TBlockWork {
    std::size_t Blocks = 0;
    // The room each block is made in.
    std::size_t BlockBytes = 0;
    // Makes block i in the room given and says how many bytes it holds. It
    // must not throw: it may run on the second thread.
    std::function<std::size_t(std::size_t i, std::uint8_t* room)> Make;
    // Takes the blocks in order, on the caller's thread. What it throws ends
    // the work and reaches the caller.
    std::function<void(const std::uint8_t* bytes, std::size_t count)> Use;
};

// How many blocks the second thread may have made ahead of their use.
inline constexpr std::size_t blocksMadeAhead = 4;

// Whether a second thread pays: where the process has one processor the two
// would take turns on it, and a start costs more than a few blocks' copies.
bool MakesBlocksAhead(unsigned processors, std::size_t blocks);

// Made ahead where MakesBlocksAhead says so for the processors of this
// process, in turn otherwise.
void RunBlocks(const TBlockWork& work);
void RunBlocksInTurn(const TBlockWork& work);
// Falls back to turns where no thread can be had.
void RunBlocksMadeAhead(const TBlockWork& work);
