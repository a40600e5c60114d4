#include "base/ErrorDisplayText.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/Errors.h"

std::string ErrorDisplayText(const std::string& message) {
    const bool endsInPunctuation =
        !message.empty() && message.back() >= 0x20 && message.back() <= 0x2E;
    return endsInPunctuation ? message : message + ".";
}

namespace {

constexpr std::size_t lineWidth = 100;
constexpr std::size_t linesKeptBefore = 4, linesKeptAfter = 3;

bool IsWordBreak(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The length of the UTF-8 sequence that starts with this byte (1 for a
// byte that starts none, so that broken text still moves on).
std::size_t SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Wide characters (CJK and the like, U+1100 on) take about two narrow ones.
std::size_t CharacterWidth(const std::string& text, std::size_t at, std::size_t length) {
    if (length < 3) return 1;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto next = static_cast<unsigned char>(text[at + 1]);
    return length == 4 || lead > 0xE1 || (lead == 0xE1 && next >= 0x84) ? 2 : 1;
}

// One word as lines of at most lineWidth, the middle of a long one left out.
std::string FittedWord(const std::string& word) {
    std::vector<std::string> lines(1);
    std::size_t width = 0;
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(word[at])), word.size() - at);
        const std::size_t characterWidth = CharacterWidth(word, at, length);
        if (width + characterWidth > lineWidth) {
            lines.emplace_back();
            width = 0;
        }
        lines.back().append(word, at, length);
        width += characterWidth;
        at += length;
    }
    if (lines.size() > linesKeptBefore + linesKeptAfter + 1) {
        lines.erase(lines.begin() + linesKeptBefore, lines.end() - linesKeptAfter);
        lines.insert(lines.begin() + linesKeptBefore, "…");
    }
    std::string fitted;
    for (const std::string& line : lines) fitted += (fitted.empty() ? "" : "\n") + line;
    return fitted;
}

} // namespace

std::string FittedForBox(const std::string& text) {
    std::string fitted;
    for (std::size_t at = 0; at < text.size();) {
        if (IsWordBreak(text[at])) {
            fitted += text[at++];
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsWordBreak(text[end])) ++end;
        fitted += FittedWord(text.substr(at, end - at));
        at = end;
    }
    return fitted;
}

std::string ErrorDisplayMessage(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return EOutOfMemory().what();
    if (dynamic_cast<const EPlatformError*>(&error)) return error.what();
    return "内部エラーが発生しました";
}
