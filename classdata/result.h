// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <variant>

// What went wrong with a file, in words a user can act on.
struct Problem {
    QString file;   // the file's name or path; may be empty
    int line = 0;   // 1-based line, 0 when no line applies
    QString reason; // plain words, without the file or line

    // "FILE:LINE: reason", the form of compiler messages and of quorlan-cli.
    QString compact() const;
    // "line 17: reason" (or the reason alone when no line applies).
    QString lineAndReason() const;
};

// A value or the problem that stopped it.
template <typename T>
class Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(Problem problem) : m_v(std::move(problem)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() { return std::get<0>(m_v); }
    const T &value() const { return std::get<0>(m_v); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Problem &problem() const { return std::get<1>(m_v); }

private:
    std::variant<T, Problem> m_v;
};

struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }
