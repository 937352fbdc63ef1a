// SPDX-License-Identifier: GPL-3.0-or-later
#include "fractal.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

// Built without floating-point contraction: each pixel must see exactly the
// multiplications and additions written here, rounded one by one, whichever
// of the loops computes it.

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

// What one picture needs to know of itself: c for every column and row, the
// limit, and where its steps go. Pixels are numbered row by row, as stored.
struct Frame {
    const double *cr; // by column
    const double *ci; // by row
    int width;
    int maxIterations;
    std::uint16_t *out;
};

using SpanFunction = void (*)(const Frame &frame, std::ptrdiff_t first, int count);

// A way of computing a run of pixels, and how many pixels it takes at once.
struct Kernel {
    SpanFunction span;
    int pixelsAtOnce;
};

void spanScalar(const Frame &frame, std::ptrdiff_t first, int count)
{
    for (std::ptrdiff_t p = first; p < first + count; ++p)
        frame.out[p] = std::uint16_t(stepsAt(frame.cr[p % frame.width], frame.ci[p / frame.width], frame.maxIterations));
}

#if defined(__GNUC__) || defined(__clang__)
#define QUORLAN_VECTOR_LANES 1

// Pixels go through the loop in groups of N lanes, each lane doing the very
// operations of stepsAt in the same order; G groups run side by side so that
// the processor is not kept waiting on one. A group may run past the end of a
// row into the next: each lane has its own c.
constexpr int kStepsPerCheck = 8;

typedef double Doubles2 __attribute__((vector_size(2 * sizeof(double))));
typedef long long Masks2 __attribute__((vector_size(2 * sizeof(long long))));
typedef double Doubles4 __attribute__((vector_size(4 * sizeof(double))));
typedef long long Masks4 __attribute__((vector_size(4 * sizeof(long long))));
typedef double Doubles8 __attribute__((vector_size(8 * sizeof(double))));
typedef long long Masks8 __attribute__((vector_size(8 * sizeof(long long))));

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
template <>
struct VectorTypes<8> {
    using Doubles = Doubles8;
    using Masks = Masks8;
};

template <int N>
struct Lanes {
    using Doubles = typename VectorTypes<N>::Doubles;
    using Masks = typename VectorTypes<N>::Masks;

    Doubles cr;
    Doubles ci;
    Doubles zr = {};
    Doubles zi = {};
    Doubles rr = {}; // zr * zr, kept for the next step
    Doubles ii = {}; // zi * zi
    Masks k = Masks{} + 1;
    Masks going = Masks{} - 1; // all ones while the lane is inside the circle

    // One step of every lane. A lane that has left keeps its k; its z goes
    // on unused (to infinity, harmlessly). A lane still going has k equal to
    // one more than the steps taken, so the limit is looked at by the caller.
    __attribute__((always_inline)) void step()
    {
        const Doubles nr = rr - ii + cr;
        const Doubles ni = 2.0 * zr * zi + ci;
        zr = nr;
        zi = ni;
        rr = zr * zr;
        ii = zi * zi;
        going &= ~Masks(rr + ii > 4.0);
        k -= going;
    }
};

template <int N, int G>
__attribute__((always_inline)) inline void spanBody(const Frame &frame, std::ptrdiff_t first, int count)
{
    constexpr int kPixels = N * G;
    std::ptrdiff_t row = first / frame.width;
    int column = int(first % frame.width);
    for (int done = 0; done < count; done += kPixels) {
        const int n = std::min(kPixels, count - done);
        Lanes<N> group[size_t(G)];
        // The lanes past the last pixel repeat it.
        for (int p = 0; p < kPixels; ++p) {
            group[p / N].cr[p % N] = frame.cr[column];
            group[p / N].ci[p % N] = frame.ci[row];
            if (p + 1 < n && ++column == frame.width) {
                column = 0;
                ++row;
            }
        }
        if (++column == frame.width) {
            column = 0;
            ++row;
        }
        // Steps past a lane's end change nothing, so the lanes are looked at
        // only now and then: when every one has left, or when those still
        // going have reached the limit.
        for (long long k = 1;;) {
            // Unrolled, so that every lane's values stay in registers.
#pragma GCC unroll 8
            for (int s = 0; s < kStepsPerCheck; ++s)
#pragma GCC unroll 8
                for (int g = 0; g < G; ++g)
                    group[g].step();
            k += kStepsPerCheck;
            if (k >= frame.maxIterations)
                break;
            typename Lanes<N>::Masks going = group[0].going;
#pragma GCC unroll 8
            for (int g = 1; g < G; ++g)
                going |= group[g].going;
            long long any = 0;
            for (int l = 0; l < N; ++l)
                any |= going[l];
            if (!any)
                break;
        }
        for (int p = 0; p < n; ++p)
            frame.out[first + done + p] =
                std::uint16_t(std::min<long long>(group[p / N].k[p % N], frame.maxIterations));
    }
}

