// DOM attribute readers on an attribute holding the input and on the attributes of the input
// as a document: no crash, and a failed read leaves the variable alone.
#include "FuzzTarget.h"

#include "zubase/ZuDom.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>

static void readAll(const QDomElement& inElement, const QByteArray& inName)
{
    int number = -77;
    float real = -7.5f;
    bool flag = true;
    check(ZuDom::getAttribute(inElement, inName.constData(), number) || number == -77);
    check(ZuDom::getAttribute(inElement, inName.constData(), real) || real == -7.5f);
    check(ZuDom::getAttribute(inElement, inName.constData(), flag) || flag);
}

void fuzz(const QByteArray& inBytes)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("e"));
    ZuDom::setAttribute(element, "v", QString::fromUtf8(inBytes));
    readAll(element, "v");
    if (!document.setContent(inBytes))
        return;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("*"));
    for (int i = 0; i < elements.size() && i < 64; ++i) {
        const QDomNamedNodeMap attributes = elements.at(i).toElement().attributes();
        for (int a = 0; a < attributes.size() && a < 16; ++a)
            readAll(elements.at(i).toElement(), attributes.item(a).nodeName().toLatin1());
    }
}
