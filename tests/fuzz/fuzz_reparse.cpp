// Reparse buffers: reading stays inside them, and a mount point read back builds the same name.
#include "FuzzTarget.h"

#include "zubase/platform/ReparseBuffer.h"

void fuzz(const QByteArray& inBytes)
{
    std::uint32_t tag = 0, builtTag = 0;
    std::u16string name, builtName;
    if (!ZuPlatform::reparseBufferParse(reinterpret_cast<const std::uint8_t*>(inBytes.constData()),
                                        std::size_t(inBytes.size()), tag, name) ||
        tag != ZuPlatform::kReparseTagMountPoint)
        return;
    ZuPlatform::mountPointTarget(name);
    const std::vector<std::uint8_t> built = ZuPlatform::mountPointBuild(name);
    check(ZuPlatform::reparseBufferParse(built.data(), built.size(), builtTag, builtName) &&
          builtTag == tag && builtName == name);
}
