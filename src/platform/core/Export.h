#pragma once

// Marks what the framework library exports; everything else stays hidden.
#define TESS_API __attribute__((visibility("default")))
