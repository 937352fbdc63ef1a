// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <new>
#include <mutex>
#include <set>

#if defined(Q_OS_UNIX)
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <atomic>
#include <windows.h>
#endif

namespace savefile {

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString notRegularText(const QString &path)
{
    return QStringLiteral("%1 is not a regular file").arg(shownPath(path));
}

#if defined(Q_OS_WIN)
// The file a write lands in: a symbolic link is written through, so the link stays a link.
// A link to nowhere names the file it would create.
Result<QString> resolveLinks(const QString &path)
{
    QFileInfo fi(path);
    for (int depth = 0; fi.isSymLink(); ++depth) {
        if (depth == 40)
            return Problem{path, 0, QStringLiteral("%1 is a chain of too many symbolic links").arg(shownPath(path))};
        fi.setFile(fi.symLinkTarget());
    }
    return fi.absoluteFilePath();
}
#endif

#if defined(Q_OS_UNIX)
using ProcessId = pid_t;
#elif defined(Q_OS_WIN)
using ProcessId = DWORD;
#endif

#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
// Temporary files are named after the writing process, not after the target, so that a
// target of the longest name the file system takes still gets one, and a run killed
// mid-write can be told from one still writing: ".quorlan-PID-N.tmp".
constexpr char kTempPrefix[] = ".quorlan-";
constexpr char kTempSuffix[] = ".tmp";

std::optional<ProcessId> tempOwner(const QString &name)
{
    if (!name.startsWith(QLatin1String(kTempPrefix)) || !name.endsWith(QLatin1String(kTempSuffix)))
        return std::nullopt;
    const QString middle = name.mid(int(sizeof kTempPrefix) - 1, name.size() - int(sizeof kTempPrefix)
                                                                     - int(sizeof kTempSuffix) + 2);
    const qsizetype dash = middle.indexOf(QLatin1Char('-'));
    bool pidOk = false, nOk = false;
    const qlonglong pid = middle.left(dash).toLongLong(&pidOk);
    middle.mid(dash + 1).toULongLong(&nOk);
    if (dash <= 0 || !pidOk || !nOk || pid <= 0)
        return std::nullopt;
    return ProcessId(pid);
}

void removeLeftovers(const QString &folder);

#endif

#if defined(Q_OS_UNIX)

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

ProcessId currentProcess()
{
    return ::getpid();
}

// A leftover is only taken when its process is gone and no one holds the lock that every
// writer keeps on its temporary file until it is closed.
void takeLeftover(const QString &path, ProcessId owner)
{
    if (::kill(owner, 0) == 0 || errno != ESRCH)
        return;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    ::close(fd);
}

// The file a write lands in, one lstat a step: a symbolic link is written through, so the
// link stays a link; a link to nowhere names the file it would create. `st` is what the
// name found holds, when `exists`.
Result<QByteArray> resolveTarget(const QString &path, struct stat &st, bool &exists)
{
    QByteArray name = QFile::encodeName(path);
    for (int depth = 0;; ++depth) {
        if (::lstat(name.constData(), &st) != 0) {
            if (errno != ENOENT)
                return Problem{path, 0, systemError(errno)};
            exists = false;
            return name;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return name;
        }
        if (depth == 40)
            return Problem{path, 0, QStringLiteral("%1 is a chain of too many symbolic links").arg(shownPath(path))};
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size : 255) + 1, Qt::Uninitialized);
        ssize_t n;
        while ((n = ::readlink(name.constData(), link.data(), size_t(link.size()))) == ssize_t(link.size()))
            link.resize(link.size() * 2);
        if (n < 0)
            return Problem{path, 0, systemError(errno)};
        link.truncate(n);
        const qsizetype slash = name.lastIndexOf('/');
        name = link.startsWith('/') || slash < 0 ? link : name.left(slash + 1) + link;
    }
}

