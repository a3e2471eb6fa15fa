// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/JpegWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace koravel::bench {
namespace {

struct Compressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
    }
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

// A small fast generator; the noise need not be good, only not compressible.
struct Noise {
    unsigned state = 2463534242u;
    unsigned nextBits() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int next(int amplitude) { return static_cast<int>(nextBits() % (2 * amplitude + 1)) - amplitude; }
    // Roughly Gaussian with the given spread: the sum of four uniform values.
    double grain(double spread) {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += (nextBits() & 0xFFFF) / 65535.0 - 0.5;
        return sum * spread * 1.73;
    }
};

unsigned char clamp(double value) {
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Fills one row of RGB pixels for scan line y.
using RowPainter = std::function<void(int y, unsigned char* row)>;

QByteArray encode(int width, int height, int quality, const RowPainter& paintRow) {
    Compressor compressor;
    jpeg_compress_struct& info = compressor.info;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        paintRow(static_cast<int>(info.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return QByteArray(reinterpret_cast<const char*>(compressor.buffer),
                      static_cast<qsizetype>(compressor.size));
}

// Smooth value noise: a lattice of pseudo-random values `cell` pixels apart, interpolated with
// a smooth step. Gives the mottled texture of glaze, wood or plaster.
double valueNoise(double x, double y, double cell, unsigned seed) {
    const auto lattice = [seed](int i, int j) {
        unsigned h = static_cast<unsigned>(i) * 73856093u ^ static_cast<unsigned>(j) * 19349663u ^ seed;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (h & 0xFFFF) / 32767.5 - 1.0;
    };
    const double u = x / cell, v = y / cell;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    double fu = u - i, fv = v - j;
    fu = fu * fu * (3 - 2 * fu);
    fv = fv * fv * (3 - 2 * fv);
    const double top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fu;
    const double bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fu;
    return top + (bottom - top) * fv;
}

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A studio photo of a blue-and-white vase on a wooden table before a plain wall, with a framed
// picture on the wall behind it. Coordinates are fractions of the picture's size, so the scene
// is the same at any resolution.
Colour scene(double x, double y, int width, int height) {
    const double fx = x / width, fy = y / height;
    const double tableTop = 0.68;
    Colour colour;
    if (fy < tableTop) {
        // The wall: a light gradient, darker towards the corners.
        const double vignette = 1 - 0.35 * ((fx - 0.5) * (fx - 0.5) + (fy - 0.4) * (fy - 0.4));
        colour = mix({205, 198, 185}, {150, 146, 140}, fy / tableTop);
        colour = {colour.r * vignette, colour.g * vignette, colour.b * vignette};
        // The framed picture: a dark frame round a muted landscape.
        if (fx > 0.08 && fx < 0.34 && fy > 0.10 && fy < 0.45) {
            const bool frame = fx < 0.095 || fx > 0.325 || fy < 0.115 || fy > 0.435;
            colour = frame ? Colour{70, 48, 30}
                           : mix({120, 150, 170}, {90, 120, 70}, std::clamp((fy - 0.25) * 6, 0.0, 1.0));
        }
    } else {
        // The table: warm wood with its grain running across.
        const double grain = std::sin(x / 45.0 + 4 * std::sin(y / 260.0) + 2 * valueNoise(x, y, 400, 7));
        colour = mix({120, 78, 45}, {95, 60, 35}, 0.5 + 0.5 * grain);
        const double shade = 0.8 + 0.2 * (fy - tableTop) / (1 - tableTop);
        colour = {colour.r * shade, colour.g * shade, colour.b * shade};
    }
    // The vase's shadow on the table.
    const double sx = (fx - 0.62) / 0.2, sy = (fy - 0.86) / 0.05;
    if (fy > tableTop && sx * sx + sy * sy < 1) {
        const double depth = 0.55 + 0.45 * (sx * sx + sy * sy);
        colour = {colour.r * depth, colour.g * depth, colour.b * depth};
    }
    // The vase: a shaded body lit from the upper left, with a painted band of scrolls.
    const double body = (fy - 0.55) / 0.3;
    const double halfWidth = 0.14 * std::sqrt(std::max(0.0, 1 - body * body)) + 0.03 * (fy < 0.3);
    const double vx = (fx - 0.55) / std::max(halfWidth, 1e-6);
    if (fy > 0.2 && fy < 0.85 && std::abs(vx) < 1) {
        const double light = 0.45 + 0.55 * std::sqrt(std::max(0.0, 1 - vx * vx)) * (1 - 0.3 * vx);
        Colour glaze{235, 238, 240};
        const double band = std::sin(x / 38.0 + 3 * std::sin(y / 55.0)) * std::cos(y / 29.0);
        if (fy > 0.42 && fy < 0.68 && band > 0.35)
            glaze = {40, 60, 140};
        colour = {glaze.r * light, glaze.g * light, glaze.b * light};
        // The highlight.
        const double hx = vx + 0.45, hy = (fy - 0.45) / 0.08;
        if (hx * hx * 9 + hy * hy < 1)
            colour = mix(colour, {255, 255, 255}, 0.7);
    }
    return colour;
}

} // namespace

QByteArray photoLikeJpeg(int width, int height, int quality) {
    Noise noise;
    return encode(width, height, quality, [&](int y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            const Colour colour = scene(x, y, width, height);
            // Texture: a mottle of a few pixels' scale, weaker at the fine end.
            const double texture =
                5 * valueNoise(x, y, 24, 1) + 4 * valueNoise(x, y, 6, 2) + 5 * valueNoise(x, y, 2.5, 3);
            // Sensor grain: mostly in brightness, a little in colour.
            const double luma = noise.grain(5.5);
            unsigned char* pixel = row + static_cast<std::size_t>(x) * 3;
            pixel[0] = clamp(colour.r + texture + luma + noise.grain(1.2));
            pixel[1] = clamp(colour.g + texture + luma);
            pixel[2] = clamp(colour.b + texture + luma + noise.grain(1.2));
        }
    });
}

QByteArray noisyJpeg(int width, int height, int quality) {
    Noise noise;
    return encode(width, height, quality, [&](int y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            const double field = std::sin(x / 310.0 + y / 470.0) + std::cos(x / 730.0 - y / 190.0);
            const double detail = 18 * std::sin(x / 9.0) * std::cos(y / 13.0);
            unsigned char* pixel = row + static_cast<std::size_t>(x) * 3;
            pixel[0] = clamp(120 + 50 * field + detail + noise.next(14));
            pixel[1] = clamp(100 + 40 * field - detail + noise.next(14));
            pixel[2] = clamp(80 - 30 * field + detail + noise.next(14));
        }
    });
}

} // namespace koravel::bench
