// Stands in for the keyboard program: appends its pid to $FAKE_KEYBOARD_LOG, then runs until
// killed.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    alarm(120);
    if (FILE* file = std::fopen(std::getenv("FAKE_KEYBOARD_LOG"), "a")) {
        std::fprintf(file, "%d\n", int(getpid()));
        std::fclose(file);
    }
    for (;;)
        pause();
}
