#pragma once

// Printer and entry names that each must map to a key or entry of their own:
// names that escape a directory or split a registry path, names that equal
// another's encoded form, names differing only in case, odd code units, and
// names around the length where an encoded name is split into nested pieces.

#include <string>

inline const std::u16string kDistinctPrinterNames[] = {
    u"Office MFP", u"HP LaserJet", u"", u"%", u"%0025", u".", u"..", u"../x", u"../../../../x", u"/etc/passwd",
    u"a/b", u"a%002Fb", u"a%2Fb", u"a_b", u"a\\b", u"a%005Cb", u"\\", u"\\\\", u"A_B", u"a b", u"+a", u"a.XXXXXX",
    u"Printer", u"printer", u"PRINTER", u"%0050rinter", u"\u00C9", u"\u00E9",
    u"tab\there\nnewline", std::u16string(u"nul\0inside", 10), u"Dr\u00FCcker \u65E5\u672C",
    u"\U0001F5A8", std::u16string(1, char16_t(0xD83D)), std::u16string(1, char16_t(0xDDA8)),
    std::u16string{char16_t(0xDDA8), char16_t(0xD83D)},
    // Unmarked, the pieces of the last one would be the first one's key and entry.
    u"xx", std::u16string(199, u'x'), std::u16string(200, u'x'), std::u16string(201, u'x'),
    std::u16string(199, u'x') + u"Plugins", std::u16string(255, u'x'), std::u16string(256, u'x'),
    std::u16string(299, u'x') + u"a", std::u16string(299, u'x') + u"b",
    std::u16string(300, u'\u00E9'), std::u16string(512, u'/'),
};

// Entry names (UTF-8). Names differing only in case are two entries on
// Linux only, so they are not among them.
inline const std::string kDistinctEntryNames[] = {
    "Plugins", "", "%", "..", "../Plugins", "a/b", "a\\b", "a%002Fb", "Dr\xC3\xBC" "cker", std::string(255, 'e'),
};
