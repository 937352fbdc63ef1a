#include "fractal.h"

#include <algorithm>
#include <atomic>
#include <thread>

// Built without floating-point contraction: each pixel must see exactly the
// multiplications and additions written here, rounded one by one, whichever
// of the two loops computes it.

namespace fractal {

namespace {

double realPart(int j, int width)
{
    return double(j) / double(width) * 3.5 - 1.75;
}

double imaginaryPart(int i, int height)
{
    return double(height - i) / double(height) * 3.5 - 1.75;
}

int stepsAt(double cr, double ci, int maxIterations)
{
    double zr = 0.0;
    double zi = 0.0;
    int k = 1;
    for (;;) {
        const double nr = zr * zr - zi * zi + cr;
        const double ni = 2.0 * zr * zi + ci;
        zr = nr;
        zi = ni;
        if (zr * zr + zi * zi > 4.0 || ++k >= maxIterations)
            return std::min(k, maxIterations);
    }
}

Picture blank(int width, int height)
{
    Picture picture;
    picture.width = std::max(width, 0);
    picture.height = std::max(height, 0);
    picture.steps.assign(std::size_t(picture.width) * std::size_t(picture.height), 0);
    return picture;
}

#if defined(__GNUC__) || defined(__clang__)
#define QUORLAN_VECTOR_LANES 1

// Pixels of one row go through the loop in groups of kLanes, each lane
// doing the very operations of stepsAt in the same order; kGroups groups
// run side by side so that the processor is not kept waiting on one.
constexpr int kLanes = 4;
constexpr int kGroups = 4;
constexpr int kStepsPerCheck = 8;
typedef double Doubles __attribute__((vector_size(kLanes * sizeof(double))));
typedef long long Masks __attribute__((vector_size(kLanes * sizeof(long long))));

struct Lanes {
    Doubles cr;
    Doubles zr = {};
    Doubles zi = {};
    Masks k = Masks{} + 1;
    Masks done = {};

    // One step of every lane. A lane that is done keeps its k; its z goes
    // on unused (to infinity, harmlessly).
    void step(Doubles ci, Masks limit)
    {
        const Doubles nr = zr * zr - zi * zi + cr;
        const Doubles ni = 2.0 * zr * zi + ci;
        zr = nr;
        zi = ni;
        done |= (Masks)(zr * zr + zi * zi > 4.0);
        k += ~done & 1;
        done |= (Masks)(k >= limit);
    }

    bool allDone() const
    {
        long long all = -1;
        for (int l = 0; l < kLanes; ++l)
            all &= done[l];
        return all != 0;
    }
};

#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void rowSpan(const double *cr, double ci, int maxIterations, int count, std::uint16_t *out)
{
    constexpr int kPixels = kLanes * kGroups;
    const Doubles cim = Doubles{} + ci;
    const Masks limit = Masks{} + maxIterations;
    for (int first = 0; first < count; first += kPixels) {
        const int n = std::min(kPixels, count - first);
        Lanes group[kGroups];
        for (int g = 0; g < kGroups; ++g)
            for (int l = 0; l < kLanes; ++l)
                group[g].cr[l] = cr[first + std::min(g * kLanes + l, n - 1)];
        // Steps past a lane's end change nothing, so the lanes are looked
        // at only now and then.
        for (bool all = false; !all;) {
            for (int s = 0; s < kStepsPerCheck; ++s)
                for (Lanes &lanes : group)
                    lanes.step(cim, limit);
            all = true;
            for (const Lanes &lanes : group)
                all = all && lanes.allDone();
        }
        for (int p = 0; p < n; ++p)
            out[first + p] = std::uint16_t(std::min<long long>(group[p / kLanes].k[p % kLanes], maxIterations));
    }
}
#endif

void renderRow(Picture &picture, int i, const std::vector<double> &cr, int maxIterations)
{
    std::uint16_t *out = picture.steps.data() + std::size_t(i) * std::size_t(picture.width);
    const double ci = imaginaryPart(i, picture.height);
#ifdef QUORLAN_VECTOR_LANES
    rowSpan(cr.data(), ci, maxIterations, picture.width, out);
#else
    for (int j = 0; j < picture.width; ++j)
        out[j] = std::uint16_t(stepsAt(cr[std::size_t(j)], ci, maxIterations));
#endif
}

} // namespace

Picture renderReference(int width, int height, int maxIterations)
{
    Picture picture = blank(width, height);
    maxIterations = std::clamp(maxIterations, 1, 65535);
    for (int i = 0; i < picture.height; ++i) {
        const double ci = imaginaryPart(i, picture.height);
        for (int j = 0; j < picture.width; ++j)
            picture.steps[std::size_t(i) * std::size_t(picture.width) + std::size_t(j)] =
                std::uint16_t(stepsAt(realPart(j, picture.width), ci, maxIterations));
    }
    return picture;
}

Picture render(int width, int height, int maxIterations, int threads)
{
    Picture picture = blank(width, height);
    maxIterations = std::clamp(maxIterations, 1, 65535);
    if (picture.steps.empty())
        return picture;
    std::vector<double> cr(std::size_t(picture.width));
    for (int j = 0; j < picture.width; ++j)
        cr[std::size_t(j)] = realPart(j, picture.width);

    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, picture.height);

    // Rows near the set cost far more than rows outside it: each worker
    // takes the next row still to do.
    std::atomic<int> nextRow{0};
    auto work = [&] {
        for (int i = nextRow++; i < picture.height; i = nextRow++)
            renderRow(picture, i, cr, maxIterations);
    };
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    return picture;
}

} // namespace fractal
