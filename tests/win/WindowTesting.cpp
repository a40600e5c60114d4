/*
 * Sets the stage for window tests and reads back what happened there. The fixture starts the
 * application once, then gives each test an empty clipboard and closes its window afterwards.
 * Clipboard helpers fill it, read it, keep it open from a thread or a second process, or paste
 * from it in another program. WatchBoxes lets an action block inside a modal box while a timer on
 * the same thread finds, records and answers that box. The rest uses up address space, posts keys,
 * and measures heap, DPI and pixels.
 */
#include "WindowTesting.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "FailingAllocations.h"
#include "base/win32/WideText.h"
#include "platform/Application.h"
#include "platform/GdiBitmap.h"
#include "platform/GdiHandles.h"

void InitializeApplication() {
    static bool done = false;
    if (done) return;
    Application.Initialize(GetModuleHandleW(nullptr));
    Application.SetTitle(L"Orvane");
    done = true;
}

void TWindowTest::SetUp() {
    InitializeApplication();
    EmptyTheClipboard();
}

// The window closes first, so whatever it puts on the clipboard while closing is emptied too.
void TWindowTest::TearDown() {
    CloseWindow();
    EmptyTheClipboard();
}

void TWindowTest::ShowNewWindow() {
    Window = std::make_unique<TOrvanePreviewWindow>();
    Window->ShowCentred();
}

// Unlike ShowNewWindow, runs FormCreate before showing and then handles the messages this left
// waiting.
void TWindowTest::ShowCreatedWindow() {
    Window = std::make_unique<TOrvanePreviewWindow>();
    Window->FormCreate();
    Window->ShowCentred();
    Application.ProcessMessages();
}

// WM_NULL asks nothing of the window, so a return other than zero means only that its thread took
// the message. A failure or a wait beyond 5 seconds gives zero.
bool TWindowTest::Answers() const {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(Window->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) !=
           0;
}

// Works without a window too, so TearDown can call it after any test.
void TWindowTest::CloseWindow() {
    Window.reset();
    Application.ProcessMessages();
}

namespace {

// Empties the clipboard and gives it data, if any. The handle is the
// clipboard's once this returns; until then it stays the caller's.
void Replace(UINT format, HANDLE data) {
    if (!OpenClipboard(nullptr)) throw std::runtime_error("the clipboard does not open");
    EmptyClipboard();
    // Null data counts as taken and never reaches SetClipboardData, where a null handle would
    // promise the data for later.
    const bool taken = !data || SetClipboardData(format, data);
    // Closed before the throw below, or a refused handle would leave the clipboard open for the
    // tests that follow.
    CloseClipboard();
    if (!taken) throw std::runtime_error("the clipboard did not take the data");
}

} // namespace

void PutBitmapOnClipboard(TOwnedBitmap bitmap) {
    Replace(CF_BITMAP, bitmap.get());
    // Let go only after Replace has returned: if it throws, the bitmap is still ours and is
    // deleted here.
    bitmap.release();
}

void PutTextOnClipboard(const std::wstring& text) {
    // Readers find the end of CF_UNICODETEXT by its closing zero, so that is copied too: "ab"
    // takes (2 + 1) * 2 = 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    TOwnedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    void* locked = memory ? GlobalLock(memory.get()) : nullptr;
    if (!locked) throw std::runtime_error("no memory for the clipboard's text");
    std::memcpy(locked, text.c_str(), bytes);
    GlobalUnlock(memory.get());
    Replace(CF_UNICODETEXT, memory.get());
    memory.release();
}

// Copies everything into global memory before opening the clipboard, so running out of memory
// leaves the old contents alone. The bitmap goes on first, then the formats in the order given.
// One refusal does not stop the rest; it is reported by the throw at the end.
void PutOnClipboard(const std::vector<std::pair<UINT, std::vector<std::uint8_t>>>& formats,
                    TOwnedBitmap bitmap) {
    std::vector<TOwnedGlobal> copies;
    for (const auto& [format, bytes] : formats) {
        // A movable block of zero bytes cannot be locked, so an empty format still gets one byte.
        TOwnedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(bytes.size(), 1)));
        void* locked = memory ? GlobalLock(memory.get()) : nullptr;
        if (!locked) throw std::runtime_error("no memory for the clipboard's data");
        if (!bytes.empty()) std::memcpy(locked, bytes.data(), bytes.size());
        GlobalUnlock(memory.get());
        copies.push_back(std::move(memory));
    }
    if (!OpenClipboard(nullptr)) throw std::runtime_error("the clipboard does not open");
    EmptyClipboard();
    bool taken = true;
    if (bitmap && SetClipboardData(CF_BITMAP, bitmap.get()))
        bitmap.release();
    else if (bitmap)
        taken = false;
    // copies[i] belongs to formats[i]. A handle the clipboard took is released to it; a refused
    // one stays in copies and is freed there.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (SetClipboardData(formats[i].first, copies[i].get()))
            copies[i].release();
        else
            taken = false;
    }
    CloseClipboard();
    if (!taken) throw std::runtime_error("the clipboard did not take the data");
}

