#include "base/win32/ShownPath.h"

#include <cstdint>

namespace {

void AppendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHigh(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string ShownText(const std::wstring& text) {
    constexpr std::uint32_t replacement = 0xFFFD;
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(shown, 0x10000 + ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else {
            AppendUtf8(shown, IsHigh(unit) || IsLow(unit) ? replacement : unit);
        }
    }
    return shown;
}

std::string ShownPath(const std::wstring& systemPath) {
    if (systemPath.rfind(L"\\\\?\\UNC\\", 0) == 0) return "\\\\" + ShownText(systemPath.substr(8));
    if (systemPath.rfind(L"\\\\?\\", 0) == 0) return ShownText(systemPath.substr(4));
    return ShownText(systemPath);
}