// Whether the permission bits let this process write the file, as access() would answer,
// without asking the system where the bits alone tell: the owner's own bits are the owner's
// rights whatever else (an access list) the file has.
bool mayWrite(const QByteArray &name, const struct stat &st)
{
    if ((st.st_mode & 0222) == 0)
        return false; // kept to by the superuser too
    const uid_t me = ::geteuid();
    if (me == 0)
        return true; // the superuser may write whatever has a write bit
    if (me == st.st_uid)
        return (st.st_mode & S_IWUSR) != 0;
    return ::access(name.constData(), W_OK) == 0;
}

// The bytes into a fresh file beside the target, then renamed over it. A new file gets
// 0666 less the umask; a replaced one keeps its permissions, less set-user-ID and
// set-group-ID (the new bytes are not the program that was given them).
Status writeFile(const QString &path, const QByteArray &bytes, Flush flush, const KeepApart *apart)
{
    struct stat old;
    bool exists = false;
    const Result<QByteArray> resolved = resolveTarget(path, old, exists);
    if (!resolved)
        return resolved.problem();
    const QByteArray &name = *resolved;
    if (exists && !S_ISREG(old.st_mode))
        return Problem{path, 0, notRegularText(path)};
    if (exists && !mayWrite(name, old))
        return Problem{path, 0, QStringLiteral("%1 is read-only").arg(shownPath(path))};
    if (exists && apart) {
        struct stat other;
        if (::stat(QFile::encodeName(apart->path).constData(), &other) == 0 && other.st_dev == old.st_dev
            && other.st_ino == old.st_ino)
            return Problem{path, 0, apart->reason};
    }

    // The temporary file goes into the target's folder as the system finds it, named from
    // the target's own path.
    const QByteArray folder = name.left(name.lastIndexOf('/') + 1); // empty: the current folder
    {
        // A folder named from the root is cleaned once a run (a batch writes thousands of
        // files into one) without making its name again.
        static std::mutex guard;
        static std::set<QByteArray> seen;
        const std::lock_guard lock(guard);
        if (!folder.startsWith('/') || seen.insert(folder).second)
            removeLeftovers(QFileInfo(QFile::decodeName(name)).absolutePath());
    }
    static std::atomic<unsigned> counter{0};
    const QByteArray base = folder + kTempPrefix + QByteArray::number(qint64(::getpid())) + '-';
    QByteArray tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = base + QByteArray::number(counter.fetch_add(1)) + kTempSuffix;
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Problem{path, 0, systemError(errno)};
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto fail = [&](const QString &why) -> Status {
        ::close(fd);
        ::unlink(tmp.constData());
        return Problem{path, 0, why};
    };
    if (exists && ::fchmod(fd, old.st_mode & 01777) != 0)
        return fail(systemError(errno));
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? systemError(errno)
                              : QStringLiteral("not all of the file could be written (is the disk full?)"));
        data += n;
        left -= n;
    }
    if (flush == Flush::Now && ::fsync(fd) != 0)
        return fail(systemError(errno));
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return Problem{path, 0, systemError(err)};
    }
    if (::rename(tmp.constData(), name.constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return Problem{path, 0, systemError(err)};
    }
    return success();
}

#elif defined(Q_OS_WIN)

QString systemError(DWORD err)
{
    return qt_error_string(int(err));
}

const wchar_t *wide(const QString &nativePath)
{
    return reinterpret_cast<const wchar_t *>(nativePath.utf16());
}

// The path as the system's file functions take it: native, and with the \\?\ prefix when
// it is longer than they take without one (MAX_PATH, less the 12 a folder keeps for the
// names in it), so that long paths work also where Windows does not allow them to every
// program. Qt's own file functions do the same.
QString systemPath(const QString &path)
{
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.size() < MAX_PATH - 12 || native.startsWith(QLatin1String("\\\\?\\")))
        return native;
    if (native.startsWith(QLatin1String("\\\\")))
        return QLatin1String("\\\\?\\UNC\\") + native.mid(2);
    return QLatin1String("\\\\?\\") + native;
}

// Whether the process of that id may still be writing: it runs, or it cannot be asked.
bool mayRun(DWORD pid)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

ProcessId currentProcess()
{
    return ::GetCurrentProcessId();
}