void EmptyTheClipboard() {
    Replace(0, nullptr);
}

// Gives empty text both when the clipboard does not open and when it holds no text. The handle
// stays the clipboard's, so the text is copied out before closing and the handle is not freed.
std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

TOwnedBitmap DibSectionOf(const TBitmap& image) {
    // The negative height asks for rows from the top down, so row y in memory is the picture's row
    // y.
    const TDibInfo info = DibInfoOf(image.Format(), image.Width(), -image.Height());
    void* bits = nullptr;
    TOwnedBitmap section(CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section) throw std::runtime_error("no DIB section");
    // Rows of a DIB section are padded to four bytes: 3 pixels of 24 bits are 9 bytes but take 12.
    const std::size_t stride = RowBytes(image.Width(), image.Format().BitCount);
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(bits) + y * stride, image.ScanLine(y), stride);
    return section;
}

namespace {

// A name for an event that another process can open.
std::wstring EventName(const wchar_t* what) {
    // The process id keeps apart test programs running at once, the count keeps apart names within
    // one: the first ends in "-1-opened", the next in "-2-done".
    static int count = 0;
    return L"orvane-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++count) + L"-" + what;
}

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    program.replace(program.find_last_of(L'\\') + 1, std::wstring::npos, name);
    return program;
}

} // namespace

// Both kinds speak through two events: the holder sets FOpened, the destructor sets FDone. They
// are manual-reset, so a signal given before the other side waits is not lost.
TClipboardHolder::TClipboardHolder(TKind kind) {
    const std::wstring opened = EventName(L"opened"), done = EventName(L"done");
    FOpened.reset(CreateEventW(nullptr, TRUE, FALSE, opened.c_str()));
    FDone.reset(CreateEventW(nullptr, TRUE, FALSE, done.c_str()));
    if (kind == TKind::Process) {
        StartProcess(opened, done);
        return;
    }
    FHolder = std::thread([this] {
        OpenClipboard(nullptr);
        SetEvent(FOpened.get());
        WaitForSingleObject(FDone.get(), INFINITE);
        CloseClipboard();
    });
    WaitForSingleObject(FOpened.get(), INFINITE);
}

// clipboard_holder.exe, from beside this program.
void TClipboardHolder::StartProcess(const std::wstring& opened, const std::wstring& done) {
    const std::wstring program = BesideThisProgram(L"clipboard_holder.exe");
    // CreateProcessW may write into its command line, so this string cannot be const. The quotes
    // keep a path with spaces in one piece.
    std::wstring line = L"\"" + program + L"\" " + opened + L" " + done;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error("clipboard_holder.exe does not start");
    CloseHandle(process.hThread);
    FProcess.reset(process.hProcess);
    // Opened, or gone without opening it.
    const HANDLE either[] = {FOpened.get(), FProcess.get()};
    if (WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0) return;
    // A constructor that throws gets no destructor call, so a holder that is merely late must be
    // told to finish here.
    SetEvent(FDone.get());
    throw std::runtime_error("clipboard_holder.exe did not open the clipboard");
}

// FDone has to be set before the join, since the thread waits for it without limit. The wait for a
// process gives up after 30 seconds.
TClipboardHolder::~TClipboardHolder() {
    SetEvent(FDone.get());
    if (FHolder.joinable()) FHolder.join();
    if (FProcess) WaitForSingleObject(FProcess.get(), 30000);
}

