// wirebus MODULE.so
//
// Loads a bus module into this process's registry, gives it one host window
// and reads one JSON object per line from standard input:
//   {"new": "CLASS", "args": {...}}          makes the object (the previous one goes)
//   {"call": "METHOD", "args": [v, ...]}     calls a method; prints {"result": v}
//   {"listen": "SESSION"}                    prints the "EVENT.Emit" calls on that session
//   {"answer": MSG, "call": "METHOD", "args": [...]}
//                                            when the window gets message MSG, calls the
//                                            method from another thread, as the host does
//                                            (messages that arrived before the rule are not
//                                            answered)
//   {"unload": true}                         once every call and answer has ended, unloads
//                                            the module; prints for each class it had
//                                            registered whether the registry still finds it
// Output, one JSON object per line in the order things happen:
//   {"posted": {"msg": M, "wParam": W, "lParam": L}}
//   {"emit": {"session": S, "name": N, "data": "<payload text>"}}
//   {"result": V}, {"unloaded": {"CLASS": found}}, {"error": "..."}
//   {"waiting": "METHOD"}, {"result": V, "call": "METHOD"}   (see below)
// A bad line gets an error and the driver goes on; a line nested deeper than
// a bus value may be (WireCore::kMaxDepth) is refused that way too.
//
// Input is read on a thread of its own, so lines keep coming while a call
// waits. Commands are handled in order, each when the one before has ended,
// while the window runs: every message posted meanwhile is printed (and
// answered) as it arrives. A call that has run for a second with nothing
// happening (no message posted, no call or answer ended) is left running:
// {"waiting": "METHOD"} is printed and the next line is handled, so a later
// line can give the answer the call waits for (a {"call": "SetLaunchAction",
// ...} ends a waiting GetLaunchAction); when such a call ends,
// {"result": V, "call": "METHOD"} is printed. An unload waits the same way
// and is dropped with an error when something still runs after that second.
// At most 16 answers run at once; a message that would start another gets
// the error "message M not answered: N answers still running".
// At the end of input the driver waits for what still runs until nothing
// has happened for 2 seconds (30 seconds at most in all); then it prints an
// error naming each call and answer still waiting and exits with status 1,
// leaving them as they are. Otherwise the exit status is 0 (2 when the module
// cannot be loaded).

#include "tools/wirebus/WirebusDriver.h"

#include "platform/bus/ComApartment.h"
#include "platform/bus/WireException.h"
#include "platform/system/ProgramArguments.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const Tess::Platform::ProgramArguments arguments(argc, argv);
    if (arguments.count() != 2) {
        std::cerr << "usage: wirebus MODULE  (commands as JSON lines on standard input)\n";
        return 2;
    }
    // Modules are called on this thread and on the driver's bus threads,
    // each with the component object model set up, as a host does.
    const ComApartment apartment;
    std::unique_ptr<Wirebus::Driver> driver;
    try {
        driver = std::make_unique<Wirebus::Driver>(arguments.values()[1], [](const std::string& line) {
            std::cout << line << '\n' << std::flush;
        });
    } catch (const std::exception& e) {
        std::cerr << "wirebus: " << e.what() << '\n';
        return 2;
    }
    std::thread reader([&driver] {
        for (std::string line; std::getline(std::cin, line);) {
            driver->addLine(std::move(line));
        }
        driver->endInput();
    });
    const bool ended = driver->run();
    std::cout << std::flush;
    if (!ended) {
        // Calls are still waiting inside the module: leave without unwinding
        // what they use.
        std::_Exit(1);
    }
    reader.join();
    driver.reset();
    return 0;
}
