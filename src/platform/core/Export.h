#pragma once

// Marks what a library exports; everything else stays hidden. Each library
// has its own mark, so that on Windows the library that defines a name
// exports it and every library and program that uses it imports it:
//
//   TESS_API     the framework library (drvframe)
//   DEVLINK_API  the device and dialog kit (devlink)
//   WIRE_API     the bus host (buscore)
//   BRIDGE_API   the installer bridge (wixbridge)
//
// A library's build defines LIM_BUILDING_<NAME> (LIM_BUILDING_DRVFRAME, ...).

#if defined(_WIN32)
#define LIM_EXPORTED_ __declspec(dllexport)
#define LIM_IMPORTED_ __declspec(dllimport)
#else
#define LIM_EXPORTED_ __attribute__((visibility("default")))
#define LIM_IMPORTED_ __attribute__((visibility("default")))
#endif

#if defined(LIM_BUILDING_DRVFRAME)
#define TESS_API LIM_EXPORTED_
#else
#define TESS_API LIM_IMPORTED_
#endif

#if defined(LIM_BUILDING_DEVLINK)
#define DEVLINK_API LIM_EXPORTED_
#else
#define DEVLINK_API LIM_IMPORTED_
#endif

#if defined(LIM_BUILDING_BUSCORE)
#define WIRE_API LIM_EXPORTED_
#else
#define WIRE_API LIM_IMPORTED_
#endif

#if defined(LIM_BUILDING_WIXBRIDGE)
#define BRIDGE_API LIM_EXPORTED_
#else
#define BRIDGE_API LIM_IMPORTED_
#endif
