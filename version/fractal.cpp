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

constexpr int kLanes = 4;
typedef double Doubles __attribute__((vector_size(kLanes * sizeof(double))));
typedef long long Masks __attribute__((vector_size(kLanes * sizeof(long long))));

// kLanes pixels of one row at once, each lane doing the very operations of
// stepsAt in the same order. A lane that is done keeps its z and its k.
#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void rowSpan(const double *cr, double ci, int maxIterations, int count, std::uint16_t *out)
{
    for (int first = 0; first < count; first += kLanes) {
        const int n = std::min(kLanes, count - first);
        Doubles c = {};
        for (int l = 0; l < kLanes; ++l)
            c[l] = cr[first + std::min(l, n - 1)];
        const Doubles cim = {ci, ci, ci, ci};
        const Doubles two = {2.0, 2.0, 2.0, 2.0};
        const Doubles four = {4.0, 4.0, 4.0, 4.0};
        const Masks limit = {maxIterations, maxIterations, maxIterations, maxIterations};
        Doubles zr = {};
        Doubles zi = {};
        Masks k = {1, 1, 1, 1};
        Masks done = {};
        for (;;) {
            const Doubles nr = zr * zr - zi * zi + c;
            const Doubles ni = two * zr * zi + cim;
            zr = (Doubles)(((Masks)nr & ~done) | ((Masks)zr & done));
            zi = (Doubles)(((Masks)ni & ~done) | ((Masks)zi & done));
            done |= (Masks)(zr * zr + zi * zi > four);
            k += ~done & 1;
            done |= (Masks)(k >= limit);
            bool all = true;
            for (int l = 0; l < kLanes; ++l)
                all = all && done[l] != 0;
            if (all)
                break;
        }
        for (int l = 0; l < n; ++l)
            out[first + l] = std::uint16_t(std::min<long long>(k[l], maxIterations));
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
