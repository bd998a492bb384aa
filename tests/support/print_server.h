#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A CUPS server of the test's own: configuration, spool and logs in a temporary folder, reached
// through CUPS_SERVER, so that a test prints to a PDF queue and never to the user's printer.
//
// libcups reads CUPS_SERVER once, when the process first talks to CUPS, so create the server
// before anything in the process touches Qt's print support (in initTestCase, say), and only one
// per test program: a second one would have a socket that the process never looks at.
//
// cups-pdf writes each job to "<home of the job's user>/PDF/<title>-job_<N>.pdf". That folder is
// shared with the user's own PDF printing and with other test programs, so a server holds a lock
// on it for its whole life, and counts as its own only the files its own jobs wrote there; it
// removes them when it goes, or on discardArrivedPdfs().
class PrintServer {
public:
    enum class Queue {
        None,      // no printer at all, hence no default printer
        PdfDefault // a cups-pdf queue, made the default
    };

    explicit PrintServer(Queue queue = Queue::PdfDefault);
    ~PrintServer();
    PrintServer(const PrintServer &) = delete;
    PrintServer &operator=(const PrintServer &) = delete;

    // Running, with the queue asked for. Otherwise reason() says why, for QSKIP.
    bool isAvailable() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

    QString socketPath() const;
    static QString pdfQueueName();

    // Change the server's queues; on failure they return false and errorString() says why.
    bool addPdfQueue(bool makeDefault = true);
    bool removePdfQueue();
    bool setPdfQueueEnabled(bool enabled);
    QString errorString() const { return m_error; }

    // Jobs that are still pending or printing; -1 when the server does not answer.
    int pendingJobCount();
    // Waits until the server holds no job that is still pending or printing.
    bool waitForJobsDone(int timeoutMs = 30000);
    // Jobs of the server that have completed, over its life (those of a removed queue included).
    int completedJobCount();

    // The PDFs that this server's jobs have written, oldest first.
    QStringList arrivedPdfs();
    void discardArrivedPdfs();

    // Where cups-pdf puts the files of jobs sent by this process's user.
    static QString pdfFolder();

    // Reading a PDF with poppler's tools; 0 pages or a null image when that fails.
    static int pageCount(const QString &pdfPath);
    static QImage renderPage(const QString &pdfPath, int dotsPerInch, int page = 1);

private:
    QString unavailableReason(Queue queue) const;
    bool start();
    void stop();
    bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    QString errorLogTail() const;
    void rememberJobIds();

    QString m_reason;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLockFile> m_pdfFolderLock;
    QProcess m_cupsd;
    QHash<QString, QDateTime> m_pdfsBefore; // file name -> last modified, when the server started
    QSet<int> m_jobIds;                     // of completed jobs, remembered before queues go
    bool m_pdfFolderExisted = true;
};