// The same body compiled for the processor's baseline and, on x86, once more
// for AVX2 and for AVX-512 (wider vectors, the same IEEE operations: no fused
// multiply-add is allowed here).
constexpr int kBaselineLanes = 2;
constexpr int kBaselineGroups = 6;
void spanBaseline(const Frame &frame, std::ptrdiff_t first, int count)
{
    spanBody<kBaselineLanes, kBaselineGroups>(frame, first, count);
}

#if defined(__x86_64__) || defined(__i386__)
#define QUORLAN_X86_VECTORS 1
constexpr int kAvx2Groups = 4;
__attribute__((target("avx2"))) void spanAvx2(const Frame &frame, std::ptrdiff_t first, int count)
{
    spanBody<4, kAvx2Groups>(frame, first, count);
}

constexpr int kAvx512Groups = 5;
__attribute__((target("avx512f,avx512dq"))) void spanAvx512(const Frame &frame, std::ptrdiff_t first, int count)
{
    spanBody<8, kAvx512Groups>(frame, first, count);
}

bool processorHas(Vectors vectors)
{
    __builtin_cpu_init();
    switch (vectors) {
    case Vectors::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    case Vectors::Avx2: return __builtin_cpu_supports("avx2");
    default: return true;
    }
}
#endif
#endif

// The path a request resolves to on this processor: the one asked for where
// it is there, else the next narrower one.
Vectors resolve(Vectors vectors)
{
#ifdef QUORLAN_X86_VECTORS
    static const bool avx512 = processorHas(Vectors::Avx512);
    static const bool avx2 = processorHas(Vectors::Avx2);
    if ((vectors == Vectors::Widest || vectors == Vectors::Avx512) && avx512)
        return Vectors::Avx512;
    if ((vectors == Vectors::Widest || vectors == Vectors::Avx512 || vectors == Vectors::Avx2) && avx2)
        return Vectors::Avx2;
#endif
#ifdef QUORLAN_VECTOR_LANES
    if (vectors != Vectors::None)
        return Vectors::Baseline;
#endif
    return Vectors::None;
}

Kernel kernelFor(Vectors vectors)
{
    switch (resolve(vectors)) {
#ifdef QUORLAN_X86_VECTORS
    case Vectors::Avx512: return {spanAvx512, 8 * kAvx512Groups};
    case Vectors::Avx2: return {spanAvx2, 4 * kAvx2Groups};
#endif
#ifdef QUORLAN_VECTOR_LANES
    case Vectors::Baseline: return {spanBaseline, kBaselineLanes * kBaselineGroups};
#endif
    default: return {spanScalar, 1};
    }
}

// Threads kept from one picture to the next: at the dialog's size, starting
// a thread for each core costs a good part of the whole picture.
class Workers {
public:
    static Workers &instance()
    {
        static Workers workers;
        return workers;
    }

    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    // Runs job on the calling thread and on up to `helpers` kept threads,
    // and returns once every one of them has left it. The job itself hands
    // out the work, so a helper that comes late finds none and leaves.
    void run(int helpers, const std::function<void()> &job)
    {
        const std::lock_guard<std::mutex> one(m_oneJob);
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            try {
                while (int(m_threads.size()) < helpers)
                    m_threads.emplace_back([this] { serve(); });
            } catch (const std::system_error &) {
                // No more threads to be had: those there share the work.
            }
            m_job = &job;
            ++m_generation;
            m_wanted = std::min(helpers, int(m_threads.size()));
            wake = m_wanted > 0;
        }
        if (wake)
            m_wake.notify_all();
        job();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wanted = 0;
        m_left.wait(lock, [this] { return m_running == 0; });
        m_job = nullptr;
    }