TPasted PasteInAnotherProgram(const std::vector<POINT>& points, DWORD milliseconds) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherited, 0)) throw std::runtime_error("no pipe");
    const TOwnedHandle readEnd(reading), writeEnd(writing);
    // The child inherits handles for its output; the reading end is taken out of that and stays on
    // this side.
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = BesideThisProgram(L"clipboard_peek.exe");
    std::wstring line = L"\"" + program + L"\"";
    for (const POINT& point : points)
        line += L" " + std::to_wstring(point.x) + L" " + std::to_wstring(point.y);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing;
    startup.hStdError = writing;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error("clipboard_peek.exe does not start");
    CloseHandle(process.hThread);
    const TOwnedHandle peek(process.hProcess);
    TPasted pasted;
    pasted.Finished = WaitForSingleObject(peek.get(), milliseconds) == WAIT_OBJECT_0;
    if (!pasted.Finished) {
        // Ended by force, the program reports 3 as its exit code; Finished tells this from a
        // program that returned 3 itself.
        TerminateProcess(peek.get(), 3);
        WaitForSingleObject(peek.get(), 5000);
    }
    GetExitCodeProcess(peek.get(), &pasted.ExitCode);
    DWORD waiting = 0;
    char buffer[4096];
    DWORD got = 0;
    // Our own writing end is still open, so ReadFile on an empty pipe would wait forever instead
    // of reporting the end. Peeking first stops the loop once nothing is waiting.
    while (PeekNamedPipe(reading, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
           ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0)
        pasted.Output.append(buffer, got);
    pasted.Output.erase(std::remove(pasted.Output.begin(), pasted.Output.end(), '\r'),
                        pasted.Output.end());
    return pasted;
}

