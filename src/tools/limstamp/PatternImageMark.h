#pragma once

// How a pattern image laid by limstamp is known again in a document that is
// stamped once more: the name a page's resources give it starts with
// kPatternImageNamePrefix, and its dictionary carries kPatternImageMarkKey
// (true), which survives a print system renaming or moving the resources.
constexpr char kPatternImageNamePrefix[] = "/LimPattern";
constexpr char kPatternImageMarkKey[] = "/LimPatternImage";
