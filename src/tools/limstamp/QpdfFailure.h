#pragma once

#include <functional>
#include <string>

// Runs a step that works on a document with qpdf and turns what qpdf raises
// into StampError: damage it finds (QPDFExc) as `damaged` + qpdf's detail,
// anything else as `failed` + its text. A StampError and running out of
// memory pass as they are.
void RunQpdfStep(const std::function<void()>& step, const std::string& damaged, const std::string& failed);
