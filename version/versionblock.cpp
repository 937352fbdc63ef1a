// SPDX-License-Identifier: GPL-3.0-or-later
#include "versionblock.h"

#include <QList>
#include <QtEndian>

#include <optional>
#include <variant>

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

// The node at `start`, which must end by `limit`; nothing when it does not,
// or when its key runs off its end.
std::optional<Node> readNode(QByteArrayView block, qsizetype start, qsizetype limit)
{
    if (start < 0 || limit > block.size() || start > limit - kNodeHeader)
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
            return std::nullopt;
        const char16_t c = u16(block, pos);
        if (c == 0)
            break;
        node.key.append(QChar(c));
    }
    // A text value's length counts UTF-16 units, any other value's bytes.
    const quint16 valueLength = u16(block, start + 2);
    const qsizetype valueBytes = u16(block, start + 4) == kTextType ? 2 * qsizetype(valueLength) : valueLength;
    node.valueStart = qMin(alignFrom(start, pos + 2), node.end);
    node.valueEnd = node.valueStart + qMin(valueBytes, node.end - node.valueStart);
    node.childrenStart = qMin(alignFrom(start, node.valueEnd), node.end);
    return node;
}

} // namespace

bool isVersionInfo(QByteArrayView block)
{
    const auto root = readNode(block, 0, block.size());
    return root && root->key.compare(QLatin1String("VS_VERSION_INFO"), Qt::CaseInsensitive) == 0;
}

namespace {

// The node at a path of keys, or the status that says why there is none.
std::variant<Node, Query::Status> findNode(QByteArrayView block, QStringView path)
{
    auto node = readNode(block, 0, block.size());
    if (!node)
        return Query::Damaged;
    for (QStringView key : path.split(u'\\', Qt::SkipEmptyParts)) {
        std::optional<Node> match;
        for (qsizetype pos = node->childrenStart; pos < node->end && !match;) {
            const auto child = readNode(block, pos, node->end);
            if (!child)
                return Query::Damaged;
            if (child->key.compare(key, Qt::CaseInsensitive) == 0)
                match = child;
            pos = alignFrom(node->start, child->end);
        }
        if (!match)
            return Query::Missing;
        node = match;
    }
    return *node;
}

} // namespace

Query queryText(QByteArrayView block, QStringView path)
{
    const auto found = findNode(block, path);
    if (const auto *status = std::get_if<Query::Status>(&found))
        return {*status, {}};
    const Node &node = std::get<Node>(found);
    QString text;
    for (qsizetype pos = node.valueStart; pos + 2 <= node.valueEnd; pos += 2) {
        const char16_t c = u16(block, pos);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return {Query::Found, text};
}

std::optional<QByteArray> queryBytes(QByteArrayView block, QStringView path)
{
    const auto found = findNode(block, path);
    if (!std::holds_alternative<Node>(found))
        return std::nullopt;
    const Node &node = std::get<Node>(found);
    return block.sliced(node.valueStart, node.valueEnd - node.valueStart).toByteArray();
}

} // namespace versionblock
