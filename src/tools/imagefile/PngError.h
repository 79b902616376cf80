#pragma once

#include <png.h>

// libpng's error handling, for reading and writing alike. libpng reports an
// error through a callback that must not return: it keeps the message in a
// PngError and longjmps to the png_jmpbuf() jump point of the step that
// called libpng. Each such step sets its own jump point with setjmp and holds
// only trivially destructible objects, so the jump skips no destructor; the
// C++ objects (images, buffers, the owners of the libpng structures) live in
// its caller, which turns a failed step into an exception. Nothing throws
// through libpng. Warnings are dropped.

// Where the callback leaves the message of the error that stopped libpng.
struct PngError {
    char message[200];  // NUL-terminated, cut to fit
};

// A libpng read structure whose errors go to `error`, which must outlive it;
// null when libpng cannot set one up.
png_structp CreatePngReadStruct(PngError* error);

// A libpng write structure whose errors go to `error`, which must outlive it;
// null when libpng cannot set one up.
png_structp CreatePngWriteStruct(PngError* error);
