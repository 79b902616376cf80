#pragma once

#include "platform/core/FrameAllocator.h"

#include <cstdint>

// Printer models by index: 0 "MFP-A16" ... 15 "MFP-A01". The identifier names
// the model's section in the pattern list file; the index also selects the
// built-in catalogue row.
using ModelTable = Tess::Map<std::int32_t, Tess::String>;

// A fresh table of the 16 models.
ModelTable BuildModelTable();

// The identifier of a model index, or the empty text for an index the table lacks.
Tess::String ModelIdentifier(const ModelTable& table, std::int32_t modelIndex);
