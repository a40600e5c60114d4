#include "base/ExactPath.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::wstring_view longForm = L"\\\\?\\", deviceForm = L"\\\\.\\";

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool StartsWithForm(std::wstring_view text, std::wstring_view form) {
    if (text.size() < form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (text[i] != form[i] && !(IsSeparator(text[i]) && IsSeparator(form[i]))) return false;
    return true;
}

// A path as its root ("\\?\C:" or "\\?\UNC\server\share") and its names.
struct TPath {
    std::wstring Root;
    std::vector<std::wstring> Names;
};

// Adds the names of text to the path, "." and ".." as folders; ".." at the
// root stays at the root, as Win32 has it.
void AddNames(TPath& path, std::wstring_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::wstring_view name = text.substr(start, end - start);
        if (name == L"..") {
            if (!path.Names.empty()) path.Names.pop_back();
        } else if (!name.empty() && name != L".") {
            path.Names.emplace_back(name);
        }
        start = end + 1;
    }
}

// The root of a share, "\\server\share", from the text after its two
// separators; the rest of the text after it.
std::optional<TPath> ShareOf(std::wstring_view text, std::wstring_view& rest) {
    TPath parts;
    AddNames(parts, text.substr(0, text.find_first_of(L"\\/", text.find_first_of(L"\\/") + 1)));
    if (parts.Names.size() != 2) return std::nullopt;
    const std::size_t first = text.find_first_of(L"\\/");
    const std::size_t second = text.find_first_of(L"\\/", first + 1);
    rest = second == std::wstring_view::npos ? std::wstring_view() : text.substr(second + 1);
    return TPath{std::wstring(longForm) + L"UNC\\" + parts.Names[0] + L"\\" + parts.Names[1], {}};
}

// An absolute path: "C:\...", "\\server\share\...", or either in the long form.
std::optional<TPath> Absolute(std::wstring_view text) {
    if (StartsWithForm(text, longForm)) {
        text.remove_prefix(longForm.size());
        if (StartsWithForm(text, L"UNC\\")) {
            std::wstring_view rest;
            auto share = ShareOf(text.substr(4), rest);
            if (share) AddNames(*share, rest);
            return share;
        }
    } else if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        std::wstring_view rest;
        auto share = ShareOf(text.substr(2), rest);
        if (share) AddNames(*share, rest);
        return share;
    }
    if (text.size() < 3 || !IsDriveLetter(text[0]) || text[1] != L':' || !IsSeparator(text[2]))
        return std::nullopt;
    TPath path{std::wstring(longForm) + std::wstring(text.substr(0, 2)), {}};
    AddNames(path, text.substr(3));
    return path;
}

std::wstring Joined(const TPath& path) {
    std::wstring joined = path.Root;
    for (const std::wstring& name : path.Names) joined += L"\\" + name;
    if (path.Names.empty()) joined += L"\\";
    return joined;
}

bool SameDrive(const TPath& path, wchar_t drive) {
    const std::size_t letter = longForm.size();
    return path.Root.size() == letter + 2 && path.Root[letter + 1] == L':' &&
           (path.Root[letter] | 0x20) == (drive | 0x20);
}

} // namespace

std::optional<std::wstring> ExactPath(const std::wstring& name, const std::wstring& folder) {
    if (name.empty()) return std::nullopt;
    if (StartsWithForm(name, longForm) || StartsWithForm(name, deviceForm)) return name;
    if (const auto absolute = Absolute(name)) return Joined(*absolute);
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))
        return std::nullopt; // a share named without its share
    std::optional<TPath> path = Absolute(folder);
    if (!path) return std::nullopt;
    std::wstring_view rest = name;
    if (rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == L':') {
        // "C:x": within the current folder when that is on the drive, else
        // from the drive's root (Win32 would take the drive's own current
        // folder, which the program never sets).
        if (!SameDrive(*path, rest[0]))
            path = TPath{std::wstring(longForm) + std::wstring(rest.substr(0, 2)), {}};
        rest.remove_prefix(2);
    } else if (IsSeparator(rest[0])) {
        path->Names.clear(); // "\x": from the root of the current folder's drive or share
    }
    AddNames(*path, rest);
    return Joined(*path);
}
