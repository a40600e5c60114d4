/*
 * Swaps the entries of the FileCalls table for functions that count each call by kind, look for a
 * fault that matches, and then either answer in the system's place or pass the call on to the
 * table as it was before. They all work on the one global injection, which the constructor of
 * TInjectedFileFaults makes and the destructor frees, so they may run only between the two. A
 * second object made meanwhile would save these functions as the system's, and they would then
 * call themselves without end. SaveStepBegins tells which step the save is in and restarts the
 * counts for faults bound to a step.
 */
#include "FileFaults.h"

#include <map>
#include <memory>
#include <new>
#include <string_view>

#include "base/win32/FileCalls.h"
#include "save/win32/SaveSteps.h"

namespace {

struct TInjection {
    std::vector<TFileFault> Faults;
    DWORD ReparseTag;
    std::size_t LongestName;
    bool IdsChangeOnRename;
    unsigned HeldCallTakes;
    TFileCalls System;
    std::map<TFileStep, int> Calls{};
    // The save's step now, and the calls of each kind made in it.
    TSaveStep Current = TSaveStep::Any;
    std::map<TFileStep, int> CallsInStep{};
    // Slept adds up the pauses alone. Clock also moves on for calls refused by a holder: with
    // HeldCallTakes 500, a pause of 100 and two such refusals give Slept 100 and Clock 1100.
    unsigned Slept = 0, Clock = 0;
    // How often each file (by its real index) was renamed.
    std::map<std::uint64_t, DWORD> Renames{};
};
std::unique_ptr<TInjection> injection;

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Asks the system's own function, so the answer carries no rename mark and counts as no Identity
// call. It is 0 when the query fails.
std::uint64_t RealIndex(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!injection->System.GetFileInformationByHandle(file, &information)) return 0;
    return std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
}

// A rename, as FAT counts it: the file gets a new ID.
void Renamed(HANDLE file) {
    if (injection->IdsChangeOnRename) ++injection->Renames[RealIndex(file)];
}

// Where another program puts the target it moves away.
std::wstring MovedAway() {
    // GetTempPathW needs at most MAX_PATH + 1 characters and ends the folder with a backslash, so
    // the name can follow directly.
    wchar_t folder[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + L"orvane-moved-away.bmp";
}

// The fault that this call of the step meets, if any; sets the error code.
const TFileFault* Fails(TFileStep step) {
    // Both counts go up whether or not a fault strikes, and the values kept are those before this
    // call. With After 2 and Times 3, calls 0 and 1 work, 2 to 4 fail and 5 works again.
    const int call = injection->Calls[step]++, inStep = injection->CallsInStep[step]++;
    for (const TFileFault& fault : injection->Faults) {
        if (fault.During != TSaveStep::Any && fault.During != injection->Current) continue;
        const int counted = fault.During == TSaveStep::Any ? call : inStep;
        if (fault.Step == step && counted >= fault.After &&
            (fault.Times < 0 || counted < fault.After + fault.Times)) {
            SetLastError(fault.Error);
            if (fault.Error == ERROR_SHARING_VIOLATION || fault.Error == ERROR_LOCK_VIOLATION)
                injection->Clock += injection->HeldCallTakes;
            // The first match in the list wins, so an earlier fault hides a later one that covers
            // the same call.
            return &fault;
        }
    }
    return nullptr;
}

// Announcing the current step again changes nothing; coming back to a step after another one
// counts from 0 again. The entries stay in the map and only their values are reset, so this
// allocates nothing.
void StepBegins(TSaveStep step) {
    if (step == injection->Current) return;
    injection->Current = step;
    for (auto& [kind, calls] : injection->CallsInStep) calls = 0;
}

// Whether the file system refuses the name (sets the error code).
bool TooLong(LPCWSTR path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::wstring_view name =
        std::wstring_view(path).substr(std::wstring_view(path).find_last_of(L"\\/") + 1);
    if (injection->LongestName == 0 || name.size() <= injection->LongestName) return false;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return true;
}

void MakeStrangersFolder(LPCWSTR name) {
    CreateDirectoryW(name, nullptr);
}

// Calls Windows directly and not through FileCalls, so the stranger's file is neither counted nor
// struck by a fault. It is closed again at once: the save finds it there, but not held open.
void MakeStrangersFile(LPCWSTR name) {
    const HANDLE file =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, strangersBytes.data(), static_cast<DWORD>(strangersBytes.size()), &written,
              nullptr);
    CloseHandle(file);
}

HANDLE WINAPI Create(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags, HANDLE model) {
    // Any right beyond these three, such as GENERIC_READ or DELETE, makes the call an Open.
    // CREATE_NEW is tested first and counts as Create whatever the access.
    const bool look = (access & ~(FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE)) == 0;
    const TFileStep step = disposition == CREATE_NEW ? TFileStep::Create
                           : look                    ? TFileStep::Look
                                                     : TFileStep::Open;
    // The name is checked before Fails, so a name refused for its length is not counted and uses
    // up no fault.
    if ((disposition == CREATE_NEW && TooLong(name)) || Fails(step)) return INVALID_HANDLE_VALUE;
    return injection->System.CreateFile(name, access, share, security, disposition, flags, model);
}

