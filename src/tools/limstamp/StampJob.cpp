#include "tools/limstamp/StampJob.h"

#include "tools/limstamp/PagePatterns.h"
#include "tools/limstamp/PageStamper.h"
#include "tools/limstamp/PdfInput.h"
#include "tools/limstamp/PdfOutput.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

StampReport StampDocument(const StampSettings& settings, const std::string& input, const std::string& output)
{
    PdfInput pdf = ReadPdf(input);
    PagePatterns patterns(settings);

    StampReport report;
    try {
        report.pages = StampAllPages(*pdf.document, patterns, &report.images);
    } catch (const StampError&) {
        throw;
    } catch (const QPDFExc& error) {
        throw StampError(InputName(input) + " is damaged: " + error.getMessageDetail());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw StampError(InputName(input) + " cannot be stamped: " + error.what());
    }
    RefuseDamage(*pdf.document, input);
    WritePdf(*pdf.document, output, input);
    return report;
}
