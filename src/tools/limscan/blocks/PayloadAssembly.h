#pragma once

#include "tools/limscan/ReadFailure.h"
#include "tools/limscan/blocks/BlockReader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The tracking record's six texts, as stored (narrow bytes).
struct TrackingFields {
    std::string dateTime;        // YYMMDDhhmmss, or empty
    std::string serialNumber;
    std::string adapterAddress;  // upper-case hexadecimal, or empty
    std::string userName;        // ANSI code page
    std::string extraText;       // ANSI code page
    std::string trackingText;    // ANSI code page
};

// The payload rebuilt from the blocks of a page.
struct AssembledPayload {
    bool complete = false;           // a valid record was recovered
    ReadFailure failure;             // why not, when not complete: "data: ...", "payload: ..." or
                                     // "stream symbol N was not read from any block"
    TrackingFields fields;
    int dataBlocks = 0;              // blocks whose symbols were used (check byte confirmed)
    int rejectedBlocks = 0;          // identified blocks dropped: offset out of range or check byte wrong
    int codewordsCorrected = 0;      // in the blocks used: codewords that needed correction
    int codewordsFailed = 0;         // in the blocks used: codewords beyond correction
    std::vector<int> agreeing;       // per stream symbol: copies that agree with the chosen value
    std::vector<int> disagreeing;    // per stream symbol: copies that read another value
    std::vector<bool> used;          // per block given: its symbols were used (check byte confirmed)
};

// Votes the blocks' symbols into one stream, rebuilds the payload bytes,
// checks the header (length, 24, 375, 64, version 1) and every block's check
// byte (blocks that fail are dropped and the vote is taken again), inflates the
// gzip member (CRC-32 and length checked) and splits the six texts.
AssembledPayload AssemblePayload(const std::vector<BlockReading>& blocks);

// Splits a decompressed tracking text into its six fields (five zero
// separators); false when it does not have exactly six.
bool SplitTrackingText(const std::string& text, TrackingFields& fields);
