// SPDX-License-Identifier: GPL-3.0-or-later
#include "consoleout.h"

#include <QFile>
#include <QStringDecoder>

#if defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#endif

namespace console {

#if defined(Q_OS_WIN)

namespace {

class ConsoleDevice : public QIODevice {
public:
    explicit ConsoleDevice(HANDLE handle) : m_handle(handle) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // The decoder keeps a character cut between two writes for the next one.
        const QString text = m_utf8.decode(QByteArrayView(data, size));
        const wchar_t *at = reinterpret_cast<const wchar_t *>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<qsizetype>(left, 8192));
            if (!::WriteConsoleW(m_handle, at, chunk, &written, nullptr) || written == 0)
                return -1;
            at += written;
            left -= qsizetype(written);
        }
        return size;
    }

private:
    HANDLE m_handle;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};

} // namespace

bool isConsole(void *handle)
{
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(static_cast<HANDLE>(handle), &mode);
}

std::unique_ptr<QIODevice> consoleDevice(void *handle)
{
    return std::make_unique<ConsoleDevice>(static_cast<HANDLE>(handle));
}

#endif

std::unique_ptr<QIODevice> standardStream(std::FILE *stream)
{
#if defined(Q_OS_WIN)
    const intptr_t os = ::_get_osfhandle(::_fileno(stream));
    void *handle = reinterpret_cast<void *>(os);
    if (os != -1 && isConsole(handle)) {
        std::fflush(stream);
        return consoleDevice(handle);
    }
#endif
    auto file = std::make_unique<QFile>();
    file->open(stream, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    return file;
}

} // namespace console