// Whether a write of count bytes where the file stands would make it longer.
bool Grows(HANDLE file, DWORD count) {
    LARGE_INTEGER at{}, size{};
    // Moving by 0 from the current position only reads the position.
    injection->System.SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT);
    injection->System.GetFileSizeEx(file, &size);
    return at.QuadPart + count > size.QuadPart;
}

BOOL WINAPI Write(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED overlap) {
    if (const TFileFault* fault = Fails(TFileStep::Write)) {
        if (fault->Effect == TFaultEffect::OutOfMemory) throw std::bad_alloc();
        // A write that stays within the file's size goes through, yet it has still been counted
        // towards the fault's Times.
        if (fault->Effect == TFaultEffect::NoRoom && !Grows(file, count))
            return injection->System.WriteFile(file, data, count, written, overlap);
        // Grows has called the system since Fails set the error code, so it is set again.
        SetLastError(fault->Error);
        return FALSE;
    }
    return injection->System.WriteFile(file, data, count, written, overlap);
}

BOOL WINAPI Read(HANDLE file, LPVOID data, DWORD count, LPDWORD got, LPOVERLAPPED overlap) {
    return !Fails(TFileStep::Read) && injection->System.ReadFile(file, data, count, got, overlap);
}

void WINAPI Pause(DWORD milliseconds) {
    injection->Slept += milliseconds;
    injection->Clock += milliseconds;
}

ULONGLONG WINAPI Now() {
    // Time stands still except for pauses and held calls, so what the save measures does not
    // depend on the machine's speed.
    return 1'000'000 + injection->Clock;
}

BOOL WINAPI Flush(HANDLE file) {
    return !Fails(TFileStep::Flush) && injection->System.FlushFileBuffers(file);
}

BOOL WINAPI SetEnd(HANDLE file) {
    return !Fails(TFileStep::SetEnd) && injection->System.SetEndOfFile(file);
}

BOOL WINAPI Delete(LPCWSTR name) {
    if (const TFileFault* fault = Fails(TFileStep::Delete))
        return fault->Effect == TFaultEffect::DoesNothing;
    return injection->System.DeleteFile(name);
}

BOOL WINAPI Attributes(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    if (const TFileFault* fault = Fails(TFileStep::Attributes)) {
        // With error 0 a plain empty file is reported for whatever name was asked. The data is
        // filled as WIN32_FILE_ATTRIBUTE_DATA, which is what GetFileExInfoStandard calls for.
        if (fault->Error != ERROR_SUCCESS) return FALSE;
        *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(data) = {FILE_ATTRIBUTE_NORMAL, {}, {}, {}, 0, 0};
        return TRUE;
    }
    return injection->System.GetFileAttributesEx(name, level, data);
}

// The ID a file has now: on FAT a rename gives it another.
DWORD RenameMark(HANDLE file) {
    if (!injection->IdsChangeOnRename) return 0;
    const auto found = injection->Renames.find(RealIndex(file));
    // The first rename gives the mark 0x100000, the second 0x200000. The count is kept by the real
    // index, so every handle to the file gets the same mark; a mark of 0 leaves the ID as it is
    // when XORed in.
    return found == injection->Renames.end() ? 0 : found->second << 20;
}

BOOL WINAPI Identity(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    if (Fails(TFileStep::Identity) ||
        !injection->System.GetFileInformationByHandle(file, information))
        return FALSE;
    information->nFileIndexLow ^= RenameMark(file);
    return TRUE;
}

BOOL WINAPI QueryInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                             DWORD size) {
    // Answered before Fails is asked, so this query is never counted and meets no fault.
    if (kind == FileAttributeTagInfo && injection->ReparseTag != 0) {
        auto* tag = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(information);
        tag->FileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
        tag->ReparseTag = injection->ReparseTag;
        return TRUE;
    }
    if (kind == FileIdInfo) {
        if (Fails(TFileStep::Identity) ||
            !injection->System.GetFileInformationByHandleEx(file, kind, information, size))
            return FALSE;
        const DWORD mark = RenameMark(file);
        auto* id = static_cast<FILE_ID_INFO*>(information)->FileId.Identifier;
        // The mark goes in lowest byte first: 0x100000 changes only byte 2, by 0x10.
        for (int byte = 0; byte < 4; ++byte) id[byte] ^= static_cast<BYTE>(mark >> (8 * byte));
        return TRUE;
    }
    return injection->System.GetFileInformationByHandleEx(file, kind, information, size);
}

// Shares the Identity count with the two other ID queries, so a fault's After and Times run over
// all three together. A result of 0 is this call's sign of failure.
DWORD WINAPI FinalPath(HANDLE file, LPWSTR path, DWORD size, DWORD flags) {
    return Fails(TFileStep::Identity)
               ? 0
               : injection->System.GetFinalPathNameByHandle(file, path, size, flags);
}

