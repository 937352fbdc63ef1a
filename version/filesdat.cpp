// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesdat.h"

#include "ansitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace filesdat {

namespace {

// Reads a device the way a text-mode file is read: CR LF becomes LF, a lone
// CR stays, and a line comes out in pieces of at most kPieceLength characters,
// each keeping its LF.
class PieceReader {
public:
    explicit PieceReader(QIODevice &device) : m_device(device) {}

    bool next(QByteArray &piece)
    {
        piece.clear();
        char c;
        while (piece.size() < kPieceLength && getChar(c)) {
            piece.append(c);
            if (c == '\n')
                break;
        }
        return !piece.isEmpty();
    }

private:
    bool fill()
    {
        if (m_pos < m_buffer.size())
            return true;
        m_buffer = m_device.read(64 * 1024);
        m_pos = 0;
        return !m_buffer.isEmpty();
    }

    bool getChar(char &c)
    {
        if (!fill())
            return false;
        c = m_buffer[m_pos++];
        if (c == '\r' && fill() && m_buffer[m_pos] == '\n') {
            ++m_pos;
            c = '\n';
        }
        return true;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
};

bool isDelimiter(char c)
{
    return c == '\t' || c == '\r' || c == '\n';
}

// The next run of characters that are not tab, CR or LF, from pos on.
QByteArrayView nextToken(QByteArrayView text, qsizetype &pos)
{
    while (pos < text.size() && isDelimiter(text[pos]))
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && !isDelimiter(text[pos]))
        ++pos;
    return text.sliced(start, pos - start);
}

} // namespace

std::vector<VersionEntry> parse(QIODevice &device)
{
    std::vector<VersionEntry> entries;
    PieceReader reader(device);
    QByteArray piece;
    while (reader.next(piece)) {
        // A piece is a C string: a NUL byte ends it.
        QByteArrayView text(piece);
        if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
            text = text.first(nul);
        if (text.isEmpty() || text.front() == ';')
            continue;
        qsizetype pos = 0;
        const QByteArrayView name = nextToken(text, pos);
        if (name.isEmpty())
            continue;
        const QByteArrayView needed = nextToken(text, pos);
        entries.push_back({ansi::decode(name), ansi::decode(needed), QString()});
    }
    return entries;
}

Reading read(const QString &folder)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, QStringLiteral("%1 was not found.").arg(shown)};
    if (info.isDir())
        return {{}, QStringLiteral("%1 is a folder, not a file.").arg(shown)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1 could not be opened: %2.").arg(shown, file.errorString())};
    std::vector<VersionEntry> entries = parse(file);
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("%1 could not be read: %2.").arg(shown, file.errorString())};
    return {std::move(entries), QString()};
}

} // namespace filesdat
