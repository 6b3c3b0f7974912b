// Writes its argument and one wide text to the debug output, with stderr
// joined to stdout so that the test reads both in order, then "end".
#include <unistd.h>

#include <cstdio>

#include "platform/DebugOutput.h"

int main(int argc, char** argv)
{
    dup2(STDOUT_FILENO, STDERR_FILENO);
    p905::DebugOutput::Write(argc > 1 ? argv[1] : "");
    p905::DebugOutput::Write(u"线程退出");
    std::fputs("end\n", stdout);
    return 0;
}