private:
    Workers() = default;

    void serve()
    {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || (m_generation != seen && m_wanted > 0); });
            if (m_stopping)
                return;
            seen = m_generation;
            --m_wanted;
            ++m_running;
            const std::function<void()> *job = m_job;
            lock.unlock();
            (*job)();
            lock.lock();
            if (--m_running == 0)
                m_left.notify_all();
        }
    }

    std::mutex m_oneJob; // one picture at a time
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_left;
    std::vector<std::thread> m_threads;
    const std::function<void()> *m_job = nullptr;
    std::uint64_t m_generation = 0;
    int m_wanted = 0;  // helpers still to join the current job
    int m_running = 0; // helpers in it now
    bool m_stopping = false;
};

} // namespace

bool available(Vectors vectors)
{
    return vectors == Vectors::Widest || resolve(vectors) == vectors;
}

Vectors widest()
{
    return resolve(Vectors::Widest);
}

int doubleLanes(Vectors vectors)
{
    switch (resolve(vectors)) {
    case Vectors::Avx512: return 8;
    case Vectors::Avx2: return 4;
    case Vectors::Baseline: return 2;
    default: return 1;
    }
}

const char *name(Vectors vectors)
{
    switch (vectors) {
    case Vectors::Widest: return "widest";
    case Vectors::Avx512: return "AVX-512";
    case Vectors::Avx2: return "AVX2";
#if defined(__x86_64__) || defined(__i386__)
    case Vectors::Baseline: return "SSE2";
#else
    case Vectors::Baseline: return "baseline";
#endif
    case Vectors::None: return "none";
    }
    return "";
}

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

// About this many pixels are handed out at once: few enough that the last
// run, inside the set, is short beside the whole picture.
constexpr int kTilePixels = 80;

Picture render(int width, int height, int maxIterations, int threads, Vectors vectors)
{
    const Kernel kernel = kernelFor(vectors);
    Picture picture = blank(width, height);
    maxIterations = std::clamp(maxIterations, 1, 65535);
    if (picture.steps.empty())
        return picture;
    std::vector<double> cr(std::size_t(picture.width));
    for (int j = 0; j < picture.width; ++j)
        cr[std::size_t(j)] = realPart(j, picture.width);
    std::vector<double> ci(std::size_t(picture.height));
    for (int i = 0; i < picture.height; ++i)
        ci[std::size_t(i)] = imaginaryPart(i, picture.height);
    const Frame frame{cr.data(), ci.data(), picture.width, maxIterations, picture.steps.data()};

    // Pixels inside the set cost 2400 steps, those far outside a few: each
    // thread takes the next small run of pixels still to do, so that none
    // is left with a long one at the end.
    const std::ptrdiff_t pixels = std::ptrdiff_t(picture.steps.size());
    const int tile = kernel.pixelsAtOnce * std::max(1, kTilePixels / kernel.pixelsAtOnce);
    const std::ptrdiff_t tiles = (pixels + tile - 1) / tile;
    std::atomic<std::ptrdiff_t> nextTile{0};
    const std::function<void()> work = [&] {
        for (std::ptrdiff_t t = nextTile++; t < tiles; t = nextTile++) {
            const std::ptrdiff_t first = t * tile;
            kernel.span(frame, first, int(std::min<std::ptrdiff_t>(tile, pixels - first)));
        }
    };

    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = int(std::min<std::ptrdiff_t>(threads, tiles));
    if (threads <= 1)
        work();
    else
        Workers::instance().run(threads - 1, work);
    return picture;
}

} // namespace fractal
