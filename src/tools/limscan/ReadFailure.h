#pragma once

#include <ostream>
#include <string>

// What stopped a read of a page, decided where it happened. The reader
// chooses its further tries by the kind (a blank page is blank however it
// lies; a lattice not found may show at another resolution); the text is
// what a person is told and is never matched.
enum class ReadFailureKind {
    None,          // nothing failed (yet)
    BlankPage,     // no black pixel at all
    NoLattice,     // ink, but no block lattice at any resolution read
    NoWholeBlock,  // a lattice, but no block lies wholly in the image
    NoCells,       // no dot cells were given to compare the modules with
    CellsUnfit,    // no cell pair explains the modules well enough to read them
    NoGroupMaps,   // blocks read, but none or too few gave a group map
    NoIdentifier,  // group maps, but no data block gave its identifier
    SymbolUnread,  // a stream symbol came from no block: too little of the page, or codewords beyond correction
    Payload,       // the voted payload fails: header, check bytes, inflation or its six fields
};

// A failure's kind with the text a person is told ("lattice: the page is
// blank", "maps: none of the 12 blocks in the image gave a group map", ...).
struct ReadFailure {
    ReadFailureKind kind = ReadFailureKind::None;
    std::string text;
};

// The kind's stable name for programs reading limscan's output: "blank-page",
// "no-lattice", "no-whole-block", "no-cells", "cells-unfit", "no-group-maps",
// "no-identifier", "symbol-unread", "payload"; "none" for None.
const char* ReadFailureKindName(ReadFailureKind kind);

// Writes the failure's text (test messages, logs).
std::ostream& operator<<(std::ostream& out, const ReadFailure& failure);
