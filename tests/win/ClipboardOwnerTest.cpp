// Clipboard owners that keep the program waiting: one that announces its
// picture and renders it only when asked, then never does; one caught in the
// middle of changing the clipboard; and a picture that takes long to decode.
// The window keeps answering throughout and takes no input meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ErrorText.h"
#include "Main.h"
#include "TestPicture.h"
#include "TestPng.h"
#include "WindowTesting.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"

namespace {

using namespace std::chrono;

TOwnedHandle NewEvent() {
    return TOwnedHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

// A thread of another "program" that owns the clipboard through a window of
// its own, announcing one format to be rendered when asked; asked, it waits
// until Release() (or a minute) and returns without rendering.
class TNeverRenderingOwner {
public:
    explicit TNeverRenderingOwner(UINT format) {
        FThread = std::thread([this, format] { Run(format); });
        WaitForSingleObject(FAnnounced.get(), 10000);
    }
    ~TNeverRenderingOwner() {
        Release();
        PostThreadMessageW(FThreadId, WM_QUIT, 0, 0);
        FThread.join();
    }
    void Release() { SetEvent(FReleased.get()); }
    bool Asked() const { return FAsked; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self =
            reinterpret_cast<TNeverRenderingOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_RENDERFORMAT && self) {
            self->FAsked = true;
            WaitForSingleObject(self->FReleased.get(), 60000);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void Run(UINT format) {
        FThreadId = GetCurrentThreadId();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = L"NeverRenderingOwner";
        RegisterClassW(&windowClass);
        const HWND window = CreateWindowW(L"NeverRenderingOwner", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        if (OpenClipboard(window)) {
            EmptyClipboard();
            SetClipboardData(format, nullptr); // rendered when asked
            CloseClipboard();
        }
        SetEvent(FAnnounced.get());
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        // Gone with its window, as a program that ends: its announcement goes.
        DestroyWindow(window);
    }

    TOwnedHandle FAnnounced = NewEvent(), FReleased = NewEvent();
    std::thread FThread;
    DWORD FThreadId = 0;
    std::atomic<bool> FAsked{false};
};

// Another thread's view of the window while the test's thread is busy in a
// command: how long each message sent to it took at most, and whether it
// was answered at all before the command ended.
class TAnswerWatch {
public:
    explicit TAnswerWatch(HWND window) {
        FThread = std::thread([this, window] {
            while (!FStop) {
                const auto start = steady_clock::now();
                DWORD_PTR result = 0;
                if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result)) {
                    if (!FStop) FAnsweredDuring = true;
                }
                const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
                if (took > FLongest) FLongest = took;
                Sleep(50);
            }
            FDone = true;
        });
    }
    // Called once the command has ended; answers the last message in flight.
    void Stop() {
        FStop = true;
        while (!FDone) {
            Application.ProcessMessages();
            Sleep(5);
        }
        FThread.join();
    }
    long long Longest() const { return FLongest; }
    bool AnsweredDuring() const { return FAnsweredDuring; }

private:
    std::thread FThread;
    std::atomic<bool> FStop{false}, FDone{false}, FAnsweredDuring{false};
    std::atomic<long long> FLongest{0};
};

bool ClipboardClosedWithin(DWORD milliseconds) {
    const ULONGLONG start = GetTickCount64();
    while (GetOpenClipboardWindow()) {
        if (GetTickCount64() - start > milliseconds) return false;
        Sleep(20);
    }
    return true;
}

class ClipboardOwners : public TWindowTest {
protected:
    std::vector<TSeenBox> Boxes(const std::function<void()>& action) {
        return WatchBoxes(action, [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
    }
};

const std::string unsupported = "未対応のクリップボード データです.";

// At start-up the window comes, after the error of a clipboard that hands
// out nothing, within the bound; with V the same error, the picture shown
// kept and the window answering all the while. While the owner still keeps the read waiting, the
// clipboard cannot be opened, by another program or by a second V, which says so at once.
TEST_F(ClipboardOwners, AnOwnerThatNeverRendersHoldsNothingUpLongerThanTheBound) {
    struct TCase {
        const char* Name;
        UINT Format;
        bool AtStartUp;
    };
    const TCase cases[] = {
        {"a DIB at start-up", CF_DIB, true},
        {"a DIB with V", CF_DIB, false},
        {"a PNG with V", PngClipboardFormat(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.AtStartUp) {
            EmptyTheClipboard();
            ShowNewWindow();
            Window->TrimMargins(TTestPicture(3, 2).Dot(0, 0, RgbColor(9, 9, 9)));
        }
        const std::string before0 = c.AtStartUp ? "" : Panel(0);
        auto owner = std::make_unique<TNeverRenderingOwner>(c.Format);
        const auto start = steady_clock::now();
        std::string error;
        if (c.AtStartUp) {
            std::vector<TSeenBox> boxes;
            boxes = Boxes([&] {
                Window = std::make_unique<TOrvanePreviewWindow>();
                Window->StartUp(L"orvane.exe"); // as the program starts
            });
            ASSERT_EQ(boxes.size(), 1u);
            error = boxes[0].Text;
        } else {
            TAnswerWatch watch(Window->Handle());
            error = ErrorOf([&] { Window->RecheckClipboardClick(); }) + ".";
            watch.Stop();
            EXPECT_LT(watch.Longest(), 2000) << "the window went unanswered";
            EXPECT_TRUE(watch.AnsweredDuring());
        }
        const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
        EXPECT_TRUE(owner->Asked());
        EXPECT_GE(took, ClipboardOwnerWait - 500);
        EXPECT_LT(took, ClipboardOwnerWait + 5000);
        EXPECT_EQ(error, unsupported);
        EXPECT_TRUE(IsWindowVisible(Window->Handle()));
        EXPECT_TRUE(Answers());
        if (!c.AtStartUp) {
            EXPECT_EQ(Window->ShowImage().Width(), 3);
            EXPECT_EQ(Panel(0), before0);
        }

        EXPECT_FALSE(OpenClipboard(nullptr)) << "the waiting read has the clipboard open";
        if (c.Format == CF_DIB) { // another process cannot open it either
            const TPasted pasted = PasteInAnotherProgram({}, 5000);
            EXPECT_TRUE(pasted.Finished);
            EXPECT_EQ(pasted.ExitCode, 1u);
        }
        const auto again = steady_clock::now();
        EXPECT_EQ(ErrorOf([&] { Window->RecheckClipboardClick(); }),
                  "クリップボードを開くことができません");
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - again).count(), 2000);

        owner->Release(); // the read ends with nothing, and the clipboard is closed
        EXPECT_TRUE(ClipboardClosedWithin(5000));
        owner.reset();
        CloseWindow();
    }
}

// Another program that has emptied the clipboard and is about to put its
// picture there (as Wine's bridge does when it announces an X program's
// formats anew): V waits for it to close the clipboard, looks again and
// takes the picture instead of saying there is none.
TEST_F(ClipboardOwners, VLooksAgainAtAClipboardCaughtWhileAnotherProgramChangesIt) {
    ShowNewWindow();
    const TOwnedHandle emptied = NewEvent();
    std::thread changer([&] {
        const HWND window =
            CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (OpenClipboard(window)) {
            EmptyClipboard();
            SetEvent(emptied.get());
            Sleep(300);
            SetClipboardData(CF_BITMAP, DibSectionOf(Framed(30, 20, {4, 3, 12, 5})).release());
            CloseClipboard();
        }
        DestroyWindow(window);
    });
    ASSERT_EQ(WaitForSingleObject(emptied.get(), 10000), WAIT_OBJECT_0);
    const auto boxes = Boxes([&] { Window->RecheckClipboardClick(); });
    changer.join();
    EXPECT_TRUE(boxes.empty()) << boxes.front().Text;
    ASSERT_TRUE(Window->ShowImage().HasPicture());
    EXPECT_EQ(Panel(1), "5×12");
}

// A look or a read that found nothing is made once more, and once only,
// where another program changed the clipboard meanwhile or still has it
// open; the second one waits until that program has closed it. What found
// something, or found nothing on a clipboard left alone, stands.
TEST(ClipboardOnceMore, TriesAgainOnlyWhatFoundNothingWhileTheClipboardChanged) {
    // What another program does while an attempt runs.
    enum class TMeanwhile { Nothing, Changes, HoldsOpen };
    struct TCase {
        const char* Name;
        std::vector<bool> Finds;             // what each attempt finds
        std::vector<TMeanwhile> WhileTrying; // what happens during each
        int Attempts;
    };
    using enum TMeanwhile;
    const TCase cases[] = {
        {"found at once, while the clipboard changed", {true}, {Changes}, 1},
        {"nothing on a clipboard left alone", {false, true}, {Nothing}, 1},
        {"nothing, the clipboard changed meanwhile", {false, true}, {Changes}, 2},
        {"nothing, the clipboard still open", {false, true}, {HoldsOpen}, 2},
        {"nothing twice, the clipboard changing all the while",
         {false, false, true},
         {Changes, Changes},
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::thread holder;
        int attempts = 0;
        bool openDuringSecond = false;
        const bool found = OnceMoreWhileClipboardChanges(
            [&] {
                const int at = attempts++;
                if (at == 1) openDuringSecond = GetOpenClipboardWindow() != nullptr;
                const TMeanwhile meanwhile =
                    at < int(c.WhileTrying.size()) ? c.WhileTrying[at] : Nothing;
                if (meanwhile == Changes && OpenClipboard(nullptr)) {
                    EmptyClipboard();
                    CloseClipboard();
                }
                if (meanwhile == HoldsOpen) {
                    const TOwnedHandle opened = NewEvent();
                    holder = std::thread([event = opened.get()] {
                        const HWND window = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0,
                                                          HWND_MESSAGE, nullptr, nullptr, nullptr);
                        if (OpenClipboard(window)) {
                            SetEvent(event);
                            Sleep(200);
                            CloseClipboard();
                        }
                        DestroyWindow(window);
                    });
                    EXPECT_EQ(WaitForSingleObject(opened.get(), 10000), WAIT_OBJECT_0);
                }
                return c.Finds[at];
            },
            [](bool finds) { return finds; });
        if (holder.joinable()) holder.join();
        EXPECT_EQ(attempts, c.Attempts);
        EXPECT_EQ(found, c.Finds[c.Attempts - 1]);
        EXPECT_FALSE(openDuringSecond);
    }
}

// A large PNG is decoded while the window answers: no message sent to it
// during V waits for more than a fraction of V.
TEST_F(ClipboardOwners, TheWindowAnswersWhileABigPngIsDecoded) {
    const int width = 6000, height = 4000;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 0xFF);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 400; ++x) pixels[(std::size_t(y) * width + x) * 4] = 0;
    const auto png = PngFile(width, height, 4, pixels);
    pixels.clear();
    PutOnClipboard({{PngClipboardFormat(), png}});
    ShowNewWindow();
    TAnswerWatch watch(Window->Handle());
    const auto start = steady_clock::now();
    Window->RecheckClipboardClick();
    const auto took = duration_cast<milliseconds>(steady_clock::now() - start).count();
    watch.Stop();
    EXPECT_TRUE(watch.AnsweredDuring());
    // Decoding is most of V; done on the window's thread it is one silence.
    EXPECT_LT(watch.Longest(), took / 3) << "V took " << took << " ms";
    EXPECT_EQ(Panel(1), "100×300");
}

} // namespace
