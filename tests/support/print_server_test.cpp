/*
 * Creates the server and, when it is unavailable, skips from initTestCase, which keeps Qt Test
 * from running the test functions.
 */
#include "support/print_server_test.h"

#include <QTest>

void PrintServerTest::initTestCase()
{
    m_server = std::make_unique<PrintServer>(m_queue);
    if (!m_server->isAvailable())
        QSKIP(qPrintable(QStringLiteral("no private print server: ") + m_server->reason()));
}
