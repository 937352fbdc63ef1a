// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The Mandelbrot picture behind the checker's unlabelled button: for every
// pixel (j, i) of a width x height area, the step k at which z := z^2 + c
// first leaves the circle of radius 2 (or the limit), c = (cr, ci) with
// cr = j / width * 3.5 - 1.75 and ci = (height - i) / height * 3.5 - 1.75.
namespace fractal {

inline constexpr int kMaxIterations = 2400;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> steps; // row by row, top row first

    std::uint16_t at(int j, int i) const { return steps[std::size_t(i) * std::size_t(width) + std::size_t(j)]; }
};

// The plain loop, one pixel after the other: the reference every faster
// form must match step for step.
Picture renderReference(int width, int height, int maxIterations = kMaxIterations);

// Which vector units render() may use: the widest the processor has, one
// named unit (where the processor lacks it, the next narrower one it has),
// only those every processor of its kind has (SSE2 on x86), or none (one
// pixel at a time).
enum class Vectors { Widest, Avx512, Avx2, Baseline, None };

// Whether render() uses these very units on this processor in this build.
bool available(Vectors vectors);
// The units Vectors::Widest stands for here.
Vectors widest();
// Doubles side by side in one vector of the units a request resolves to.
int doubleLanes(Vectors vectors);
// "AVX-512", "AVX2", "SSE2", ...
const char *name(Vectors vectors);

// The same picture, pixels shared among the processor's cores and several
// computed side by side in the vector units. threads = 0 takes one per
// core. The threads are kept for the next picture.
Picture render(int width, int height, int maxIterations = kMaxIterations, int threads = 0,
               Vectors vectors = Vectors::Widest);

// The grey level of a step: floor(k * 255 / maxIterations).
inline int grey(int steps, int maxIterations = kMaxIterations)
{
    return steps * 255 / maxIterations;
}

} // namespace fractal
