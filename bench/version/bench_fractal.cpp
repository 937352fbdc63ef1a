// Times the checker's fractal at the dialog's size and at a larger one, the
// plain loop against the form the dialog uses, and checks that both give the
// same picture. Usage: bench_fractal [width height [rounds]]
#include "fractal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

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
    const bool same = fast.steps == reference.steps && single.steps == reference.steps && baseline.steps == reference.steps;
    std::printf("%5d x %-5d plain %7.4f s | 1 thread: baseline vectors %7.4f s (x%.1f), widest %7.4f s (x%.1f) | "
                "%u threads %7.4f s (x%.1f) | %s\n",
                width, height, plain, base, plain / base, oneThread, plain / oneThread,
                std::max(1u, std::thread::hardware_concurrency()), all, plain / all,
                same ? "same picture" : "PICTURES DIFFER");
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
