#pragma once

#include "platform/core/FrameAllocator.h"

#include <QString>

namespace XulWidgets {

// The framework's texts as Qt's and back.
inline QString ToQString(const Tess::WString& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline Tess::WString ToWString(const QString& text)
{
    return Tess::WString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

} // namespace XulWidgets
