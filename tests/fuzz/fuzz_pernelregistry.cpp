// The installation registry: any file is read or refused, an update of its OtherVersion lines
// keeps a backup of the old file, and a second update changes nothing.
#include "FuzzTarget.h"

#include "rklib/RkLogFile.h"
#include "zubase/PnResource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

static std::unique_ptr<QTemporaryDir> sRoot;

static QByteArray readFile(const QString& inPath)
{
    QFile file(inPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sRoot = std::make_unique<QTemporaryDir>();
    check(QDir(sRoot->path()).mkpath("share/dicom") && QDir(sRoot->path()).mkpath("local"));
    getTheLogInstance().setOutputLevel(RkLogOff);
    return 0;
}

void fuzz(const QByteArray& inBytes)
{
    const QString registry = sRoot->filePath("share/dicom/PernelRegistry");
    QFile file(registry);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(inBytes) >= 0);
    file.close();
    QFile::remove(registry + ".bak");
    PnResource::initialize(QFile::encodeName(sRoot->path()).constData(), nullptr);
    std::map<RkVersion, std::string> versions;
    PnResource::getOtherVersions(versions, RkVersion("8.0"));
    const QByteArray written = readFile(registry);
    check(written == inBytes || readFile(registry + ".bak") == inBytes);
    PnResource::getOtherVersions(versions, RkVersion("8.0"));
    check(readFile(registry) == written);
}
