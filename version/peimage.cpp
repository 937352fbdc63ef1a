// SPDX-License-Identifier: GPL-3.0-or-later
#include "peimage.h"

#include <QIODevice>

#include <vector>

namespace peimage {

namespace {

// Layout of the headers, from the PE/COFF format description.
constexpr quint64 kDosHeaderSize = 64;
constexpr quint64 kNewHeaderOffsetField = 0x3C;
constexpr quint64 kCoffHeaderSize = 20;   // after the 4-byte "PE\0\0" signature
constexpr quint64 kSectionHeaderSize = 40;
constexpr quint16 kMagicPe32 = 0x10B;
constexpr quint16 kMagicPe32Plus = 0x20B;
constexpr quint32 kResourceDirectoryIndex = 2;
constexpr quint64 kResourceDirectorySize = 16;
constexpr quint64 kResourceEntrySize = 8;
constexpr quint64 kResourceDataEntrySize = 16;
constexpr quint32 kSubdirectoryBit = 0x80000000u;
constexpr quint32 kVersionType = 16;
constexpr quint32 kVersionId = 1;
constexpr quint32 kLanguageNeutral = 0;
constexpr quint32 kLanguageUsEnglish = 0x409;
// A VS_VERSIONINFO's length is a 16-bit field: no more than this is ever needed.
constexpr quint64 kMaxVersionResource = 0xFFFF;

// Little-endian fields of a block read whole before; a field outside it reads as 0.
// Byte by byte through at(): a copy from constData() makes gcc warn of reads past
// the shared empty array even where the block is known to be long enough.
quint32 littleEndian(const QByteArray &bytes, qsizetype at, int width)
{
    if (at < 0 || at > bytes.size() - width)
        return 0;
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return quint16(littleEndian(bytes, at, 2));
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return littleEndian(bytes, at, 4);
}

class Reader {
public:
    explicit Reader(QIODevice &file) : m_file(file), m_size(quint64(qMax<qint64>(file.size(), 0))) {}

    bool contains(quint64 offset, quint64 length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    // Exactly `length` bytes at `offset`, or nothing when they are not all in the file.
    std::optional<QByteArray> read(quint64 offset, quint64 length) const
    {
        if (!contains(offset, length) || !m_file.seek(qint64(offset)))
            return std::nullopt;
        QByteArray bytes = m_file.read(qint64(length));
        if (quint64(bytes.size()) != length)
            return std::nullopt;
        return bytes;
    }

private:
    QIODevice &m_file;
    quint64 m_size;
};

struct Section {
    quint32 virtualAddress;
    quint32 virtualSize;
    quint32 rawSize;
    quint32 rawOffset;
};

class Image {
public:
    Image(const Reader &reader, std::vector<Section> sections)
        : m_reader(reader), m_sections(std::move(sections)) {}

    // The file offset of `length` bytes at a relative virtual address: the
    // range must lie in the file data of one section, and in the file.
    std::optional<quint64> locate(quint64 rva, quint64 length) const
    {
        for (const Section &s : m_sections) {
            const quint64 span = s.virtualSize ? s.virtualSize : s.rawSize;
            if (rva < s.virtualAddress || rva - s.virtualAddress >= span)
                continue;
            const quint64 delta = rva - s.virtualAddress;
            if (length > s.rawSize || delta > s.rawSize - length)
                return std::nullopt;
            const quint64 offset = quint64(s.rawOffset) + delta;
            if (!m_reader.contains(offset, length))
                return std::nullopt;
            return offset;
        }
        return std::nullopt;
    }

