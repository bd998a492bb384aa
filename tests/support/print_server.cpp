/*
 * Runs a private cupsd in a temporary folder and tells which PDF files its jobs produced. The
 * constructor points this process at the private socket, checks the required tools, locks the
 * shared output folder, starts the server and can add the queue; a step that fails leaves its
 * reason in m_reason. Later calls run the command-line tools and parse what they print, with
 * failures kept in m_error. Job numbers from the server and a snapshot of the folder tell this
 * server's files from older ones. The destructor waits for jobs, removes their files and stops the
 * server.
 */
#include "support/print_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr char kQueueName[] = "recorder-pdf";
constexpr char kCupsPdfBackend[] = "/usr/lib/cups/backend/cups-pdf";
constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// Unix socket paths are limited to 108 bytes; a long TMPDIR would not fit.
constexpr qsizetype kMaxTempBaseLength = 60;
constexpr int kStartTimeoutMs = 15000;
constexpr int kToolTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 10000;
// The holder keeps the lock for as long as its PrintServer lives, so this wait is much longer than
// the others.
constexpr int kPdfFolderLockWaitMs = 90000;
constexpr int kPollIntervalMs = 50;

// Searches PATH first and then the system administration folders, which an ordinary user's PATH
// may leave out. Empty when the program is in neither.
QString tool(const char *name)
{
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QString::fromLatin1(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// Compares the count with the size in UTF-8 bytes, not characters, so a partial write returns
// false.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// Keyed by file name, with the modification time as value; a folder that does not exist gives an
// empty hash.
QHash<QString, QDateTime> pdfsIn(const QString &folder)
{
    QHash<QString, QDateTime> found;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files)
        found.insert(file.fileName(), file.lastModified());
    return found;
}

} // namespace

PrintServer::PrintServer(Queue queue)
{
    // The template adds 21 characters and the socket's name 5, so a base of 60 ASCII characters
    // gives a socket path of 86, within the limit.
    QString base = QDir::tempPath();
    if (base.size() > kMaxTempBaseLength)
        base = QStringLiteral("/tmp");
    m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/recorder-cups-XXXXXX"));

    // First of all, so that even a server that fails to start leaves this process no way to the
    // user's own printers. PRINTER and LPDEST would override the server's default printer.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(m_dir->path())); // no client.conf, no lpoptions
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    if (!m_dir->isValid()) {
        m_reason = QStringLiteral("cannot create a temporary folder: ") + m_dir->errorString();
        return;
    }
    // Asked before the lock, so that a machine without the tools does not wait for a folder it
    // cannot use.
    m_reason = unavailableReason(queue);
    if (!m_reason.isEmpty())
        return;

    // The output folder lies in the effective user's home, so the user id is part of the lock's
    // name: programs of the same user wait for each other, those of different users do not.
    m_pdfFolderLock = std::make_unique<QLockFile>(
        QDir::tempPath() + QStringLiteral("/recorder-cups-pdf-%1.lock").arg(geteuid()));
    m_pdfFolderLock->setStaleLockTime(0); // stale only when its holder has gone
    if (!m_pdfFolderLock->tryLock(kPdfFolderLockWaitMs)) {
        m_reason = QStringLiteral("another test program holds the cups-pdf output folder");
        return;
    }
    // Both are taken under the lock and before the server starts, so they describe the folder
    // without any file of this server.
    m_pdfFolderExisted = QFileInfo::exists(pdfFolder());
    m_pdfsBefore = pdfsIn(pdfFolder());

    if (!start()) {
        m_reason = m_error;
        return;
    }
    // A queue that cannot be added sets the reason but leaves the server running until the
    // destructor stops it.
    if (queue == Queue::PdfDefault && !addPdfQueue(true))
        m_reason = m_error;
}

