// The default error display, reached from a window procedure: what it says
// for errors of every kind, out-of-memory ones above all.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "base/Errors.h"
#include "image/Bitmap.h"
#include "platform/Application.h"
#include "platform/Window.h"

namespace {

// A window whose handler of WM_APP runs what it is given.
class TTestWindow : public TWindow {
public:
    explicit TTestWindow(std::function<void()> handler) : FHandler(std::move(handler)) {
        CreateHandle(RegisterWindowClass(L"OrvaneErrorDisplayTest"), L"", WS_OVERLAPPED, 0, 0, 0,
                     100, 100, nullptr, nullptr);
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_APP) return TWindow::HandleMessage(message, wParam, lParam);
        FHandler();
        return 1;
    }

private:
    std::function<void()> FHandler;
};

class ErrorDisplay : public testing::Test {
protected:
    void SetUp() override { InitializeApplication(); }
};

// Whatever ran out of memory, the box says so in the system's own words;
// other platform errors keep their text, and faults of the program read as
// one Japanese text.
TEST_F(ErrorDisplay, ShowsWhatAHandlerRaised) {
    const std::string outOfMemory = "メモリが不足しています.";
    const std::string internalError = "内部エラーが発生しました.";
    const std::size_t huge = 0x7FFF0000; // more than a 32-bit process can hold
    const struct {
        const char* Name;
        std::function<void()> Handler;
        std::string Text;
    } cases[] = {
        {"a container", [] { std::vector<char>().reserve(std::vector<char>().max_size()); },
         outOfMemory},
        {"a string", [] { std::string().reserve(std::string().max_size()); }, outOfMemory},
        {"a shared_ptr", [&] { std::make_shared<char[]>(huge); }, outOfMemory},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, outOfMemory},
        {"EOutOfMemory", [] { throw EOutOfMemory(); }, outOfMemory},
        {"EInvalidGraphic", [] { throw EInvalidGraphic(); }, "ビットマップイメージが不正です."},
        // Faults of the program show no English detail.
        {"a crop outside the picture", [] { TBitmap(DisplayPixelFormat(), 2, 2).Crop(1, 1, 2, 2); },
         internalError},
        {"a negative size", [] { TBitmap(DisplayPixelFormat(), -1, 2); }, internalError},
        {"the standard library", [] { (void)std::string().at(1); }, internalError},
        {"no std::exception", [] { throw 42; }, internalError},
    };
    for (const auto& c : cases) {
        const TTestWindow window(c.Handler);
        const auto boxes = WatchBoxes([&] { SendMessageW(window.Handle(), WM_APP, 0, 0); },
                                      [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
        ASSERT_EQ(boxes.size(), 1u) << c.Name;
        EXPECT_EQ(boxes[0].Caption, "Orvane") << c.Name;
        EXPECT_EQ(boxes[0].Text, c.Text) << c.Name;
    }
}

} // namespace
