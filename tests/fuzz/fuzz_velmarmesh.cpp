// Parameter files: any input gives named text parameters or a refusal with one record.
#include "FuzzTarget.h"

#include "pnresources/VelmarMesh.h"

void fuzz(const QByteArray& inBytes)
{
    RkResult result;
    const std::unique_ptr<VelmarMesh> mesh =
        VelmarMesh::parse(inBytes.toStdString(), "fuzz", &result);
    check(!mesh == (result.records().size() == 1));
    for (int i = 0; mesh && i < mesh->size(); ++i) {
        const auto* parameter = dynamic_cast<const DvParameter*>((*mesh)[i]);
        // Values never span lines or hold a double quote: a rewrite can quote them again.
        check(parameter && !parameter->getName().isEmpty() &&
              parameter->getString().str().find_first_of("\"\n\r") == std::string::npos);
    }
}