PrintServer::~PrintServer()
{
    // Has to come before stop(): finding the arrived files asks the server for its finished jobs.
    if (m_cupsd.state() == QProcess::Running) {
        waitForJobsDone(kStopTimeoutMs);
        discardArrivedPdfs();
    }
    stop();
    // Without the lock this object never looked whether the folder existed, so it leaves the
    // folder alone. The lock itself is released only after this body, when its member is
    // destroyed.
    if (m_pdfFolderLock && m_pdfFolderLock->isLocked() && !m_pdfFolderExisted)
        QDir().rmdir(pdfFolder()); // only if the tests left it empty
    // CUPS_SERVER stays on the dead socket: libcups would not read it again anyway, and nothing
    // later in this process must reach the user's printers.
}

QString PrintServer::socketPath() const
{
    return m_dir->path() + QStringLiteral("/sock");
}

QString PrintServer::pdfQueueName()
{
    return QString::fromLatin1(kQueueName);
}

// Returns the first requirement that is not met, or an empty string. Queue::None needs only the
// server and its client tools; the PDF queue also needs the backend, its PPD, root and the Poppler
// tools.
QString PrintServer::unavailableReason(Queue queue) const
{
    if (tool("cupsd").isEmpty())
        return QStringLiteral("cupsd is not installed (package cups)");
    for (const char *client : {"lpadmin", "lpstat", "cupsenable", "cupsdisable"}) {
        if (tool(client).isEmpty())
            return QString::fromLatin1(client) +
                   QStringLiteral(" is not installed (package cups-client)");
    }
    if (queue == Queue::None)
        return {};
    if (!QFileInfo::exists(QString::fromLatin1(kCupsPdfBackend)) ||
        !QFileInfo::exists(QString::fromLatin1(kCupsPdfPpd)))
        return QStringLiteral("cups-pdf is not installed (package printer-driver-cups-pdf)");
    if (geteuid() != 0)
        return QStringLiteral("cups-pdf only works under a print server started as root");
    if (tool("pdftoppm").isEmpty() || tool("pdfinfo").isEmpty())
        return QStringLiteral("pdftoppm and pdfinfo are not installed (package poppler-utils)");
    return {};
}

bool PrintServer::start()
{
    // QTemporaryDir opens its folder to the owner alone; the permissions below widen that to 0755.
    const QString dir = m_dir->path();
    // The filters run as the server's unprivileged user and read the queue's PPD from here.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::ExeOther);
    const QString conf = dir + QStringLiteral("/cupsd.conf");
    const QString files = dir + QStringLiteral("/cups-files.conf");
    // The chain stops at the first failure. The log folder comes first because the settings and
    // the output redirection name files in it. The only Listen line names the Unix socket, so the
    // server opens no network port.
    const bool written =
        QDir(dir).mkpath(QStringLiteral("log")) &&
        writeFile(conf,
                  QStringLiteral("Listen %1\n"
                                 "WebInterface No\n"
                                 "Browsing Off\n"
                                 "LogLevel warn\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Location /admin>\n  Order allow,deny\n  Allow all\n"
                                 "</Location>\n")
                      .arg(socketPath())) &&
        writeFile(files, QStringLiteral("ServerRoot %1\n"
                                        "RequestRoot %1/spool\n"
                                        "CacheDir %1/cache\n"
                                        "StateDir %1/state\n"
                                        "AccessLog %1/log/access_log\n"
                                        "ErrorLog %1/log/error_log\n"
                                        "PageLog %1/log/page_log\n"
                                        "SystemGroup root\n")
                             .arg(dir));
    if (!written) {
        m_error = QStringLiteral("cannot write the print server's configuration in ") + dir;
        return false;
    }

    m_cupsd.setProgram(tool("cupsd"));
    // With -f cupsd stays in the foreground, so the child that QProcess watches and terminates is
    // the server itself.
    m_cupsd.setArguments(
        {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    m_cupsd.setStandardOutputFile(dir + QStringLiteral("/log/cupsd_output"));
    // Both streams share one file, and Append keeps this one from truncating or overwriting what
    // the other wrote.
    m_cupsd.setStandardErrorFile(dir + QStringLiteral("/log/cupsd_output"), QIODevice::Append);
    // A test that crashes must not leave a print server running.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }

    // A started process may not answer yet, so this polls until the socket exists and lpstat
    // succeeds. A server that has exited ends the wait at once instead of using up the time.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_cupsd.state() != QProcess::Running) {
            m_error = QStringLiteral("cupsd stopped at start: ") + errorLogTail();
            return false;
        }
        if (QFileInfo::exists(socketPath()) && run(tool("lpstat"), {QStringLiteral("-r")}))
            return true;
        QTest::qWait(kPollIntervalMs);
    }
    m_error = QStringLiteral("cupsd did not answer: ") + errorLogTail();
    return false;
}

