#pragma once

#include "tools/patternfile/PatternFile.h"

// How a page's ink was changed before it was read. A faint copy (a light
// threshold after a blur, a copier set light) keeps a pixel or two of each
// cluster and loses some whole; grown by a pixel, its clusters cover their
// cells' dots again. A page printed or scanned dark has its dots grown into
// each other (dense word cells of single dots run together into the clusters'
// shapes); thinned by a pixel, they come apart again.
enum class InkChange {
    None,
    Grown,     // every black pixel's four neighbours blackened
    Thinned,   // every black pixel with a white four-neighbour whitened
};

// The image with its ink changed; pixels outside the image count as white.
PatternImage ChangeInk(const PatternImage& image, InkChange change);

// "as given", "grown" or "thinned".
const char* InkChangeName(InkChange change);
