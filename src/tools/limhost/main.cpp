// limhost: the driver framework's host as a command. See LimHostCommand.h.
#include "tools/limhost/LimHostCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunLimHost(argc, argv, std::cout, std::cerr);
}
