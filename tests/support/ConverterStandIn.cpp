// A stand-in for the Access converter that misbehaves on purpose, for the
// tests of the limits the program puts on its converter. Called as the
// converter is: <mode> -- <access file> <new sqlite file>. It first creates
// the output file, as the converter does, then:
//   --crash     dies of a segmentation fault;
//   --loop      loops without end;
//   --allocate  takes memory 64 MiB at a time, touching it, and aborts when
//               refused (as glib does); past 4 GiB it waits instead, so that
//               a missing memory limit shows as a time-out, not a full machine;
//   --spew      writes 256 MiB of warnings to stderr, then waits.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

constexpr std::size_t chunk = std::size_t(64) << 20;
constexpr std::size_t allocationCap = std::size_t(4) << 30;
constexpr std::size_t spewBytes = std::size_t(256) << 20;

[[noreturn]] void waitForever()
{
    for (;;)
        pause();
}

[[noreturn]] void allocate()
{
    for (std::size_t taken = 0; taken < allocationCap; taken += chunk) {
        void *block = std::malloc(chunk);
        if (!block)
            std::abort();
        std::memset(block, 1, chunk);
    }
    waitForever();
}

[[noreturn]] void spew()
{
    const std::string line =
        "warning: page 17 from map doesn't match: Type=0, buf[4..7]=0 Expected table_pg=2\n";
    for (std::size_t written = 0; written < spewBytes; written += line.size()) {
        if (write(STDERR_FILENO, line.data(), line.size()) < 0)
            break;
    }
    waitForever();
}

[[noreturn]] void loop()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (FILE *output = std::fopen(argv[argc - 1], "wb"))
        std::fclose(output);
    const std::string mode = argv[1];
    if (mode == "--crash")
        std::raise(SIGSEGV);
    if (mode == "--loop")
        loop();
    if (mode == "--allocate")
        allocate();
    if (mode == "--spew")
        spew();
    return 2;
}
