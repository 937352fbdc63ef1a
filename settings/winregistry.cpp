// SPDX-License-Identifier: GPL-3.0-or-later
#include "winregistry.h"

#include <QStringList>

#include <string>

#include <windows.h>

namespace winregistry {

namespace {

std::wstring wide(const QString &s)
{
    return s.toStdWString();
}

QString systemMessage(LONG code)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString out = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return out;
}

Problem problem(const QString &key, LONG code)
{
    return Problem{QStringLiteral("HKEY_CURRENT_USER\\") + key, 0, systemMessage(code)};
}

// The text of a value's data; nothing for a type that is not text or a number.
std::optional<QString> textOf(DWORD type, const QByteArray &data)
{
    const auto *chars = reinterpret_cast<const wchar_t *>(data.constData());
    const qsizetype count = data.size() / qsizetype(sizeof(wchar_t));
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        QString s = QString::fromWCharArray(chars, count);
        // The data may or may not end in a NUL, and may hold one: the text ends there.
        if (const qsizetype nul = s.indexOf(QChar(0)); nul >= 0)
            s.truncate(nul);
        return s;
    }
    case REG_MULTI_SZ: {
        QStringList parts = QString::fromWCharArray(chars, count).split(QChar(0));
        while (!parts.isEmpty() && parts.back().isEmpty())
            parts.removeLast();
        return parts.join(QLatin1Char('\n'));
    }
    case REG_DWORD:
        if (data.size() >= 4)
            return QString::number(*reinterpret_cast<const quint32 *>(data.constData()));
        return std::nullopt;
    case REG_QWORD:
        if (data.size() >= 8)
            return QString::number(*reinterpret_cast<const quint64 *>(data.constData()));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

class Key {
public:
    ~Key()
    {
        if (h)
            RegCloseKey(h);
    }
    HKEY h = nullptr;
};

// Opens a key for reading; ERROR_FILE_NOT_FOUND when it is not there.
LONG openForReading(const QString &path, Key &key)
{
    return RegOpenKeyExW(HKEY_CURRENT_USER, wide(path).c_str(), 0, KEY_READ, &key.h);
}

// Every value of an open key.
Result<QMap<QString, QString>> values(HKEY h, const QString &path)
{
    QMap<QString, QString> out;
    DWORD count = 0, maxName = 0, maxData = 0;
    if (LONG rc = RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, &maxData,
                                   nullptr, nullptr);
        rc != ERROR_SUCCESS)
        return problem(path, rc);
    for (DWORD i = 0; i < count; ++i) {
        std::wstring name(maxName + 1, L'\0');
        QByteArray data(qsizetype(maxData) + 2, '\0');
        DWORD nameLen = maxName + 1, dataLen = maxData, type = 0;
        LONG rc = RegEnumValueW(h, i, name.data(), &nameLen, nullptr, &type,
                                reinterpret_cast<BYTE *>(data.data()), &dataLen);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_MORE_DATA)
            continue; // grown meanwhile: left out rather than cut
        if (rc != ERROR_SUCCESS)
            return problem(path, rc);
        data.truncate(qsizetype(dataLen));
        if (const std::optional<QString> text = textOf(type, data))
            out.insert(QString::fromWCharArray(name.c_str(), int(nameLen)), *text);
    }
    return out;
}

} // namespace

Result<QMap<QString, QString>> readSections(const QString &path)
{
    QMap<QString, QString> out;
    Key root;
    if (LONG rc = openForReading(path, root); rc == ERROR_FILE_NOT_FOUND)
        return out;
    else if (rc != ERROR_SUCCESS)
        return problem(path, rc);
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD len = 256;
        const LONG rc = RegEnumKeyExW(root.h, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return problem(path, rc);
        const QString section = QString::fromWCharArray(name, int(len));
        const QString subPath = path + QLatin1Char('\\') + section;
        Key sub;
        if (LONG orc = openForReading(subPath, sub); orc != ERROR_SUCCESS)
            return problem(subPath, orc);
        Result<QMap<QString, QString>> v = values(sub.h, subPath);
        if (!v)
            return v.problem();
        for (auto it = v->cbegin(); it != v->cend(); ++it)
            out.insert(section + QLatin1Char('/') + it.key(), it.value());
    }
    return out;
}

Result<std::optional<QString>> readValue(const QString &path, const QString &name)
{
    Key key;
    if (LONG rc = openForReading(path, key); rc == ERROR_FILE_NOT_FOUND)
        return std::optional<QString>();
    else if (rc != ERROR_SUCCESS)
        return problem(path, rc);
    const std::wstring n = wide(name);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        LONG rc = RegQueryValueExW(key.h, n.c_str(), nullptr, &type, nullptr, &size);
        if (rc == ERROR_FILE_NOT_FOUND)
            return std::optional<QString>();
        if (rc != ERROR_SUCCESS)
            return problem(path, rc);
        QByteArray data(qsizetype(size) + 2, '\0');
        rc = RegQueryValueExW(key.h, n.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size);
        if (rc == ERROR_MORE_DATA)
            continue; // grown between the two calls
        if (rc != ERROR_SUCCESS)
            return problem(path, rc);
        data.truncate(qsizetype(size));
        return textOf(type, data);
    }
    return problem(path, ERROR_MORE_DATA);
}

Status writeText(const QString &path, const QString &name, const QString &text)
{
    Key key;
    if (LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key.h, nullptr);
        rc != ERROR_SUCCESS)
        return problem(path, rc);
    const std::wstring data = wide(text);
    const DWORD bytes = DWORD((data.size() + 1) * sizeof(wchar_t));
    if (LONG rc = RegSetValueExW(key.h, wide(name).c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE *>(data.c_str()), bytes);
        rc != ERROR_SUCCESS)
        return problem(path, rc);
    return success();
}

void deleteTree(const QString &path)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, wide(path).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, wide(path).c_str());
}

Lock::Lock(const QString &name, int timeoutMs)
{
    const std::wstring n = wide(QStringLiteral("Local\\") + name);
    m_mutex = CreateMutexW(nullptr, FALSE, n.c_str());
    if (!m_mutex)
        return;
    const DWORD rc = WaitForSingleObject(m_mutex, DWORD(timeoutMs));
    // WAIT_ABANDONED: its holder ended without giving it up; it is ours now.
    m_held = rc == WAIT_OBJECT_0 || rc == WAIT_ABANDONED;
}

Lock::~Lock()
{
    if (m_held)
        ReleaseMutex(m_mutex);
    if (m_mutex)
        CloseHandle(m_mutex);
}

} // namespace winregistry
