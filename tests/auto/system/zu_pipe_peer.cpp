// Test helper: the other process of a named pipe, built on the library.
//   zu_pipe_peer client <name> <size>          reads <size> bytes; exits 0 when they are the
//                                              pattern, 1 when not, 2 on failure
//   zu_pipe_peer client-die <name> <size>      reads <size> bytes, then dies without a word
//   zu_pipe_peer server-die <name> <size>      waits for a client, writes <size> bytes and dies
#include "zubase/Pipe.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QByteArray mode = argv[1];
    const int size = std::atoi(argv[3]);
    QByteArray pattern(size, '\0');
    for (int i = 0; i < size; ++i)
        pattern[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    ZuBase::Pipe pipe(!mode.startsWith("client"));
    pipe.nameSet(QString::fromLocal8Bit(argv[2]));
    if (pipe.isClient()) {
        QByteArray got(size, '\0');
        if (pipe.connectOnClient().isBad() || pipe.read(got.data(), unsigned(size)).isBad())
            return 2;
        if (mode == "client-die")
            _exit(0);
        return got == pattern ? 0 : 1;
    }
    if (pipe.createOnServer().isBad())
        return 2;
    while (pipe.acceptOnServer().isBad()) {
    }
    if (pipe.write(pattern.constData(), unsigned(size)).isBad())
        return 2;
    _exit(0);
}
