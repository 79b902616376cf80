#pragma once

// A list of wide strings, as a printer's "Plugins" entry holds it, from literals.

#include "platform/settings/Registry.h"

#include <initializer_list>
#include <string_view>

inline Tess::Vector<Tess::WString> List(std::initializer_list<std::u16string_view> items)
{
    Tess::Vector<Tess::WString> list;
    for (const std::u16string_view item : items)
        list.emplace_back(item);
    return list;
}
