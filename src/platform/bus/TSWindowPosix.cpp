#include "platform/bus/TSWindow.h"

bool PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr) {
        return false;
    }
    hWnd->post(PostedMessage{msg, wParam, lParam});
    return true;
}

// The handle is the queue: nothing of the system's stands behind the window.
struct TSWindow::Native {};

TSWindow::TSWindow() = default;

TSWindow::~TSWindow() = default;

HWND TSWindow::nativeHandle() {
    return &queue_;
}

void TSWindow::deliverPosted() {
    // A post lands in the queue before PostMessageW returns.
}
