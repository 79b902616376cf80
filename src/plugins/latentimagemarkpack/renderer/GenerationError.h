#pragma once

#include <string>

// Why the last generation on this thread wrote no pattern file, as one
// phrase (e.g. "model index 16 is outside 0 to 15"); empty after a
// generation that wrote its file. Each step that gives up records its own
// reason; the first reason recorded in a generation is the one kept.

// Starts a generation: forgets the previous reason.
void BeginGeneration() noexcept;

// Records why the generation stops, unless a reason is already recorded.
void FailGeneration(const std::string& reason) noexcept;

// The reason recorded, or the empty text. Valid until the next generation
// on the thread.
const char* GenerationFailure() noexcept;
