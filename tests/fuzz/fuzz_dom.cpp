// DOM attribute readers on arbitrary documents (or, when the input is no document, on an
// attribute holding the input): no crash, and a failed read leaves the variable alone.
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
    QList<int> numbers;
    ZuDom::readIntegerListParams(inElement.attribute(QString::fromLatin1(inName)), numbers);
}

void fuzz(const QByteArray& inBytes)
{
    QDomDocument document;
    if (!document.setContent(inBytes)) {
        QDomElement element = document.createElement(QStringLiteral("e"));
        ZuDom::setAttribute(element, "v", QString::fromUtf8(inBytes));
        readAll(element, "v");
        return;
    }
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("*"));
    for (int i = 0; i < elements.size() && i < 64; ++i) {
        const QDomNamedNodeMap attributes = elements.at(i).toElement().attributes();
        for (int a = 0; a < attributes.size() && a < 16; ++a)
            readAll(elements.at(i).toElement(), attributes.item(a).nodeName().toLatin1());
    }
}
