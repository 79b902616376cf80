/*
 * Takes one job from reading through stamping to writing.
 */
#include "tools/limstamp/StampJob.h"

#include "tools/limstamp/PagePatterns.h"
#include "tools/limstamp/PageStamper.h"
#include "tools/limstamp/PdfInput.h"
#include "tools/limstamp/PdfOutput.h"
#include "tools/limstamp/QpdfFailure.h"

#include <qpdf/QPDF.hh>

StampReport StampDocument(const StampSettings& settings, const std::string& input, const std::string& output)
{
    PdfInput pdf = ReadPdf(input);
    // Must outlive WritePdf: images past the memory budget are made again from it while the
    // document is written.
    PagePatterns patterns(settings);

    StampReport report;
    RunQpdfStep([&] { report = StampAllPages(*pdf.document, patterns, settings.overlay); },
                InputName(input) + " is damaged: ", InputName(input) + " cannot be stamped: ");
    // Damage noted during stamping stops the job before the output is touched.
    RefuseDamage(*pdf.document, input);
    WritePdf(*pdf.document, output, input);
    return report;
}
