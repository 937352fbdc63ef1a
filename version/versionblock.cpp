#include "versionblock.h"

#include <QList>
#include <QtEndian>

namespace versionblock {

namespace {

constexpr qsizetype kNodeHeader = 6; // wLength, wValueLength, wType
constexpr quint16 kTextType = 1;

struct Node {
    qsizetype start = 0;
    qsizetype end = 0;
    QString key;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    qsizetype childrenStart = 0;
};

quint16 u16(QByteArrayView block, qsizetype at)
{
    return qFromLittleEndian<quint16>(block.data() + at);
}

qsizetype alignFrom(qsizetype base, qsizetype pos)
{
    return base + ((pos - base + 3) & ~qsizetype(3));
}

// The node at `start`, which must end by `limit`.
std::optional<Node> readNode(QByteArrayView block, qsizetype start, qsizetype limit)
{
    if (start > limit - kNodeHeader)
        return std::nullopt;
    const qsizetype length = u16(block, start);
    if (length < kNodeHeader || length > limit - start)
        return std::nullopt;
    Node node;
    node.start = start;
    node.end = start + length;

    qsizetype pos = start + kNodeHeader;
    for (;; pos += 2) {
        if (pos > node.end - 2)
            return std::nullopt; // the key runs off the node
        const char16_t c = u16(block, pos);
        if (c == 0)
            break;
        node.key.append(QChar(c));
    }
    const quint16 valueLength = u16(block, start + 2);
    const qsizetype valueBytes = u16(block, start + 4) == kTextType ? 2 * qsizetype(valueLength) : valueLength;
    node.valueStart = qMin(alignFrom(start, pos + 2), node.end);
    node.valueEnd = node.valueStart + qMin(valueBytes, node.end - node.valueStart);
    node.childrenStart = qMin(alignFrom(start, node.valueEnd), node.end);
    return node;
}

std::optional<Node> findChild(QByteArrayView block, const Node &parent, QStringView key)
{
    qsizetype pos = parent.childrenStart;
    while (pos < parent.end) {
        const auto child = readNode(block, pos, parent.end);
        if (!child)
            return std::nullopt;
        if (child->key.compare(key, Qt::CaseInsensitive) == 0)
            return child;
        pos = alignFrom(parent.start, child->end);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> queryText(QByteArrayView block, QStringView path)
{
    auto node = readNode(block, 0, block.size());
    for (QStringView key : path.split(u'\\', Qt::SkipEmptyParts)) {
        if (!node)
            return std::nullopt;
        node = findChild(block, *node, key);
    }
    if (!node)
        return std::nullopt;
    QString text;
    for (qsizetype pos = node->valueStart; pos + 2 <= node->valueEnd; pos += 2) {
        const char16_t c = u16(block, pos);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

} // namespace versionblock