void PrintServer::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // Asks with SIGTERM first, so that the server can shut down in order, and kills it only after
    // 10 seconds without an exit.
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(kStopTimeoutMs)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(kStopTimeoutMs);
    }
}

// Runs a tool to its end or for at most 30 seconds. The output is handed over even on failure, and
// m_error is written only on failure, so a success leaves an earlier error standing.
bool PrintServer::run(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(kToolTimeoutMs);
    // Only standard output is parsed: the tools also print notices such as "No destinations
    // added." on standard error.
    const QByteArray text = process.readAllStandardOutput();
    if (output)
        *output = text;
    // The exit code means something only after a normal exit, so a crash is ruled out before it is
    // read.
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_error = QFileInfo(program).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
              QStringLiteral(" failed: ") +
              (finished ? QString::fromLocal8Bit(process.readAllStandardError() + text).trimmed()
                        : process.errorString());
    return false;
}

// Joins both logs and keeps the last 2000 characters, so a long error log loses its beginning. A
// log that cannot be opened is skipped.
QString PrintServer::errorLogTail() const
{
    QString text;
    for (const char *log : {"/log/error_log", "/log/cupsd_output"}) {
        QFile file(m_dir->path() + QString::fromLatin1(log));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromLocal8Bit(file.readAll());
    }
    return text.right(2000).trimmed();
}

bool PrintServer::addPdfQueue(bool makeDefault)
{
    // Checked again here because a server made with Queue::None has not been checked for what the
    // PDF queue needs.
    const QString reason = unavailableReason(Queue::PdfDefault);
    if (!reason.isEmpty()) {
        m_error = reason;
        return false;
    }
    const QString lpadmin = tool("lpadmin");
    // The PPD sets Label 2: every file name ends in "-job_<N>", so jobs never overwrite each other.
    // cups-pdf logs to the machine's /var/log/cups: errors only, not a debug log of every job.
    if (!run(lpadmin,
             {QStringLiteral("-p"), pdfQueueName(), QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), QString::fromLatin1(kCupsPdfPpd),
              QStringLiteral("-o"), QStringLiteral("LogType=1")}))
        return false;
    // The default destination takes the jobs that name no queue.
    return !makeDefault || run(lpadmin, {QStringLiteral("-d"), pdfQueueName()});
}

bool PrintServer::removePdfQueue()
{
    // Removing a queue forgets its jobs, and with them which files are this server's.
    rememberJobIds();
    if (!run(tool("lpstat"), {QStringLiteral("-p"), pdfQueueName()})) {
        // run() has recorded the failed lpstat as an error, but here it means there is nothing to
        // remove, so removing the queue twice succeeds.
        m_error.clear();
        return true; // there is none
    }
    return run(tool("lpadmin"), {QStringLiteral("-x"), pdfQueueName()});
}

// A disabled queue still accepts jobs but holds them, so they stay in pendingJobCount() until it
// is enabled again.
bool PrintServer::setPdfQueueEnabled(bool enabled)
{
    return run(tool(enabled ? "cupsenable" : "cupsdisable"), {pdfQueueName()});
}

int PrintServer::pendingJobCount()
{
    QByteArray listing;
    if (!run(tool("lpstat"), {QStringLiteral("-o")}, &listing))
        return -1;
    // lpstat prints one line for each job. Once trimmed, two jobs have one newline between them
    // and give 1 + 1 = 2; an empty listing has to be told apart, or it would count as 1.
    return int(listing.trimmed().isEmpty() ? 0 : listing.trimmed().count('\n') + 1);
}

