// UTF-8 (the program's own texts) to UTF-16 (what the W functions take) and back.
#pragma once

#include <string>
#include <string_view>

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