// A leftover is only taken when its process is gone; a writer holds its temporary file open
// without letting others delete it, so one still open stays.
void takeLeftover(const QString &path, ProcessId owner)
{
    if (mayRun(owner))
        return;
    const QString native = systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(wide(native));
    if (attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0)
        return;
    ::DeleteFileW(wide(native));
}

// Moves the temporary file over the target. Windows refuses to replace a file that is
// open, even one opened to let others delete it: another program reading it at that moment
// (a second editor starting, a virus scanner, a backup) makes the move fail with "access
// denied" or a sharing violation. Readers hold a file briefly, so the move is tried again
// for a while before the failure is reported; the target stays whole meanwhile.
bool moveOver(const QString &tmp, const QString &target, DWORD how)
{
    constexpr int kTries = 40; // some 2 seconds in all
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(wide(tmp), wide(target), how))
            return true;
        const DWORD err = ::GetLastError();
        if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION && err != ERROR_LOCK_VIOLATION)
            || attempt == kTries) {
            ::SetLastError(err);
            return false;
        }
        ::Sleep(DWORD(std::min(attempt, 10) * 5));
    }
}

// The bytes into a fresh file beside the target, then moved over it. Qt's QSaveFile would
// name its temporary file after the target, so one left by a killed run could not be told
// from a user's file nor from one still being written; this names it after the process,
// as on other systems. MoveFileExW rather than ReplaceFileW: it is a single rename, and a
// failure leaves the target as it was, where ReplaceFileW can fail half way.
Status writeFile(const QString &path, const QString &target, const QByteArray &bytes, Flush flush)
{
    const QFileInfo fi(target);
    if (fi.exists() && !fi.isFile())
        return Problem{path, 0, notRegularText(path)};
    if (fi.exists() && !fi.isWritable())
        return Problem{path, 0, QStringLiteral("%1 is read-only").arg(shownPath(path))};

    const QString native = systemPath(target);
    // A replaced file keeps its attributes (hidden, system, ...), as a POSIX file keeps its
    // mode: the temporary file is made with them, so the target never shows without them.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                           | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (fi.exists()) {
        const DWORD old = ::GetFileAttributesW(wide(native));
        if (old != INVALID_FILE_ATTRIBUTES && (old & kept) != 0)
            attributes = old & kept;
    }

    const QString folder = fi.absolutePath();
    removeLeftovers(folder);
    static std::atomic<unsigned> counter{0};
    const QString base = folder + QLatin1Char('/') + QLatin1String(kTempPrefix)
                         + QString::number(::GetCurrentProcessId()) + QLatin1Char('-');
    QString tmp;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD err = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = systemPath(base + QString::number(counter.fetch_add(1)) + QLatin1String(kTempSuffix));
        // Others may read it, but neither write it nor delete it while it is open.
        file = ::CreateFileW(wide(tmp), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, attributes, nullptr);
        err = ::GetLastError();
        if (file == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return Problem{path, 0, systemError(err)};
    auto fail = [&](const QString &why) -> Status {
        ::CloseHandle(file);
        ::DeleteFileW(wide(tmp));
        return Problem{path, 0, why};
    };
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
        DWORD n = 0;
        if (!::WriteFile(file, data, chunk, &n, nullptr))
            return fail(systemError(::GetLastError()));
        if (n == 0)
            return fail(QStringLiteral("not all of the file could be written (is the disk full?)"));
        data += n;
        left -= qsizetype(n);
    }
    if (flush == Flush::Now && !::FlushFileBuffers(file))
        return fail(systemError(::GetLastError()));
    if (!::CloseHandle(file)) {
        err = ::GetLastError();
        ::DeleteFileW(wide(tmp));
        return Problem{path, 0, systemError(err)};
    }
    const DWORD how = MOVEFILE_REPLACE_EXISTING | (flush == Flush::Now ? MOVEFILE_WRITE_THROUGH : 0);
    if (!moveOver(tmp, native, how)) {
        err = ::GetLastError();
        ::DeleteFileW(wide(tmp));
        return Problem{path, 0, systemError(err)};
    }
    return success();
}

