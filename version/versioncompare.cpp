// SPDX-License-Identifier: GPL-3.0-or-later
#include "versioncompare.h"

#include <QStringView>

#include <climits>
#include <vector>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// A component's number; values beyond the range of int are held at its ends.
int componentValue(QStringView token)
{
    qsizetype pos = 0;
    while (pos < token.size() && isBlank(token[pos]))
        ++pos;
    bool negative = false;
    if (pos < token.size() && (token[pos] == u'+' || token[pos] == u'-'))
        negative = token[pos++] == u'-';
    long long value = 0;
    for (; pos < token.size() && token[pos] >= u'0' && token[pos] <= u'9'; ++pos)
        value = qMin(value * 10 + (token[pos].unicode() - u'0'), static_cast<long long>(INT_MAX) + 1);
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(qMin(value, static_cast<long long>(INT_MAX)));
}

std::vector<int> components(const QString &version)
{
    std::vector<int> numbers;
    qsizetype pos = 0;
    while (pos < version.size() && int(numbers.size()) < kMaxVersionComponents) {
        const qsizetype end = [&] {
            qsizetype e = pos;
            while (e < version.size() && version[e] != u'.' && version[e] != u',')
                ++e;
            return e;
        }();
        if (end > pos) // runs of separators make no empty components
            numbers.push_back(componentValue(QStringView(version).sliced(pos, end - pos)));
        pos = end + 1;
    }
    return numbers;
}

} // namespace

bool VersionSatisfied(const QString &needed, const QString &found)
{
    if (found.startsWith(u'?') || found.startsWith(u'-'))
        return false;
    const std::vector<int> need = components(needed);
    const std::vector<int> have = components(found);
    for (size_t p = 0; p < need.size() && p < have.size(); ++p)
        if (have[p] < need[p])
            return false;
    return true;
}
