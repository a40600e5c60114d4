#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "ReadoutText.h"

namespace {

TEST(ElapsedText, PlainDecimalWithoutTrailingZeros) {
    struct TCase {
        std::uint32_t Start, Now;
        const char* Text;
    };
    for (const TCase c : {TCase{0, 0, "0秒かかりました"},
                          {100, 116, "0.016秒かかりました"},
                          {5, 1505, "1.5秒かかりました"},
                          {0, 2000, "2秒かかりました"},
                          {0, 1, "0.001秒かかりました"},
                          {0, 100, "0.1秒かかりました"},
                          {0, 10010, "10.01秒かかりました"},
                          {0xFFFFFFF0u, 0x10u, "0.032秒かかりました"}, // the tick counter wrapped
                          {0, 0xFFFFFFFFu, "4294967.295秒かかりました"}})
        EXPECT_EQ(ElapsedText(c.Start, c.Now), c.Text) << c.Start << " " << c.Now;
}

// The readout is what printf's %g gives the seconds (in the C locale), for
// every count of milliseconds of the first minute and for a spread up to the
// largest.
TEST(ElapsedText, MatchesPrintfOfTheSeconds) {
    auto expected = [](std::uint32_t ticks) {
        char number[32];
        std::snprintf(number, sizeof number, "%.15g", ticks / 1000.0);
        return std::string(number) + "秒かかりました";
    };
    for (std::uint32_t ticks = 0; ticks <= 60000; ++ticks)
        ASSERT_EQ(ElapsedText(0, ticks), expected(ticks)) << ticks;
    for (std::uint32_t ticks = 60000; ticks < 0xFFFFFFFFu - 999983u; ticks += 999983u)
        ASSERT_EQ(ElapsedText(0, ticks), expected(ticks)) << ticks;
}

// The locale of the process until the end of the scope.
class TLocaleKept {
public:
    // With a null name setlocale only asks. A later call may overwrite the text it returns, hence
    // the copy in a string.
    TLocaleKept() : FSaved(std::setlocale(LC_ALL, nullptr)) {}
    ~TLocaleKept() { std::setlocale(LC_ALL, FSaved.c_str()); }
    TLocaleKept(const TLocaleKept&) = delete;
    TLocaleKept& operator=(const TLocaleKept&) = delete;

private:
    std::string FSaved;
};

TEST(ElapsedText, UsesAPointWhateverTheLocale) {
    const TLocaleKept kept;
    // scripts/setup generates de_DE.UTF-8; Windows has German by its own name.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "German_Germany.1252"))
        GTEST_SKIP() << "no German locale here: run scripts/setup";
    char commaProbe[8];
    std::snprintf(commaProbe, sizeof commaProbe, "%.1f", 1.5);
    // If the locale wrote a point, the check below would pass without proving anything.
    ASSERT_STREQ(commaProbe, "1,5") << "the locale writes a decimal comma";
    EXPECT_EQ(ElapsedText(0, 1500), "1.5秒かかりました");
}

TEST(SizeText, HeightComesFirst) {
    EXPECT_EQ(SizeText(200, 300), "200×300");
    EXPECT_EQ(SizeText(0, 0), "0×0");
}

} // namespace
