/*
 * Turns a failure kind into a fixed string literal, which callers may keep but not free, and
 * streams a failure as its text alone.
 */
#include "tools/limscan/ReadFailure.h"

const char* ReadFailureKindName(ReadFailureKind kind)
{
    switch (kind) {
    case ReadFailureKind::None:
        return "none";
    case ReadFailureKind::BlankPage:
        return "blank-page";
    case ReadFailureKind::NoLattice:
        return "no-lattice";
    case ReadFailureKind::NoWholeBlock:
        return "no-whole-block";
    case ReadFailureKind::NoCells:
        return "no-cells";
    case ReadFailureKind::CellsUnfit:
        return "cells-unfit";
    case ReadFailureKind::NoGroupMaps:
        return "no-group-maps";
    case ReadFailureKind::NoIdentifier:
        return "no-identifier";
    case ReadFailureKind::SymbolUnread:
        return "symbol-unread";
    case ReadFailureKind::Payload:
        return "payload";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind lacks a name.
    return "none";
}

std::ostream& operator<<(std::ostream& out, const ReadFailure& failure)
{
    return out << failure.text;
}