// A failed query gives -1, which ends the loop and returns false with the error from run() still
// in m_error. Only a count of exactly 0 is success.
bool PrintServer::waitForJobsDone(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    int pending = pendingJobCount();
    while (pending > 0 && !deadline.hasExpired()) {
        QTest::qWait(kPollIntervalMs);
        pending = pendingJobCount();
    }
    if (pending > 0)
        m_error = QStringLiteral("%1 jobs still pending").arg(pending);
    return pending == 0;
}

// Adds to the known ids instead of replacing them, so they outlive the queue and a job listed
// twice counts once. When lpstat fails, the ids found so far stay.
void PrintServer::rememberJobIds()
{
    QByteArray listing;
    if (!run(tool("lpstat"),
             {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")}, &listing))
        return;
    // Each line starts with the job's name, "<queue>-<id>".
    static const QRegularExpression jobName(QStringLiteral("^\\S+-(\\d+)\\s"),
                                            QRegularExpression::MultilineOption);
    // In "recorder-pdf-12 root" the greedy \S+ runs past the hyphen inside the queue's name, so
    // the id captured is 12.
    for (const QRegularExpressionMatch &match :
         jobName.globalMatch(QString::fromLocal8Bit(listing)))
        m_jobIds.insert(match.captured(1).toInt());
}

int PrintServer::completedJobCount()
{
    rememberJobIds();
    return int(m_jobIds.size());
}

QString PrintServer::pdfFolder()
{
    // Takes the home folder from the password database, since HOME can name another user's folder
    // when the effective user has changed. QDir::homePath() serves when there is no entry.
    const passwd *user = ::getpwuid(geteuid());
    const QString home = user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QDir::homePath();
    return home + QStringLiteral("/PDF");
}

QStringList PrintServer::arrivedPdfs()
{
    // Null when the constructor gave up before it reached the folder, so there is no snapshot to
    // compare with.
    if (!m_pdfFolderLock)
        return {};
    rememberJobIds();
    static const QRegularExpression jobFile(QStringLiteral("-job_(\\d+)\\.pdf$"));
    // QDir::Time sorts the newest first, so Reversed returns the files oldest first.
    const QFileInfoList files =
        QDir(pdfFolder())
            .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    QStringList arrived;
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch match = jobFile.match(file.fileName());
        if (!match.hasMatch() || !m_jobIds.contains(match.captured(1).toInt()))
            continue;
        // A new server numbers its jobs from the start, so an older "-job_3.pdf" can carry the
        // number of this server's job 3. The snapshot settles it: an unchanged time means the old
        // file, a later one means it was written again.
        const auto before = m_pdfsBefore.constFind(file.fileName());
        if (before != m_pdfsBefore.cend() && file.lastModified() <= *before)
            continue;
        arrived.append(file.absoluteFilePath());
    }
    return arrived;
}

void PrintServer::discardArrivedPdfs()
{
    for (const QString &pdf : arrivedPdfs())
        QFile::remove(pdf);
}

int PrintServer::pageCount(const QString &pdfPath)
{
    QProcess pdfinfo;
    pdfinfo.start(tool("pdfinfo"), {pdfPath});
    if (!pdfinfo.waitForFinished(kToolTimeoutMs) || pdfinfo.exitCode() != 0)
        return 0;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    // Without a "Pages:" line the capture is empty and toInt() gives 0, the same result as for a
    // file that pdfinfo cannot read.
    return pages.match(QString::fromLocal8Bit(pdfinfo.readAllStandardOutput())).captured(1).toInt();
}

// Equal -f and -l values select one page, counted from 1, and -singlefile keeps its number out of
// the file name, so the result is page.png. The image is loaded before the temporary folder is
// deleted on return; a failure gives a null image.
QImage PrintServer::renderPage(const QString &pdfPath, int dotsPerInch, int page)
{
    const QTemporaryDir out;
    if (!out.isValid())
        return {};
    const QString base = out.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(tool("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch),
                    QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), QStringLiteral("-singlefile"), pdfPath, base});
    if (!pdftoppm.waitForFinished(kToolTimeoutMs) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".png"));
}
