// elipassist64: runs pattern generation of a plug-in library in a process of
// its own. Usage: elipassist64 PLUGIN [switches]; see the README.
#include "assistant/AssistantRun.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunAssistant(argc, argv, std::cerr);
}
