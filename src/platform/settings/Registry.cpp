/*
 * Checks printer and entry names before the code that differs between Linux and Windows turns them
 * into directories, files or keys. openPrinter yields a PrinterKey, whose openEntry passes a
 * checked name on to openValidEntry. A refused name leaves as RegistryError.
 */
#include "platform/settings/Registry.h"

#include "platform/core/Exception.h"
#include "platform/settings/RegistryFailure.h"
#include "platform/text/TextConversion.h"

#include <string>

namespace Tess {

namespace {

// Both limits count UTF-16 code units, so a character outside the basic plane uses two: 256 of
// them fill a printer name.
constexpr std::size_t kMaxPrinterNameUnits = 512;
constexpr std::size_t kMaxEntryNameUnits = 255;

} // namespace

namespace Platform {

void raiseRegistryError(std::string_view what, std::string_view location, std::string_view reason)
{
    std::string message(what);
    message += ' ';
    message += location;
    message += ": ";
    message += reason;
    throw RegistryError(message);
}

} // namespace Platform

RegistryEntry PrinterKey::openEntry(std::string_view entryName, bool create) const
{
    const WString wide = toWide(entryName);
    // Only names that come back unchanged are taken, so that two malformed
    // names cannot share one entry through U+FFFD.
    if (std::string_view(toNarrow(wide)) != entryName)
        Platform::raiseRegistryError("registry key", location_, "entry name is not valid UTF-8");
    // Measured on the UTF-16 form, not the bytes: 255 letters "é" pass although they take 510
    // bytes in UTF-8.
    if (wide.size() > kMaxEntryNameUnits)
        Platform::raiseRegistryError("registry key", location_,
                                     "entry name of " + std::to_string(wide.size()) +
                                         " characters is longer than " + std::to_string(kMaxEntryNameUnits));
    // Reached only after both checks, so a refused name creates no directory or key even when
    // create is true.
    return openValidEntry(entryName, create);
}

Registry::Registry(Path root) : root_(std::move(root)) {}

PrinterKey Registry::openPrinter(std::u16string_view printerName) const
{
    if (printerName.size() > kMaxPrinterNameUnits)
        throw RegistryError("printer name of " + std::to_string(printerName.size()) +
                            " characters is longer than the registry accepts (" +
                            std::to_string(kMaxPrinterNameUnits) + ")");
    return PrinterKey(root_, printerName);
}

} // namespace Tess
