/*
 * Makes, removes and recognises the save's own files by name. A name is a stem cut from the
 * neighbour's name plus a suffix computed from the target, and SettleLeftovers finds old files by
 * rebuilding the same stems and checking the suffix. CreateOwnFile opens its file unshared, so
 * Settle, which asks for exclusive access too, cannot open one that a running save still holds.
 * Removal is judged by looking at the name afterwards, once the handle is closed.
 */
#include "save/win32/SiblingFiles.h"

#include <algorithm>

#include "base/win32/FileCalls.h"
#include "save/win32/FileIdentity.h"

namespace {

// Names tried before the folder counts as taking none.
constexpr int namesTried = 64;
// What a name is cut to where the file system finds it too long.
constexpr std::size_t shortName = 40;

// The view points into text, which must outlive it.
std::u16string_view Units(const std::wstring& text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// Different in each process and for each call within one.
std::uint32_t NextSerial() {
    // The multiplier is one more than a multiple of 4 and the increment is odd, so the serial
    // repeats only after 2^32 calls.
    static std::uint32_t serial = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    serial = serial * 1664525u + 1013904223u;
    return serial;
}

// Each call draws a new serial, so a retry gets another suffix for the same target.
std::wstring Suffix(const std::wstring& target) {
    const std::u16string suffix = OwnSuffix(Units(target), NextSerial());
    return std::wstring(suffix.begin(), suffix.end());
}

// For C:\a\b.bmp the last slash is at 4 and the name starts at 5; a path without a slash starts at
// 0.
std::size_t NameStart(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// The name without its folder, cut so that the suffix fits; never between
// the two halves of a surrogate pair.
std::wstring CutName(std::wstring name, std::size_t longest) {
    // longest must be at least ownSuffixLength, since the subtraction below is unsigned.
    if (name.size() + ownSuffixLength <= longest) return name;
    std::size_t keep = longest - ownSuffixLength;
    // A high surrogate as the last unit kept would lose its other half, so it goes too.
    if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    return name.substr(0, keep);
}

bool IsFree(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return NameIsFree(FailureOf(
        CodeOf(FileCalls.GetFileAttributesEx(path.c_str(), GetFileExInfoStandard, &data))));
}

// A short write counts as failure. On success the file position is just past the mark, where the
// next write goes on.
bool WriteMark(HANDLE file) {
    DWORD written = 0;
    return FileCalls.WriteFile(file, unfinishedMark.data(), heldBackBytes, &written, nullptr) &&
           written == heldBackBytes;
}

// What an earlier save's file comes to, and where it must go does.
TLeftover Settle(const std::wstring& path, bool own) {
    if (!own) return LeftoverFate({});
    // Sharing with nobody keeps other programs from writing to the file between the read and the
    // delete; DELETE access lets the handle remove it.
    TFileHandle file(FileCalls.CreateFile(path.c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    TLeftoverFacts facts{.Own = true, .Opened = FailureOf(CodeOf(file.valid()))};
    LARGE_INTEGER size{};
    DWORD got = 0;
    if (file.valid() && FileCalls.GetFileSizeEx(file.get(), &size)) {
        facts.Size = static_cast<std::uint64_t>(size.QuadPart);
        if (!FileCalls.ReadFile(file.get(), facts.First.data(), heldBackBytes, &got, nullptr))
            facts.Opened = TFailure::Other;
    } else if (file.valid()) {
        // A file whose size or first bytes could not be read is passed to the rules as one that
        // failed to open.
        facts.Opened = TFailure::Other;
    }
    const TLeftover fate = LeftoverFate(facts);
    if (fate != TLeftover::Remove) return fate;
    // The file goes only when its handle closes, so the close must come before the look at the
    // name.
    DeleteWhenClosed(file.get());
    file.close();
    // A delete may report success and do nothing: only the look counts.
    return WhatNameHolds(path, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE) == THolds::Nothing
               ? TLeftover::Remove
               : TLeftover::Name;
}

} // namespace

std::wstring SiblingName(const std::wstring& beside, const std::wstring& target,
                         std::size_t longest) {
    const std::size_t nameStart = NameStart(beside);
    const std::wstring stem =
        beside.substr(0, nameStart) + CutName(beside.substr(nameStart), longest);
    // Another program may still take the name after this look, so only CREATE_NEW in CreateOwnFile
    // settles who has it.
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        std::wstring candidate = stem + Suffix(target);
        if (IsFree(candidate)) return candidate;
    }
    return {};
}

TFailure CreateOwnFile(const std::wstring& beside, const std::wstring& target, DWORD access,
                       TNewFile& made, const std::function<void(const std::wstring&)>& named) {
    // Starts from the full length even if made was cut for an earlier file.
    made.Longest = 255;
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        std::wstring name = SiblingName(beside, target, made.Longest);
        if (name.empty()) break;
        named(name);
        made.Name = std::move(name);
        made.File.reset(FileCalls.CreateFile(made.Name.c_str(), access, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        const TFailure failure = FailureOf(CodeOf(made.File.valid()));
        if (failure == TFailure::None) {
            // If the mark fails, made keeps both handle and name, which RemoveMadeFile needs.
            if (WriteMark(made.File.get())) return failure;
            return TFailure::Other; // the caller removes it
        }
        // The cut happens once: with Longest already at shortName, a second TooLong is returned.
        // Exists means the name was taken since the look, and the next round tries another.
        const bool cut = failure == TFailure::TooLong && made.Longest > shortName;
        if (failure != TFailure::Exists && !cut) return failure;
        if (cut) made.Longest = shortName;
    }
    made.Name.clear();
    return TFailure::Exists;
}

bool DeleteWhenFree(const std::wstring& path, THeldFileWait& wait) {
    RetryWhileHeld([&] { return FailureOf(CodeOf(FileCalls.DeleteFile(path.c_str()))); }, wait);
    // A delete may report success and leave the file (Wine in a folder that
    // takes no deletes, a filter driver): only the look counts.
    return WhatNameHolds(path, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE) == THolds::Nothing;
}

bool RemoveMadeFile(TFileHandle& file, const std::wstring& path, THeldFileWait& wait) {
    if (file.valid()) DeleteWhenClosed(file.get());
    // The handle shares with nobody, so it must be closed before DeleteWhenFree can delete by
    // name.
    file.close();
    // A delete may report success and do nothing: only the look counts.
    if (WhatNameHolds(path, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE) == THolds::Nothing)
        return true;
    return DeleteWhenFree(path, wait);
}

std::vector<std::wstring> SettleLeftovers(const std::wstring& beside, const std::wstring& target) {
    const std::size_t nameStart = NameStart(beside);
    const std::wstring folder = beside.substr(0, nameStart), name = beside.substr(nameStart);
    std::vector<std::wstring> stems{CutName(name, 255)};
    // An earlier save may have had to use the short name, so both stems are searched. A name that
    // fits both lengths uncut gives one stem.
    if (CutName(name, shortName) != stems[0]) stems.push_back(CutName(name, shortName));
    std::vector<std::wstring> named;
    for (const std::wstring& stem : stems) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FileCalls.FindFirstFile((folder + stem + L".~*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring foundName = found.cFileName;
            // In a do-while, continue goes to the condition, so FindNextFile still moves on.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            // The pattern is looser than the names made here, and Windows may match it against a
            // short 8.3 name as well, so length and stem are compared exactly.
            if (foundName.size() != stem.size() + ownSuffixLength ||
                foundName.compare(0, stem.size(), stem) != 0)
                continue;
            const std::wstring path = folder + foundName;
            // Long names may be cut to the same stem; the suffix is checked against the whole
            // target to tell their files apart.
            const bool own = IsOwnSuffix(Units(target), Units(foundName).substr(stem.size()));
            // Settle comes first because it does the removing; the search only keeps a path from
            // being listed twice.
            if (Settle(path, own) == TLeftover::Name &&
                std::find(named.begin(), named.end(), path) == named.end())
                named.push_back(path);
        } while (FileCalls.FindNextFile(search, &found));
        FindClose(search);
    }
    return named;
}