#else
#error "savefile: no way to write a file safely on this system"
#endif

// Removes the temporary files that runs killed while writing left in the folder, once a
// folder and run; the platform's takeLeftover tells whether a file's writer is gone.
void removeLeftovers(const QString &folder)
{
    static std::mutex guard;
    static std::set<QString> cleaned;
    {
        const std::lock_guard lock(guard);
        if (!cleaned.insert(folder).second)
            return;
    }
    const QDir dir(folder);
    const QStringList names = dir.entryList({QLatin1String(kTempPrefix) + QLatin1Char('*') + QLatin1String(kTempSuffix)},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const auto owner = tempOwner(name);
        if (owner && *owner != currentProcess())
            takeLeftover(dir.filePath(name), *owner);
    }
}

} // namespace

QString noMemoryText(qint64 bytes)
{
    return QStringLiteral("there is not enough memory to read it (%1 bytes)").arg(bytes);
}

namespace {

QString tooLargeText(qint64 size, ReadLimit limit)
{
    return QStringLiteral("the file is %1 bytes, more than %2 can be (at most %3 bytes); it is not read")
        .arg(size)
        .arg(QLatin1String(limit.kind))
        .arg(limit.bytes);
}

} // namespace

#if defined(Q_OS_UNIX)

Result<std::unique_ptr<ReadFile>> openToRead(const QString &path, ReadLimit limit)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for good; a regular file
    // reads the same either way.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Problem{path, 0, QStringLiteral("cannot be opened: %1").arg(systemError(errno))};
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Problem{path, 0, QStringLiteral("cannot be read: %1").arg(systemError(err))};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Problem{path, 0, notRegularText(path)};
    }
    if (st.st_size > limit.bytes) {
        ::close(fd);
        return Problem{path, 0, tooLargeText(st.st_size, limit)};
    }
    return std::unique_ptr<ReadFile>(new ReadFile(fd, st.st_size));
}

ReadFile::ReadFile(qintptr handle, qint64 size) : m_handle(handle), m_size(size)
{
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ReadFile::close()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
    QIODevice::close();
}

qint64 ReadFile::readData(char *data, qint64 maxSize)
{
    ssize_t n;
    do
        n = ::read(int(m_handle), data, size_t(maxSize));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        setErrorString(systemError(errno));
    return n;
}

Stamp stampOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    Stamp s;
    s.exists = true;
    s.regular = S_ISREG(st.st_mode);
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

bool sameFile(const QString &a, const QString &b)
{
    // The device and the file number: hard links too.
    const Stamp sa = stampOf(a);
    if (!sa.exists)
        return false;
    const Stamp sb = stampOf(b);
    return sb.exists && sa.device == sb.device && sa.inode == sb.inode;
}

#elif defined(Q_OS_WIN)

Result<std::unique_ptr<ReadFile>> openToRead(const QString &path, ReadLimit limit)
{
    if (Status named = checkName(path); !named.ok())
        return named.problem();
    const QString native = systemPath(path);
    // Backup semantics let a folder open too, so that it is refused as what it is.
    const HANDLE h = ::CreateFileW(wide(native), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Problem{path, 0, QStringLiteral("cannot be opened: %1").arg(systemError(::GetLastError()))};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        ::CloseHandle(h);
        return Problem{path, 0, notRegularText(path)};
    }
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | qint64(info.nFileSizeLow);
    if (size > limit.bytes) {
        ::CloseHandle(h);
        return Problem{path, 0, tooLargeText(size, limit)};
    }
    return std::unique_ptr<ReadFile>(new ReadFile(reinterpret_cast<qintptr>(h), size));
}

ReadFile::ReadFile(qintptr handle, qint64 size) : m_handle(handle), m_size(size)
{
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ReadFile::close()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
    QIODevice::close();
}

qint64 ReadFile::readData(char *data, qint64 maxSize)
{
    DWORD n = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), data, DWORD(std::min<qint64>(maxSize, 1 << 30)), &n, nullptr)) {
        setErrorString(systemError(::GetLastError()));
        return -1;
    }
    return qint64(n);
}

