#pragma once

#include "support/print_server.h"

#include <QObject>

#include <memory>

// A test program that prints into a print server of its own. The server starts in initTestCase,
// before anything of the program touches Qt's print support (libcups reads CUPS_SERVER only
// once), and lasts for the whole run; without one every test is skipped, with the reason.
class PrintServerTest : public QObject {
    Q_OBJECT
protected:
    explicit PrintServerTest(PrintServer::Queue queue)
        : m_queue(queue)
    {
    }

    PrintServer &server() { return *m_server; }

private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.reset(); }

private:
    PrintServer::Queue m_queue;
    std::unique_ptr<PrintServer> m_server;
};
