// Blocks made and used in order: in turns, and with a second thread making
// the next ones while the caller uses those before.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "image/BlocksAhead.h"

namespace {

using TRun = void (*)(const TBlockWork&);
const std::pair<const char*, TRun> runs[] = {{"in turn", RunBlocksInTurn},
                                             {"made ahead", RunBlocksMadeAhead}};

// Block i holds i % 7 + 1 bytes of value i: a size or bytes taken from
// another block of the ring shows.
std::size_t NumberedBlockSize(std::size_t i) {
    return i % 7 + 1;
}

std::size_t MakeNumbered(std::size_t i, std::uint8_t* room) {
    std::memset(room, static_cast<int>(i & 0xFF), NumberedBlockSize(i));
    return NumberedBlockSize(i);
}

TEST(BlocksAhead, EveryBlockIsUsedOnceInOrder) {
    for (const auto& [name, run] : runs)
        for (const std::size_t blocks : {0u, 1u, 4u, 5u, 1000u}) {
            std::vector<std::uint8_t> expected, used;
            for (std::size_t i = 0; i < blocks; ++i)
                expected.insert(expected.end(), NumberedBlockSize(i), static_cast<std::uint8_t>(i));
            run({.Blocks = blocks,
                 .BlockBytes = 7,
                 .Make = MakeNumbered,
                 .Use = [&](const std::uint8_t* bytes, std::size_t count) {
                     used.insert(used.end(), bytes, bytes + count);
                 }});
            EXPECT_EQ(used, expected) << name << ", " << blocks << " blocks";
        }
}

TEST(BlocksAhead, AnErrorInUseEndsTheWorkAndReachesTheCaller) {
    for (const auto& [name, run] : runs) {
        std::atomic<std::size_t> made{0};
        std::size_t used = 0;
        const TBlockWork work{.Blocks = 1000,
                              .BlockBytes = 1,
                              .Make =
                                  [&](std::size_t, std::uint8_t* room) {
                                      ++made;
                                      *room = 1;
                                      return std::size_t{1};
                                  },
                              .Use =
                                  [&](const std::uint8_t*, std::size_t) {
                                      if (++used == 10) throw std::runtime_error("disk full");
                                  }};
        EXPECT_THROW(run(work), std::runtime_error) << name;
        EXPECT_EQ(used, 10u) << name;
        EXPECT_GE(made.load(), 10u) << name;
        EXPECT_LE(made.load(), 10u + blocksMadeAhead) << name << ": no block made past the error";
    }
}

TEST(BlocksAhead, ASecondThreadOnlyWithASecondProcessorAndBlocksEnough) {
    const struct {
        unsigned Processors;
        std::size_t Blocks;
        bool Ahead;
    } cases[] = {
        {1, 1000, false}, // the two threads would take turns on one processor
        {2, 1000, true},  {2, 8, true},
        {2, 7, false}, // a few copies cost less than a thread's start
        {16, 1, false},   {16, 138, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakesBlocksAhead(c.Processors, c.Blocks), c.Ahead)
            << c.Processors << " processors, " << c.Blocks << " blocks";
}

} // namespace
