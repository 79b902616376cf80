#pragma once

// The window message types and the asynchronous post the host window and its
// posters use. On Windows they are the system's own; here a window handle
// names the window's message queue, and posting appends to it.

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#include "platform/core/Export.h"

#include <cstdint>

class MessageQueue;

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using HWND = MessageQueue*;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_COMMAND = 0x0111;
// Start of the range of messages a window class defines for itself.
constexpr UINT WM_USER = 0x0400;
// Start of the range of messages an application defines for itself.
constexpr UINT WM_APP = 0x8000;

// Appends the message to the queue that hWnd names and returns at once. A null
// handle posts nothing and gives false.
WIRE_API bool PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

#endif