constexpr auto fileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

BOOL WINAPI SetInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                           DWORD size) {
    // Refused before Fails, so only a rename by FileRenameInfo counts as a Rename call.
    if (kind == fileRenameInfoEx) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (kind == FileRenameInfo) {
        // The name is read up to its terminating null here, not by FileNameLength, so the caller
        // must terminate it.
        const LPCWSTR to = static_cast<FILE_RENAME_INFO*>(information)->FileName;
        if (TooLong(to)) return FALSE;
        if (const TFileFault* fault = Fails(TFileStep::Rename)) {
            if (fault->Effect == TFaultEffect::DoesNothing) return TRUE;
            if (fault->Effect == TFaultEffect::NameTaken) MakeStrangersFile(to);
            if (fault->Effect == TFaultEffect::FolderTaken) MakeStrangersFolder(to);
            // TargetSwapped alone goes on to the system's rename, which then meets the folder. For
            // the others the error code is set again, as making the stranger's file or folder may
            // have changed it.
            if (fault->Effect != TFaultEffect::TargetSwapped) {
                SetLastError(fault->Error);
                return FALSE;
            }
            // The target has to be moved off before the folder can take its name. A file left from
            // an earlier swap is replaced.
            MoveFileExW(to, MovedAway().c_str(), MOVEFILE_REPLACE_EXISTING);
            MakeStrangersFolder(to);
        }
        Renamed(file);
    }
    if (kind == FileDispositionInfo)
        if (const TFileFault* fault = Fails(TFileStep::Dispose))
            return fault->Effect == TFaultEffect::DoesNothing;
    return injection->System.SetFileInformationByHandle(file, kind, information, size);
}

DWORD WINAPI SetSecurity(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION which, PSID owner,
                         PSID group, PACL dacl, PACL sacl) {
    // SetSecurityInfo returns its error code as the result, so the fault's code is handed back
    // directly.
    if (const TFileFault* fault = Fails(TFileStep::Permissions)) return fault->Error;
    return injection->System.SetSecurityInfo(handle, type, which, owner, group, dacl, sacl);
}

} // namespace

TInjectedFileFaults::TInjectedFileFaults(std::vector<TFileFault> faults, DWORD reparseTag,
                                         std::size_t longestName, bool idsChangeOnRename,
                                         unsigned heldCallTakes) {
    // The table is copied into System before any entry is replaced below; the copy is what the new
    // functions call and what the destructor puts back.
    injection = std::make_unique<TInjection>(TInjection{.Faults = std::move(faults),
                                                        .ReparseTag = reparseTag,
                                                        .LongestName = longestName,
                                                        .IdsChangeOnRename = idsChangeOnRename,
                                                        .HeldCallTakes = heldCallTakes,
                                                        .System = FileCalls});
    // Counting allocates nothing later: a save may run short of memory.
    for (int step = 0; step <= static_cast<int>(TFileStep::Permissions); ++step) {
        // Indexing a missing key would allocate its entry, so each kind is entered now. The loop
        // ends at Permissions, which must therefore stay the last TFileStep.
        injection->Calls[static_cast<TFileStep>(step)] = 0;
        injection->CallsInStep[static_cast<TFileStep>(step)] = 0;
    }
    SaveStepBegins = StepBegins;
    FileCalls.CreateFile = Create;
    FileCalls.ReadFile = Read;
    FileCalls.WriteFile = Write;
    FileCalls.FlushFileBuffers = Flush;
    FileCalls.SetEndOfFile = SetEnd;
    FileCalls.DeleteFile = Delete;
    FileCalls.GetFileAttributesEx = Attributes;
    FileCalls.GetFileInformationByHandle = Identity;
    FileCalls.GetFileInformationByHandleEx = QueryInformation;
    FileCalls.SetFileInformationByHandle = SetInformation;
    FileCalls.GetFinalPathNameByHandle = FinalPath;
    FileCalls.SetSecurityInfo = SetSecurity;
    FileCalls.Sleep = Pause;
    FileCalls.GetTickCount64 = Now;
}

TInjectedFileFaults::~TInjectedFileFaults() {
    // The table and the step hook are put back before injection is freed, because the replaced
    // functions use it without a check.
    FileCalls = injection->System;
    SaveStepBegins = nullptr;
    injection.reset();
    // Removes what a TargetSwapped fault moved away; without such a fault there is normally
    // nothing to delete, and the failure is ignored.
    DeleteFileW(MovedAway().c_str());
}

unsigned TInjectedFileFaults::Slept() const {
    return injection->Slept;
}

int TInjectedFileFaults::Calls(TFileStep step) const {
    // Includes the calls that a fault refused.
    return injection->Calls[step];
}

unsigned TInjectedFileFaults::Clock() const {
    return injection->Clock;
}
