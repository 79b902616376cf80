#pragma once

#include <exception>
#include <functional>

namespace XulWidgets {

// Carries a widget's event to its element. What the element's handlers raise
// must not cross Qt's event dispatch: it goes to the innermost
// FailureCollector, or, when none is collecting, to a warning box.
void Deliver(const std::function<void()>& event);

// Collects the failures of the events delivered while it lives (one scripted
// action and what it sets off); the first one is kept.
class FailureCollector {
public:
    FailureCollector();
    ~FailureCollector();
    FailureCollector(const FailureCollector&) = delete;
    FailureCollector& operator=(const FailureCollector&) = delete;

    // Raises the first failure collected, if any.
    void rethrow();

private:
    friend void Deliver(const std::function<void()>& event);
    std::exception_ptr first_;
    FailureCollector* outer_;
};

} // namespace XulWidgets
