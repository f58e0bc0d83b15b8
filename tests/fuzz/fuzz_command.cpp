// Command lines (the input's lines): no crash, and a failure hands back no commands.
#include "FuzzTarget.h"

#include "zubase/Command.h"

#include "rklib/RkLogFile.h"

// Every override is a no-op that succeeds, so only parsing and usage text are exercised.
class FuzzCommand : public ZuBase::Command
{
public:
    RkResult execute() override { return RkResult(); }
    RkResult finish() override { return RkResult(); }
    const char* description() const override { return "A command."; }
    const char* detailedDescription() const override { return "    x=VALUE\n"; }
};

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    getTheLogInstance().setOutputLevel(RkLogOff); // failures are expected by the thousand
    const auto make = [] {
        return RkHandle<ZuBase::Command>(new FuzzCommand);
    };
    ZuBase::Command::registerFactory("A", make);
    ZuBase::Command::registerFactory("help", make);
    // Registers a name whose factory returns an empty handle, so parsing also meets a command that
    // could not be made.
    ZuBase::Command::registerFactory("Null", [] { return RkHandle<ZuBase::Command>(); });
    return 0;
}

void fuzz(const QByteArray& inBytes)
{
    // With the default split, even an empty input gives one empty string, so args always has a
    // first element.
    const QStringList args = QString::fromUtf8(inBytes).split(QLatin1Char('\n'));
    RkDArray<RkHandle<ZuBase::Command>> commands;
    // The property checked is that a failed parse returns no commands at all.
    check(ZuBase::Command::parseCommands(args, commands).isOk() || commands.size() == 0);
    ZuBase::Command::usage(args.first(), false);
}
