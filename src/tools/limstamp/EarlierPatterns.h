#pragma once

class QPDF;

// A document stamped before carries its earlier pattern images: each is made
// an empty form, so that every place that draws it draws nothing and the new
// pattern takes its place alone (two patterns on one another read as
// neither). Images are known by their mark, or, laid before the mark
// existed, by their resource name and their kind (a one-bit image mask).
// Returns how many were emptied.
int EmptyEarlierPatterns(QPDF& document);