// Asked for, largest first, rather than found by walking the map: the
// system may hand out stretches that its map shows as reserved.
TAddressSpaceTaken::TAddressSpaceTaken(std::size_t minimum) {
    // Reserves without committing memory, halving the size at each refusal. With a minimum of 3
    // MiB the last size tried is 4 MiB, so stretches a little over the minimum can stay free. The
    // minimum must be above zero for the loop to end.
    for (std::size_t size = std::size_t(1) << 30; size >= minimum; size /= 2)
        while (void* taken = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
            FTaken.push_back(taken);
}

TAddressSpaceTaken::~TAddressSpaceTaken() {
    for (void* taken : FTaken) VirtualFree(taken, 0, MEM_RELEASE);
}

std::string WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

namespace {

// What one WatchBoxes call knows and collects. It lives on that call's stack; the timer's callback
// gets no pointer of ours and reaches it through the global below.
struct TWatch {
    std::vector<TSeenBox> Seen;
    std::function<void(HWND)> Answer;
    HWND Owner = nullptr;
    HWND Answered = nullptr; // the box in front when answer was last called
};
TWatch* watch = nullptr;

bool IsBox(HWND window) {
    wchar_t name[64];
    GetClassNameW(window, name, 64);
    return std::wstring(name) == L"#32770";
}

// A box that has opened another modal box is disabled meanwhile, so the enabled one is in front.
// Returning FALSE ends the search there.
BOOL CALLBACK FindFrontBox(HWND window, LPARAM found) {
    if (IsBox(window) && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A message box keeps both its icon and its text in static controls, told apart by the type bits
// of the style. With several texts the last one stays.
BOOL CALLBACK ReadChild(HWND child, LPARAM seen) {
    auto& box = *reinterpret_cast<TSeenBox*>(seen);
    wchar_t name[64];
    GetClassNameW(child, name, 64);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (std::wstring(name) == L"Static" || std::wstring(name) == L"STATIC") {
        if ((style & SS_TYPEMASK) == SS_ICON)
            box.HasIcon = true;
        else
            box.Text = WindowText(child);
    }
    return TRUE;
}

// Called from whichever message loop runs on this thread, the box's own included, which is how a
// box gets answered while the action is still blocked in it.
void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD) {
    const TUnlimitedAllocations bookkeeping; // whatever the action runs under
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindFrontBox, reinterpret_cast<LPARAM>(&box));
    // A moment without a box in front (one being made or closed) changes nothing.
    if (!box || !watch || box == watch->Answered) return;
    // Noted before Answer runs, so a tick that arrives during the answer does not answer the same
    // box twice. Only the latest box is remembered: A, then B, then A in front again makes three
    // entries.
    watch->Answered = box;
    TSeenBox seen;
    seen.Caption = WindowText(box);
    EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
    seen.OwnerEnabled = watch->Owner ? IsWindowEnabled(watch->Owner) != 0 : true;
    GetWindowRect(box, &seen.Frame);
    watch->Seen.push_back(seen);
    watch->Answer(box);
}

} // namespace

namespace {

// The watch's timer, and the watch itself, until the end of the scope: an
// action that throws (an error the test expects) stops them too.
class TWatching {
public:
    // Ticks arrive only when messages are dispatched, so none can come before watch is set.
    explicit TWatching(TWatch& current) : FTimer(SetTimer(nullptr, 0, 20, LookForBox)) {
        watch = &current;
    }
    ~TWatching() {
        KillTimer(nullptr, FTimer);
        // Goes back to null, not to an earlier watch, so one WatchBoxes call must not run inside
        // another.
        watch = nullptr;
    }
    TWatching(const TWatching&) = delete;
    TWatching& operator=(const TWatching&) = delete;

private:
    UINT_PTR FTimer;
};

} // namespace

std::vector<TSeenBox> WatchBoxes(const std::function<void()>& action,
                                 const std::function<void(HWND)>& answer) {
    TWatch current{{}, answer, Application.MainWindow()};
    {
        const TWatching watching(current);
        action();
    }
    return current.Seen;
}

namespace {

BOOL CALLBACK CollectBox(HWND window, LPARAM boxes) {
    if (IsBox(window)) reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    return TRUE;
}

} // namespace

// Counts hidden and disabled boxes as well, which FindFrontBox passes over.
std::vector<HWND> BoxesOfThisThread() {
    std::vector<HWND> boxes;
    EnumThreadWindows(GetCurrentThreadId(), CollectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// Each way needs a box with an IDOK button, except the last. Messages are posted, not sent, so the
// answer returns to the timer before the box deals with them.
std::vector<std::pair<const char*, std::function<void(HWND)>>> WaysToCloseABox() {
    return {
        {"Enter", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0); }},
        {"Esc", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"button", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
        {"close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
}

void HoldKeys(const std::vector<UINT>& held) {
    BYTE keys[256] = {};
    // The high bit marks a key as down; all keys not listed become up, for this thread.
    for (const UINT k : held) keys[k] = 0x80;
    SetKeyboardState(keys);
}

void PressKey(HWND window, UINT key, std::vector<UINT> held) {
    HoldKeys(held);
    const bool alt = std::find(held.begin(), held.end(), VK_MENU) != held.end();
    // Bit 29 says Alt is down; bits 30 and 31 mark a release. With Alt the pair carries 0x20000000
    // and 0xE0000000, without it 0 and 0xC0000000.
    PostMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, alt ? (1 << 29) : 0);
    PostMessageW(window, alt ? WM_SYSKEYUP : WM_KEYUP, key, (alt ? (1 << 29) : 0) | (3u << 30));
    // The messages must be handled while the held keys still read as down; only then are they let
    // go.
    Application.ProcessMessages();
    HoldKeys({});
}

std::size_t HeapBytesInUse() {
    // Room for 16 more heaps than counted, in case some are created between the two calls.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(std::min<std::size_t>(
        GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()), heaps.size()));
    std::size_t inUse = 0;
    for (const HANDLE heap : heaps) {
        PROCESS_HEAP_ENTRY entry{};
        // Keeps other threads from changing the heap during the walk. Only busy blocks count, by
        // their data size.
        HeapLock(heap);
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) inUse += entry.cbData;
        HeapUnlock(heap);
    }
    return inUse;
}

int ScreenDpi() {
    const TWindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// The pixels of the window's client area: as on the screen now, or painted
// afresh into memory through WM_PRINTCLIENT.
std::vector<std::uint32_t> ClientPixels(HWND window, bool onScreen) {
    RECT client;
    GetClientRect(window, &client);
    TPixelFormat format;
    format.BitCount = 32;
    const TDibInfo info = DibInfoOf(format, client.right, -client.bottom);
    void* bits = nullptr;
    const TOwnedBitmap section(
        CreateDIBSection(nullptr, info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0));
    const TMemoryDc dc(CreateCompatibleDC(nullptr));
    const TSelection selected(dc.get(), section.get());
    if (onScreen) {
        const TWindowDc screen(window);
        BitBlt(dc.get(), 0, 0, client.right, client.bottom, screen.get(), 0, 0, SRCCOPY);
    } else {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    }
    // GDI may still hold drawing back in a batch; it has to be finished before the bits are read
    // directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // Pixels of 32 bits need no row padding, so the rows lie end to end: 200 by 100 gives 20,000
    // values. They are copied out before the section is deleted.
    return {first, first + client.right * client.bottom};
}
