// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesdat.h"

#include "ansitext.h"
#include "regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>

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

QString tooLarge(qint64 size)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("it is %1, larger than a list of files can be (at most %2)")
        .arg(c.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat),
             c.formattedDataSize(kMaxFileSize, 0, QLocale::DataSizeTraditionalFormat));
}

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
    const auto notFound = [&shown](const QString &why) {
        return Reading{{}, QStringLiteral("%1 was not found: %2.").arg(shown, why)};
    };
    QFile file;
    const regularfile::Opened opened = regularfile::open(file, path, kMaxFileSize);
    switch (opened.status) {
    case regularfile::Opened::Open: break;
    case regularfile::Opened::Missing: return {{}, QStringLiteral("%1 was not found.").arg(shown)};
    case regularfile::Opened::Folder: return notFound(QStringLiteral("it is a folder, not a file"));
    case regularfile::Opened::Special: return notFound(opened.reason);
    case regularfile::Opened::TooLarge: return notFound(tooLarge(opened.size));
    case regularfile::Opened::Failed:
        return {{}, QStringLiteral("%1 could not be opened: %2.").arg(shown, opened.reason)};
    }
    // The size was checked; a file that grows while it is read (or that
    // reports no size, as some system files do) is still read no further.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("%1 could not be read: %2.").arg(shown, file.errorString())};
    if (bytes.size() > kMaxFileSize)
        return notFound(tooLarge(bytes.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return {parse(buffer), QString()};
}

} // namespace filesdat
