/*
 * Connects a CommX link to a fake unit and collects the texts a signal spy caught.
 */
#include "support/link_on_unit.h"

#include "support/fake_unit.h"

#include <QSignalSpy>

CommX::PortNameResolver portOneIs(const FakeUnit &unit)
{
    // The lambda keeps its own copy of the path, so it does not refer to the unit later. Ports
    // other than 1 give a null string.
    const QString path = unit.devicePath();
    return [path](int portNumber) { return portNumber == 1 ? path : QString(); };
}

void openAsAtRunStart(CommX &link)
{
    link.setBaudRate(9600);
    link.setCommPort(1);
    link.OpenPort();
}

QStringList receivedTexts(const QSignalSpy &readings)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : readings)
        texts.append(arguments.at(0).toString());
    return texts;
}
