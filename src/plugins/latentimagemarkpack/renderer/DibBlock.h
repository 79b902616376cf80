#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstdint>

// A packed device-independent bitmap in one block of memory: info header,
// colour table, then the pixel rows, each padded to 4 bytes and stored
// bottom-up (the first stored row is the bottom of the image).
using DibBlock = Tess::Vector<std::uint8_t>;
