#include "platform/bus/TSWindow.h"

#include "platform/bus/WireException.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr const wchar_t* kWindowClassName = L"latentimagemark.TSWindow";

// The message deliverPosted posts behind the others; wParam counts the posts.
UINT deliveredMarker() {
    static const UINT marker = RegisterWindowMessageW(L"latentimagemark.TSWindow.delivered");
    return marker;
}

// True for the messages the window hands to its queue: the driver's wake-up
// (WM_NULL), commands, and the messages of the window's and the
// application's own ranges.
bool handsToQueue(UINT msg) {
    return msg == WM_NULL || msg == WM_COMMAND || msg >= WM_USER;
}

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

} // namespace

struct TSWindow::Native {
    explicit Native(MessageQueue& windowQueue) : queue(windowQueue) {}

    static LRESULT CALLBACK windowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static bool registerClass();
    void runLoop();
    void markDelivered(std::uint64_t count);

    MessageQueue& queue;
    std::thread thread;

    std::mutex mutex;   // guards every member below
    std::condition_variable changed;
    bool started = false;
    HWND hwnd = nullptr;
    DWORD createError = 0;   // the window thread's error when hwnd stays null
    std::uint64_t markersPosted = 0;
    std::uint64_t markersSeen = 0;
};

bool TSWindow::Native::registerClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Native::windowProcedure;
        windowClass.hInstance = thisModule();
        windowClass.lpszClassName = kWindowClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

LRESULT CALLBACK TSWindow::Native::windowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* native = reinterpret_cast<Native*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (native != nullptr) {
        if (msg == deliveredMarker()) {
            native->markDelivered(wParam);
            return 0;
        }
        if (handsToQueue(msg)) {
            native->queue.post(PostedMessage{msg, wParam, lParam});
            return 0;
        }
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The window's thread: makes the window, says so, and runs its message loop
// until the window is destroyed.
void TSWindow::Native::runLoop() {
    HWND made = nullptr;
    if (registerClass()) {
        made = CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, thisModule(), this);
    }
    const DWORD error = made == nullptr ? GetLastError() : 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        hwnd = made;
        createError = error;
        started = true;
    }
    changed.notify_all();
    if (made == nullptr) {
        return;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TSWindow::Native::markDelivered(std::uint64_t count) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (count > markersSeen) {
            markersSeen = count;
        }
    }
    changed.notify_all();
}

TSWindow::TSWindow() : native_(std::make_unique<Native>(queue_)) {
    native_->thread = std::thread([native = native_.get()] { native->runLoop(); });
    std::unique_lock<std::mutex> lock(native_->mutex);
    native_->changed.wait(lock, [this] { return native_->started; });
    if (native_->hwnd == nullptr) {
        const DWORD error = native_->createError;
        lock.unlock();
        native_->thread.join();
        throw WireException("cannot make the host window (error " + std::to_string(error) + ")");
    }
}

TSWindow::~TSWindow() {
    HWND hwnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(native_->mutex);
        hwnd = native_->hwnd;
    }
    // WM_CLOSE destroys the window in its own thread, which ends the loop.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    native_->thread.join();
}

HWND TSWindow::nativeHandle() {
    std::lock_guard<std::mutex> lock(native_->mutex);
    return native_->hwnd;
}

void TSWindow::deliverPosted() {
    std::unique_lock<std::mutex> lock(native_->mutex);
    const std::uint64_t count = ++native_->markersPosted;
    // Messages posted to one window reach its procedure in the order they
    // were posted, so once the marker is seen everything before it is in
    // the queue.
    if (!PostMessageW(native_->hwnd, deliveredMarker(), static_cast<WPARAM>(count), 0)) {
        return;
    }
    native_->changed.wait(lock, [this, count] { return native_->markersSeen >= count; });
}
