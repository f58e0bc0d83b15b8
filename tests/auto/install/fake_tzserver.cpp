// Another installation's tzserver.exe: writes its arguments to <itself>.args, reads standard input
// to its end, prints <itself>.out and, when <itself>.hang exists, does not end.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string self = argv[0]; // the probe starts it by its full path
    std::ofstream args(self + ".args");
    for (int i = 1; i < argc; ++i)
        args << argv[i] << '\n';
    args.close();
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    std::ifstream output(self + ".out", std::ios::binary);
    std::cout << std::string(std::istreambuf_iterator<char>(output), {}) << std::flush;
    if (std::ifstream(self + ".hang").good())
        sleep(60);
}
