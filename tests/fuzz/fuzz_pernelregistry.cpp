// The installation registry read and its OtherVersion lines updated: no crash (tst_pnresource
// checks what an update writes).
#include "FuzzTarget.h"

#include "rklib/RkLogFile.h"
#include "zubase/PnResource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The root of a fake install tree, made once; each input is written into it as
// share/dicom/PernelRegistry.
static std::unique_ptr<QTemporaryDir> sRoot;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sRoot = std::make_unique<QTemporaryDir>();
    // share/dicom must exist before the registry file can be written there; local is created
    // alongside it.
    check(QDir(sRoot->path()).mkpath("share/dicom") && QDir(sRoot->path()).mkpath("local"));
    getTheLogInstance().setOutputLevel(RkLogOff);
    return 0;
}

void fuzz(const QByteArray& inBytes)
{
    QFile file(sRoot->filePath("share/dicom/PernelRegistry"));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(inBytes) >= 0);
    file.close();
    // Called again after each rewrite, so the registry that is read comes from this input.
    PnResource::initialize(QFile::encodeName(sRoot->path()).constData(), nullptr);
    std::map<RkVersion, std::string> versions;
    PnResource::getOtherVersions(versions, RkVersion("8.0"));
}
