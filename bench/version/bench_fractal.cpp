// SPDX-License-Identifier: GPL-3.0-or-later
// Times the checker's fractal at the dialog's size and at a larger one: the
// plain loop against each vector path on one thread and against the form the
// dialog uses (every hardware thread, the widest vectors), and checks that
// every form gives the same picture, pixel for pixel. Prints the machine's
// limit (hardware threads x doubles in the widest vector unit), how much of
// it the speed-up reaches against the goal, and the load average seen, since
// other work on the machine takes its share of the threads.
// Usage: bench_fractal [width height [rounds]]
#include "fractal.h"

#include "benchrow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <time.h>
#endif

namespace {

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
double seconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// The median of `rounds` timings, or of as many more as fit in a quarter of
// a second, so that the short ones are not one lucky or unlucky run.
template <typename F>
double medianSeconds(int rounds, F &&f)
{
    std::vector<double> times;
    double total = 0;
    while (int(times.size()) < rounds || (total < 0.25 && times.size() < 1000)) {
        times.push_back(seconds(f));
        total += times.back();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The processor time of the whole process so far, every thread's; negative
// where it is not known.
double processSeconds()
{
#ifdef __linux__
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0)
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
    return -1;
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return "not known";
    return one + " " + five + " " + fifteen;
}

unsigned hardwareThreads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Why the limit is what it is.
void printLimit()
{
    const fractal::Vectors widest = fractal::widest();
    const int lanes = fractal::doubleLanes(widest);
    std::printf("limit: %u hardware threads x %d lanes = x%u: the widest vector unit here is %s "
                "(%d bits, %d doubles side by side)\n",
                hardwareThreads(), lanes, hardwareThreads() * unsigned(lanes), fractal::name(widest), lanes * 64,
                lanes);
}

int run(int width, int height, int rounds, double goalPercent)
{
    int failures = 0;
    fractal::Picture reference;
    const double plain = medianSeconds(rounds, [&] { reference = fractal::renderReference(width, height); });
    if (reference.steps.size() != std::size_t(width) * std::size_t(height)) {
        std::printf("%d x %d: the plain loop gave a picture of the wrong size\n", width, height);
        return 1;
    }
    std::printf("%5d x %-5d plain loop %8.5f s (median)\n", width, height, plain);

    const fractal::Vectors paths[] = {fractal::Vectors::Avx512, fractal::Vectors::Avx2, fractal::Vectors::Baseline,
                                      fractal::Vectors::None};
    std::printf("              1 thread:");
    for (fractal::Vectors path : paths) {
        if (!fractal::available(path)) {
            std::printf(" | %s not on this processor", fractal::name(path));
            continue;
        }
        fractal::Picture picture;
        const double took = medianSeconds(1, [&] { picture = fractal::render(width, height, fractal::kMaxIterations, 1, path); });
        const bool same = differingPixels(picture, reference) == 0;
        failures += !same;
        std::printf(" | %s %.5f s (x%.1f)%s", fractal::name(path), took, plain / took, same ? "" : " PICTURES DIFFER");
    }
    std::printf("\n");

    const unsigned threads = hardwareThreads();
    fractal::Picture fast;
    const double cpuBefore = processSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const double all = medianSeconds(rounds, [&] { fast = fractal::render(width, height); });
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    const double cores = (processSeconds() - cpuBefore) / wall.count();
    const std::size_t differ = differingPixels(fast, reference);
    failures += differ != 0;
    const double limit = double(threads) * fractal::doubleLanes(fractal::widest());
    const double reached = 100.0 * (plain / all) / limit;
    std::printf("              %u threads, %s: %8.5f s (median), x%.1f = %.0f%% of the limit x%.0f, goal %.0f%%: %s | %s\n",
                threads, fractal::name(fractal::widest()), all, plain / all, reached, limit, goalPercent,
                reached >= goalPercent ? "met" : "NOT MET", differ == 0 ? "every pixel identical" : "PICTURES DIFFER");
    {
        char name[96], goal[16];
        std::snprintf(name, sizeof name, "fractal %d x %d, share of threads x lanes", width, height);
        std::snprintf(goal, sizeof goal, ">=%.0f", goalPercent);
        bench::row(name, reached, -1, goal, "%");
    }
    if (differ)
        std::printf("              %zu pixels differ from the plain loop\n", differ);
    if (cpuBefore >= 0)
        std::printf("              over those rounds %.1f of the %u threads ran at a time on average "
                    "(fewer when other work has the processor)\n",
                    cores, threads);
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    std::printf("load average before: %s\n", loadAverage().c_str());
    printLimit();
    // The first picture also starts the threads that the next ones reuse.
    const double first = seconds([] { fractal::render(363, 205); });
    const double again = seconds([] { fractal::render(363, 205); });
    std::printf("the dialog's picture: first %.5f s (threads started), next %.5f s (threads kept)\n", first, again);
    int failures = 0;
    if (argc >= 3) {
        const int rounds = argc >= 4 ? std::atoi(argv[3]) : 3;
        failures += run(std::atoi(argv[1]), std::atoi(argv[2]), std::max(1, rounds), 70);
    } else {
        failures += run(363, 205, 5, 40);  // the dialog at the classic font
        failures += run(1200, 800, 3, 70); // a large window
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    return failures;
}
