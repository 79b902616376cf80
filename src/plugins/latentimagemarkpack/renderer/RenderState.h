#pragma once

#include "patternformat/CodewordLayout.h"
#include "patternformat/PayloadFormat.h"
#include "plugins/latentimagemarkpack/renderer/DibBlock.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <array>
#include <cstdint>

// Read access to the word mask: where the hidden word is (black) and the
// printable area around it.
struct MaskAccessor {
    const std::uint8_t* mask = nullptr;   // DIB header of the mask
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;  // pixels
    std::int32_t guard = 8;               // pixels kept blank along every edge
    const std::uint8_t* bits = nullptr;   // the mask's pixel rows
    std::int32_t blackIndex = -1;         // colour index of black, found once per render; -1: none
};

// Payload area: header and compressed tracking text. One spare zero byte
// follows the 350 bytes and is cleared with them.
constexpr std::size_t kPayloadAreaSize = 350;

// Working state of one render; lives for the duration of the call.
struct RenderState {
    std::uint8_t* canvas = nullptr;         // DIB header of the canvas
    std::uint16_t formatVersion = kPayloadFormatVersion;  // written into the payload header
    std::uint8_t formatKind = 0;            // written into the payload header
    DibBlock maskBlock;                     // the word mask, freed with the state
    std::int32_t canvasBitCount = 0;        // from the canvas header (1)
    std::int32_t leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    MaskAccessor mask;
    TrackingRecord record;                  // copy of the collected record
    std::int32_t resolutionX = 600, resolutionY = 600;  // dots per inch
    std::int32_t maxCodewordLength = kMaxCodewordLength;  // longest Reed-Solomon codeword, symbols
    std::array<std::uint8_t, kPayloadAreaSize + 1> payloadArea{};
};