Stamp stampOf(const QString &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide(systemPath(path)), GetFileExInfoStandard, &data))
        return {};
    Stamp s;
    s.exists = true;
    s.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    s.size = (qint64(data.nFileSizeHigh) << 32) | qint64(data.nFileSizeLow);
    s.modified = (qint64(data.ftLastWriteTime.dwHighDateTime) << 32) | qint64(data.ftLastWriteTime.dwLowDateTime);
    return s;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists())
        return false;
    return fa.canonicalFilePath().compare(fb.canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

#endif

ReadFile::~ReadFile()
{
    close();
}

Status checkRegularFile(const QString &path)
{
    const Stamp s = stampOf(path);
    if (!s.exists || s.regular)
        return success();
    return Problem{path, 0, notRegularText(path)};
}

Result<QByteArray> read(const QString &path, ReadLimit limit)
{
    auto opened = openToRead(path, limit);
    if (!opened)
        return opened.problem();
    ReadFile &f = **opened;
    QByteArray bytes;
    qint64 size = f.size();
    try {
        bytes.resize(size);
        qint64 got = 0;
        for (;;) {
            if (got == bytes.size()) {
                // The file may have grown since it was opened.
                if (bytes.size() >= limit.bytes + 1)
                    return Problem{path, 0, tooLargeText(bytes.size(), limit)};
                bytes.resize(std::min<qint64>(limit.bytes + 1, std::max<qint64>(4096, bytes.size() * 2)));
            }
            const qint64 n = f.read(bytes.data() + got, bytes.size() - got);
            if (n < 0)
                return Problem{path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString())};
            if (n == 0)
                break;
            got += n;
        }
        if (got > limit.bytes)
            return Problem{path, 0, tooLargeText(got, limit)};
        bytes.truncate(got);
    } catch (const std::bad_alloc &) {
        return Problem{path, 0, noMemoryText(size)};
    }
    return bytes;
}

Status checkName(const QString &path)
{
#if defined(Q_OS_WIN)
    // Windows opens these names as devices in every folder and with any extension, also
    // with blanks before the extension or dots and blanks at the end ("CON .txt", "nul.");
    // COM and LPT take the superscript digits 1 to 3 as well.
    const QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    QString stem = name.left(name.indexOf(QLatin1Char('.'))); // the whole name when it has no dot
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|(COM|LPT)[1-9\u00B9\u00B2\u00B3])$"),
        QRegularExpression::CaseInsensitiveOption);
    if (device.match(stem).hasMatch())
        return Problem{path, 0, QStringLiteral("%1 cannot be used: the name %2 is reserved by Windows for a device")
                                    .arg(shownPath(path), stem.toUpper())};
    // Windows drops dots and blanks at the end of a name: the file would be another one.
    if (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) && name != QLatin1String(".")
        && name != QLatin1String(".."))
        return Problem{path, 0, QStringLiteral("%1 cannot be used: Windows drops the dots and blanks at the end of a "
                                               "file name")
                                    .arg(shownPath(path))};
#else
    Q_UNUSED(path);
#endif
    return success();
}

Status write(const QString &path, const QByteArray &bytes, Flush flush, const KeepApart *apart)
{
    if (Status named = checkName(path); !named.ok())
        return named;
#if defined(Q_OS_UNIX)
    return writeFile(path, bytes, flush, apart);
#else
    if (apart && sameFile(path, apart->path))
        return Problem{path, 0, apart->reason};
    const Result<QString> target = resolveLinks(path);
    if (!target)
        return target.problem();
    return writeFile(path, *target, bytes, flush);
#endif
}

Status flushFolder(const QString &folder)
{
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Problem{folder, 0, QString::fromLocal8Bit(std::strerror(errno))};
    const int rc = ::syncfs(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        return Problem{folder, 0, QString::fromLocal8Bit(std::strerror(err))};
#elif defined(Q_OS_UNIX)
    ::sync();
#else
    Q_UNUSED(folder);
#endif
    return success();
}

} // namespace savefile
