// SPDX-License-Identifier: GPL-3.0-or-later
// Times the checker's fractal at the dialog's size and at a larger one, the
// plain loop against the form the dialog uses, and checks that every form
// gives the same picture, pixel for pixel. Also prints the machine's limit
// (hardware threads x double lanes of the widest vector unit the renderer
// uses) and how much of it the speed-up reaches.
// Usage: bench_fractal [width height [rounds]]
#include "fractal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Doubles side by side in the widest vector unit render() picks on this
// machine: the same choice the renderer makes (AVX2 where the processor has
// it, else the two-lane baseline form).
int widestDoubleLanes()
{
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return 4;
#endif
#if defined(__GNUC__) || defined(__clang__)
    return 2;
#else
    return 1;
#endif
}

std::size_t differingPixels(const fractal::Picture &a, const fractal::Picture &b)
{
    if (a.width != b.width || a.height != b.height || a.steps.size() != b.steps.size())
        return std::max(a.steps.size(), b.steps.size()) + 1;
    std::size_t n = 0;
    for (std::size_t k = 0; k < a.steps.size(); ++k)
        n += a.steps[k] != b.steps[k];
    return n;
}

template <typename F>
double bestSeconds(int rounds, F &&f)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

int run(int width, int height, int rounds)
{
    fractal::Picture reference;
    fractal::Picture fast;
    fractal::Picture single;
    fractal::Picture baseline;
    const double plain = bestSeconds(rounds, [&] { reference = fractal::renderReference(width, height); });
    const double oneThread = bestSeconds(rounds, [&] { single = fractal::render(width, height, fractal::kMaxIterations, 1); });
    const double base = bestSeconds(rounds, [&] {
        baseline = fractal::render(width, height, fractal::kMaxIterations, 1, fractal::Vectors::Baseline);
    });
    const double all = bestSeconds(rounds, [&] { fast = fractal::render(width, height); });
    const std::size_t differ =
        differingPixels(fast, reference) + differingPixels(single, reference) + differingPixels(baseline, reference);
    const bool same = differ == 0 && reference.steps.size() == std::size_t(width) * std::size_t(height);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const int lanes = widestDoubleLanes();
    const double limit = double(threads) * lanes;
    std::printf("%5d x %-5d plain %7.4f s | 1 thread: baseline vectors %7.4f s (x%.1f), widest %7.4f s (x%.1f) | "
                "%u threads %7.4f s (x%.1f)\n"
                "              limit %u threads x %d lanes = x%.0f, reached %.0f%% of it | %s\n",
                width, height, plain, base, plain / base, oneThread, plain / oneThread, threads, all, plain / all,
                threads, lanes, limit, 100.0 * (plain / all) / limit,
                same ? "every pixel identical" : "PICTURES DIFFER");
    if (!same)
        std::printf("              %zu pixels differ from the plain loop\n", differ);
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3) {
        const int rounds = argc >= 4 ? std::atoi(argv[3]) : 3;
        return run(std::atoi(argv[1]), std::atoi(argv[2]), std::max(1, rounds));
    }
    int failures = 0;
    failures += run(363, 205, 5);  // the dialog at the classic font
    failures += run(1200, 800, 2); // a large window
    return failures;
}
