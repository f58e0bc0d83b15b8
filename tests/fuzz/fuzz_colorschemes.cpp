// Colour-scheme files read with addStyle(); a scheme taken is used, then dropped again.
#include "FuzzTarget.h"

#include "zubase/ZuApplication.h"
#include "zubase/ZuStyleFactory.h"
#include "zubase/styles/ZuStyleFactory_p.h"

#include "rklib/RkLogFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Created by the initializer, so fuzz() relies on it having run first; every input reuses the same
// file inside it.
static std::unique_ptr<QTemporaryDir> sDir;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_colorschemes";
    static char* argv[] = {name, nullptr};
    ZuApplication::createInstance(argc, argv, nullptr);
    getTheLogInstance().setOutputLevel(RkLogOff); // every rejected file warns
    sDir = std::make_unique<QTemporaryDir>();
    return 0;
}

void fuzz(const QByteArray& inBytes)
{
    // Truncate matters because the file is reused, so a shorter input must not keep bytes left
    // over from the last one.
    QFile file(sDir->filePath(QStringLiteral("scheme.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(inBytes) < 0)
        return;
    file.close();
    ZuStyleFactory& factory = ZuStyleFactory::instance();
    if (!factory.addStyle(file.fileName()))
        return;
    // If the list is empty, value(0) yields an empty name.
    factory.setCurrentStyle(factory.styleNames().value(0));
    factory.userDefinedColor(QStringLiteral("Panel"), Qt::red);
    // Emptying the singleton's private scheme list and current name stops schemes from one input
    // piling up or affecting the next.
    ZuStyleFactoryPrivate::get(factory)->schemes.clear();
    ZuStyleFactoryPrivate::get(factory)->currentName.clear();
}
