/*
 * Runs a qpdf step and sorts its exceptions by type; the handler for std::exception stands last
 * because the other types derive from it and would be caught there.
 */
#include "tools/limstamp/QpdfFailure.h"

#include "tools/limstamp/StampError.h"

#include <qpdf/QPDFExc.hh>

#include <new>

void RunQpdfStep(const std::function<void()>& step, const std::string& damaged, const std::string& failed)
{
    try {
        step();
    } catch (const StampError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const QPDFExc& error) {
        throw StampError(damaged + error.getMessageDetail());
    } catch (const std::exception& error) {
        throw StampError(failed + error.what());
    }
}
