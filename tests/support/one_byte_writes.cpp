#include "support/one_byte_writes.h"

#include <QFile>

#include <atomic>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The device number of the throttled terminal; 0 when none is.
std::atomic<dev_t> g_throttledDevice{0};

using WriteFunction = ssize_t (*)(int, const void *, size_t);

// The write() this one stands in front of: the C library's, or the sanitizer's interceptor,
// which passes on to the C library's.
WriteFunction nextWrite()
{
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    return next;
}

bool isThrottled(int fd)
{
    const dev_t device = g_throttledDevice.load(std::memory_order_relaxed);
    if (device == 0)
        return false;
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) && status.st_rdev == device;
}

} // namespace

// Defined in the executable, so the dynamic linker binds every library's write() here first.
extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    if (size > 1 && isThrottled(fd))
        size = 1;
    return nextWrite()(fd, data, size);
}

OneBytePerWrite::OneBytePerWrite(const QString &devicePath)
{
    struct stat status {};
    if (::stat(QFile::encodeName(devicePath).constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return;
    // Looked up here, not in the first write(), which may come from a signal handler.
    nextWrite();
    g_throttledDevice.store(status.st_rdev);
    m_active = true;
}

OneBytePerWrite::~OneBytePerWrite()
{
    if (m_active)
        g_throttledDevice.store(0);
}
