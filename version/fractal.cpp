// SPDX-License-Identifier: GPL-3.0-or-later
#include "fractal.h"

#include <algorithm>
#include <atomic>
#include <system_error>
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

// Pixels of one row go through the loop in groups of N lanes, each lane
// doing the very operations of stepsAt in the same order; G groups run side
// by side so that the processor is not kept waiting on one.
constexpr int kStepsPerCheck = 8;

typedef double Doubles2 __attribute__((vector_size(2 * sizeof(double))));
typedef long long Masks2 __attribute__((vector_size(2 * sizeof(long long))));
typedef double Doubles4 __attribute__((vector_size(4 * sizeof(double))));
typedef long long Masks4 __attribute__((vector_size(4 * sizeof(long long))));

template <int N>
struct VectorTypes;
template <>
struct VectorTypes<2> {
    using Doubles = Doubles2;
    using Masks = Masks2;
};
template <>
struct VectorTypes<4> {
    using Doubles = Doubles4;
    using Masks = Masks4;
};

template <int N>
struct Lanes {
    using Doubles = typename VectorTypes<N>::Doubles;
    using Masks = typename VectorTypes<N>::Masks;

    Doubles cr;
    Doubles zr = {};
    Doubles zi = {};
    Masks k = Masks{} + 1;
    Masks done = {};

    // One step of every lane. A lane that is done keeps its k; its z goes
    // on unused (to infinity, harmlessly).
    __attribute__((always_inline)) void step(double ci, long long limit)
    {
        const Doubles nr = zr * zr - zi * zi + cr;
        const Doubles ni = 2.0 * zr * zi + ci;
        zr = nr;
        zi = ni;
        done |= (Masks)(zr * zr + zi * zi > 4.0);
        k += ~done & 1;
        done |= (Masks)(k >= limit);
    }

    __attribute__((always_inline)) bool allDone() const
    {
        long long all = -1;
        for (int l = 0; l < N; ++l)
            all &= done[l];
        return all != 0;
    }
};

template <int N, int G>
__attribute__((always_inline)) inline void rowSpanBody(const double *cr, double ci, int maxIterations, int count,
                                                     std::uint16_t *out)
{
    constexpr int kPixels = N * G;
    for (int first = 0; first < count; first += kPixels) {
        const int n = std::min(kPixels, count - first);
        Lanes<N> group[G];
        for (int g = 0; g < G; ++g)
            for (int l = 0; l < N; ++l)
                group[g].cr[l] = cr[first + std::min(g * N + l, n - 1)];
        // Steps past a lane's end change nothing, so the lanes are looked
        // at only now and then.
        for (bool all = false; !all;) {
            for (int s = 0; s < kStepsPerCheck; ++s)
                for (Lanes<N> &lanes : group)
                    lanes.step(ci, maxIterations);
            all = true;
            for (const Lanes<N> &lanes : group)
                all = all && lanes.allDone();
        }
        for (int p = 0; p < n; ++p)
            out[first + p] = std::uint16_t(std::min<long long>(group[p / N].k[p % N], maxIterations));
    }
}

// The same body compiled for the processor's baseline and, on x86-64, once
// more for AVX2 (wider vectors, the same IEEE operations: no fused
// multiply-add is allowed here).
void rowSpanBaseline(const double *cr, double ci, int maxIterations, int count, std::uint16_t *out)
{
    rowSpanBody<2, 6>(cr, ci, maxIterations, count, out);
}

// Not on Windows: its compilers do not keep the stack aligned for AVX values.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define QUORLAN_WIDE_VECTORS 1
__attribute__((target("avx2"))) void rowSpanWide(const double *cr, double ci, int maxIterations, int count,
                                                 std::uint16_t *out)
{
    rowSpanBody<4, 4>(cr, ci, maxIterations, count, out);
}

bool hasWideVectors()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif
#endif

using RowSpan = void (*)(const double *cr, double ci, int maxIterations, int count, std::uint16_t *out);

void rowSpanScalar(const double *cr, double ci, int maxIterations, int count, std::uint16_t *out)
{
    for (int j = 0; j < count; ++j)
        out[j] = std::uint16_t(stepsAt(cr[j], ci, maxIterations));
}

RowSpan rowSpanFor(Vectors vectors)
{
#ifdef QUORLAN_WIDE_VECTORS
    static const bool wide = hasWideVectors();
    if (vectors == Vectors::Widest && wide)
        return rowSpanWide;
#endif
#ifdef QUORLAN_VECTOR_LANES
    if (vectors != Vectors::None)
        return rowSpanBaseline;
#endif
    return rowSpanScalar;
}

void renderRow(Picture &picture, int i, const std::vector<double> &cr, int maxIterations, RowSpan rowSpan)
{
    std::uint16_t *out = picture.steps.data() + std::size_t(i) * std::size_t(picture.width);
    rowSpan(cr.data(), imaginaryPart(i, picture.height), maxIterations, picture.width, out);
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

Picture render(int width, int height, int maxIterations, int threads, Vectors vectors)
{
    const RowSpan rowSpan = rowSpanFor(vectors);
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
            renderRow(picture, i, cr, maxIterations, rowSpan);
    };
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(threads - 1));
    try {
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(work);
    } catch (const std::system_error &) {
        // No more threads to be had: those already running share the rows.
    }
    work();
    for (std::thread &worker : workers)
        worker.join();
    return picture;
}

} // namespace fractal