    std::optional<QByteArray> readRva(quint64 rva, quint64 length) const
    {
        const auto offset = locate(rva, length);
        return offset ? m_reader.read(*offset, length) : std::nullopt;
    }

private:
    const Reader &m_reader;
    std::vector<Section> m_sections;
};

struct Entry {
    quint32 name;
    quint32 data;
};

// The entries of the resource directory at `offset` from the resource root.
std::optional<std::vector<Entry>> readDirectory(const Image &image, quint64 root, quint64 offset)
{
    const auto header = image.readRva(root + offset, kResourceDirectorySize);
    if (!header)
        return std::nullopt;
    const quint64 count = quint64(u16(*header, 12)) + u16(*header, 14);
    const auto table = image.readRva(root + offset + kResourceDirectorySize, count * kResourceEntrySize);
    if (!table)
        return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(count);
    for (quint64 i = 0; i < count; ++i)
        entries.push_back({u32(*table, qsizetype(i * kResourceEntrySize)),
                           u32(*table, qsizetype(i * kResourceEntrySize + 4))});
    return entries;
}

const Entry *findId(const std::vector<Entry> &entries, quint32 id)
{
    for (const Entry &e : entries)
        if (e.name == id) // a named entry has its top bit set and never matches
            return &e;
    return nullptr;
}

// The subdirectory an entry points to, as an offset from the resource root.
std::optional<quint64> subdirectory(const Entry *entry)
{
    if (!entry || !(entry->data & kSubdirectoryBit))
        return std::nullopt;
    return entry->data & ~kSubdirectoryBit;
}

std::optional<Image> openImage(const Reader &reader, quint32 &resourceRva)
{
    const auto dos = reader.read(0, kDosHeaderSize);
    if (!dos || dos->at(0) != 'M' || dos->at(1) != 'Z')
        return std::nullopt;
    const quint64 peOffset = u32(*dos, kNewHeaderOffsetField);
    const auto coff = reader.read(peOffset, 4 + kCoffHeaderSize);
    if (!coff || !coff->startsWith(QByteArrayLiteral("PE\0\0")))
        return std::nullopt;
    const quint64 sectionCount = u16(*coff, 4 + 2);
    const quint64 optionalSize = u16(*coff, 4 + 16);
    const quint64 optionalOffset = peOffset + 4 + kCoffHeaderSize;
    const auto optional = reader.read(optionalOffset, optionalSize);
    if (!optional || optionalSize < 2)
        return std::nullopt;

    quint64 countField = 0;
    switch (u16(*optional, 0)) {
    case kMagicPe32: countField = 92; break;
    case kMagicPe32Plus: countField = 108; break;
    default: return std::nullopt;
    }
    const quint64 directories = countField + 4;
    const quint64 resourceEntry = directories + kResourceDirectoryIndex * 8;
    if (optionalSize < resourceEntry + 8 || u32(*optional, qsizetype(countField)) <= kResourceDirectoryIndex)
        return std::nullopt;
    resourceRva = u32(*optional, qsizetype(resourceEntry));
    if (resourceRva == 0)
        return std::nullopt;

    const auto table = reader.read(optionalOffset + optionalSize, sectionCount * kSectionHeaderSize);
    if (!table)
        return std::nullopt;
    std::vector<Section> sections;
    sections.reserve(sectionCount);
    for (quint64 i = 0; i < sectionCount; ++i) {
        const qsizetype at = qsizetype(i * kSectionHeaderSize);
        sections.push_back({u32(*table, at + 12), u32(*table, at + 8), u32(*table, at + 16), u32(*table, at + 20)});
    }
    return Image(reader, std::move(sections));
}

} // namespace

std::optional<QByteArray> versionResource(QIODevice &file)
{
    const Reader reader(file);
    quint32 root = 0;
    const auto image = openImage(reader, root);
    if (!image)
        return std::nullopt;

    const auto types = readDirectory(*image, root, 0);
    const auto typeDir = types ? subdirectory(findId(*types, kVersionType)) : std::nullopt;
    const auto names = typeDir ? readDirectory(*image, root, *typeDir) : std::nullopt;
    const auto nameDir = names ? subdirectory(findId(*names, kVersionId)) : std::nullopt;
    const auto languages = nameDir ? readDirectory(*image, root, *nameDir) : std::nullopt;
    if (!languages || languages->empty())
        return std::nullopt;

    const Entry *language = findId(*languages, kLanguageNeutral);
    if (!language)
        language = findId(*languages, kLanguageUsEnglish);
    if (!language)
        language = &languages->front();
    if (language->data & kSubdirectoryBit)
        return std::nullopt;

    const auto dataEntry = image->readRva(quint64(root) + language->data, kResourceDataEntrySize);
    if (!dataEntry)
        return std::nullopt;
    const quint64 dataRva = u32(*dataEntry, 0);
    const quint64 dataSize = u32(*dataEntry, 4);
    // The whole resource must be in the file; no more than a version block
    // can hold is read.
    const auto offset = image->locate(dataRva, dataSize);
    if (!offset)
        return std::nullopt;
    return reader.read(*offset, qMin(dataSize, kMaxVersionResource));
}

} // namespace peimage
