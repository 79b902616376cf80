#pragma once

/*
 * The plug-in library's generation export, as its callers see it: the
 * assistant program loads the library and looks the function up by name.
 * Plain C, so that a caller in either language includes this one header.
 *
 * elipGenerateOPS turns one set of job parameters into one pattern file at
 * `outputPath`, a zero-terminated UTF-16 path. The texts `trackingText`,
 * `serialNumber` and `extraText` are zero-terminated UTF-8 and stay owned by
 * the caller. `modelIndex` and `darkPattern` choose the two dot cells (from
 * the pattern list file "Qvxlim.xml" beside the output file, else from the
 * built-in catalogue); `pageWidth` and `pageHeight` give the page in pixels;
 * a non-zero `landscape` exchanges them.
 *
 * Nothing is returned and no exception leaves: the outcome is the file, which
 * replaces any file at the path whole, or is not written at all (a null text
 * or path, a model without cells, any failure).
 *
 * elipLastGenerationError tells a caller that found no file why: one line of
 * UTF-8 naming the cause (e.g. "model index 16 is outside 0 to 15"), or ""
 * when the last elipGenerateOPS call on the calling thread wrote its file.
 * The text stays valid until the thread's next elipGenerateOPS call. A
 * caller looks it up by name and does without it when it is absent.
 */

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* The name to look the export up by. */
#define ELIP_GENERATE_OPS_NAME "elipGenerateOPS"

/* The mark of the library's exports. On Windows the library's module
 * definition file names them. */
#if defined(_WIN32)
#define ELIP_GENERATE_OPS_API
#elif defined(__GNUC__)
#define ELIP_GENERATE_OPS_API __attribute__((visibility("default")))
#else
#define ELIP_GENERATE_OPS_API
#endif

/* The export's type, for a caller that looks it up at run time. */
typedef void (*ElipGenerateOPSFunction)(int modelIndex, int darkPattern, const char* trackingText,
                                        const char16_t* outputPath, const char* serialNumber,
                                        const char* extraText, int pageWidth, int pageHeight, int landscape);

ELIP_GENERATE_OPS_API void elipGenerateOPS(int modelIndex, int darkPattern, const char* trackingText,
                                           const char16_t* outputPath, const char* serialNumber,
                                           const char* extraText, int pageWidth, int pageHeight, int landscape);

/* The name, type and declaration of the failure report. */
#define ELIP_LAST_GENERATION_ERROR_NAME "elipLastGenerationError"
typedef const char* (*ElipLastGenerationErrorFunction)(void);
ELIP_GENERATE_OPS_API const char* elipLastGenerationError(void);

#ifdef __cplusplus
}
#endif
