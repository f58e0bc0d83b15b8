// Stands in for the control program: writes its arguments, one per line, to the file named by
// ZU_TZCONTROL_RECORD. With FAKE_KEYBOARD_LOG set it stands in for the keyboard program instead:
// appends its pid to that file and runs until killed.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* keyboardLog = std::getenv("FAKE_KEYBOARD_LOG")) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        alarm(120);
        FILE* file = std::fopen(keyboardLog, "a");
        std::fprintf(file, "%d\n", int(getpid()));
        std::fclose(file);
        for (;;)
            pause();
    }
    const char* record = std::getenv("ZU_TZCONTROL_RECORD");
    FILE* file = record ? std::fopen(record, "wb") : nullptr;
    if (!file)
        return 2;
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    return std::fclose(file) == 0 ? 0 : 3;
}
