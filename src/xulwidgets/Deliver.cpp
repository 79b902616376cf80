/*
 * Runs element events behind a catch-all, with live collectors chained through outer_ and the
 * innermost in collecting.
 */
#include "xulwidgets/Deliver.h"

#include <QApplication>
#include <QMessageBox>

namespace XulWidgets {
namespace {

// The UI thread's innermost collector.
FailureCollector* collecting = nullptr;

void Warn(const std::exception_ptr& failure)
{
    QString text = QStringLiteral("The action failed.");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
    }
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("limhost"), text);
}

} // namespace

FailureCollector::FailureCollector() : outer_(collecting)
{
    collecting = this;
}

FailureCollector::~FailureCollector()
{
    // Collectors must end in the reverse order of their making, or collecting would point at a
    // dead one.
    collecting = outer_;
}

void FailureCollector::rethrow()
{
    // The exchange empties first_ before the throw, so a second call raises nothing.
    if (first_)
        std::rethrow_exception(std::exchange(first_, nullptr));
}

void Deliver(const std::function<void()>& event)
{
    try {
        event();
    } catch (...) {
        if (collecting == nullptr)
            Warn(std::current_exception());
        else if (!collecting->first_)
            collecting->first_ = std::current_exception();
    }
}

} // namespace XulWidgets
