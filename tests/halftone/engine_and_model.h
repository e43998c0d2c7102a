// An engine and the reference model side by side: both get the same settings
// and rows, and every row's output, error rows, running errors, dot counts and
// noise position must agree.
#ifndef PELODRUN_TESTS_HALFTONE_ENGINE_AND_MODEL_H
#define PELODRUN_TESTS_HALFTONE_ENGINE_AND_MODEL_H

#include <gtest/gtest.h>

#include <stdint.h>

#include <memory>
#include <vector>

#include "halftone/halftone_engine.h"
#include "reference_model.h"

// An engine that destroys itself.
struct Destroy_Engine {
    void operator()(Halftone_Engine* e) const { destroy_Halftone_Engine(e); }
};
using Engine = std::unique_ptr<Halftone_Engine, Destroy_Engine>;

// Settings of one comparison; rep comes from res_Code, the rest is set on the
// engine after it is made.
struct Engine_Settings {
    uint32_t ink_Set;
    uint32_t method;
    uint32_t res_Code;  // 0 rep 1, 3 rep 2, 4 rep 4
    int16_t table_Set;
    int16_t both_Passes;
    int16_t shift_Color;
    int16_t shift_Other;
    bool vector_Road = true;  // false: the engine runs every plane on the scalar code
    uint32_t variant = 0;     // 1 and 2 at res_Code 0: the two-drop kernels
};

inline int plane_Count(uint32_t ink_Set) { return ink_Set == 0 ? 1 : ink_Set == 1 ? 3 : ink_Set == 2 ? 4 : 6; }

inline bool cpu_Has_Sse2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}

// Whether rows of these settings diffuse pixels: plain diffusion always (six
// inks only with table sets, as for method 0), method 0 with the table sets
// of the ink set's kernel; ordered dither never.
inline bool diffuses_Pixels(const Engine_Settings& s) {
    const int16_t t = s.table_Set;
    const bool has_Sets = s.ink_Set == 0   ? t == 1 || t == 2 || (t >= 4 && t <= 7)
                          : s.ink_Set == 1 ? t == 1 || t == 2 || (t >= 4 && t <= 7)
                          : s.ink_Set == 2 ? t == 2 || (t >= 4 && t <= 7)
                                           : t >= 2 && t <= 6;
    if (s.method == 1) return s.ink_Set != 3 || has_Sets;
    return s.method == 0 && has_Sets;
}

// Whether every diffused row of these settings must run on the SSE2 road: it
// was asked for, the processor has SSE2, and the kernel diffuses several
// one-bit planes (three, four or six inks; not a two-drop kernel).
inline bool runs_On_Vector_Road(const Engine_Settings& s) {
    const bool two_Drop_Kernel = s.variant != 0 && s.res_Code == 0;
    return s.vector_Road && cpu_Has_Sse2() && s.ink_Set >= 1 && s.ink_Set <= 3 && !two_Drop_Kernel;
}

// Deterministic test levels.
class Level_Source {
public:
    explicit Level_Source(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 16;
    }
    // A row mixing smooth ramps, random levels, low levels (joint rule) and runs of 0 and 255.
    std::vector<uint8_t> row(int planes, int width) {
        std::vector<uint8_t> levels(size_t(planes) * width);
        for (int p = 0; p < planes; ++p) {
            const uint32_t kind = next() % 5;
            const int start = int(next() % 256);
            for (int x = 0; x < width; ++x) {
                uint8_t& l = levels[size_t(p) * width + x];
                // clang-format off
                switch (kind) {
                case 0: l = uint8_t((start + x * 3) & 255); break;
                case 1: l = uint8_t(next() & 255); break;
                case 2: l = uint8_t(next() % 60); break;
                case 3: l = (x / 5) % 2 ? 255 : 0; break;
                default: l = uint8_t(next() % 3 == 0 ? next() % 48 : next() & 255); break;
                }
                // clang-format on
            }
        }
        return levels;
    }

private:
    uint32_t state_;
};

class Engine_And_Model {
public:
    Engine_And_Model(const Engine_Settings& s, int width)
        : engine_(create_Halftone_Engine(s.ink_Set, s.method, uint16_t(width), s.variant, s.res_Code, nullptr)),
          model_(int(s.ink_Set), int(s.method), width, engine_ ? engine_->rep : 1, s.table_Set, s.both_Passes,
                 s.shift_Color, s.shift_Other),
          planes_(plane_Count(s.ink_Set)),
          settings_(s) {
        model_.variant = int(s.variant);
        model_.res_Code = int(s.res_Code);
        if (!engine_) return;
        engine_->table_Set = s.table_Set;
        engine_->both_Passes = s.both_Passes;
        engine_->shift_Color = s.shift_Color;
        engine_->shift_Other = s.shift_Other;
        engine_->use_Vector = engine_->use_Vector && s.vector_Road;
    }
    ~Engine_And_Model() { destroy_Halftone_Engine(engine_); }
    Engine_And_Model(const Engine_And_Model&) = delete;
    Engine_And_Model& operator=(const Engine_And_Model&) = delete;

    Halftone_Engine* engine() { return engine_; }
    model::Engine& model() { return model_; }
    int out_Bytes() const { return model_.bytes() * model_.out_Planes(); }

    // Runs one row through both and compares everything they hold.
    void run_Row(const std::vector<uint8_t>& in, int y, int x0, int count) {
        ASSERT_TRUE(engine_);
        std::vector<uint8_t> out(out_Bytes(), 0xEE), expected(out_Bytes(), 0xEE);
        ASSERT_TRUE(run_Halftone_Engine(engine_, in.data(), out.data(), uint16_t(y), uint16_t(x0), uint16_t(count)));
        model_.row(in.data(), expected.data(), y, x0, count);
        SCOPED_TRACE(testing::Message() << "row " << y << " x0 " << x0 << " count " << count);
        ASSERT_EQ(out, expected);
        EXPECT_EQ(engine_->noise_Pos, model_.noise_Pos);
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(engine_->err_Right[s], model_.acc[s]) << "slot " << s;
            EXPECT_EQ(engine_->dot_Count[s], model_.dots[s]) << "slot " << s;
            if (!engine_->err_Row[s]) continue;
            const std::vector<int16_t> row(engine_->err_Row[s], engine_->err_Row[s] + engine_->err_Row_Entries());
            ASSERT_EQ(row, model_.err[s]) << "slot " << s;
        }
    }

    // Several rows of test levels, full and partial spans.
    void run_Rows(uint32_t seed, int rows) {
        Level_Source source(seed);
        const int width = model_.width;
        for (int y = 0; y < rows; ++y) {
            const std::vector<uint8_t> in = source.row(planes_, width);
            int x0 = 0, count = width;
            if (y % 4 == 3) {
                x0 = int(source.next() % 9);
                count = width - x0 - int(source.next() % 9);
            }
            run_Row(in, y + int(seed % 7), x0, count);
            if (testing::Test::HasFatalFailure()) return;
        }
        expect_Road_Taken();
    }

    // The rows so far ran on the road the settings call for: with the SSE2
    // road all on it, with one ink all on the one-plane pass (a road that
    // silently declines fails here).
    void expect_Road_Taken() const {
        if (!engine_) return;
        if (settings_.ink_Set == 0) {
            EXPECT_EQ(engine_->road_Passes[0], 0u) << "one-ink passes on the shared scalar code";
            EXPECT_EQ(engine_->road_Passes[1], 0u) << "one-ink passes on the SSE2 road";
            if (diffuses_Pixels(settings_)) {
                EXPECT_GT(engine_->one_Plane_Passes, 0u) << "no pass on the one-plane pass";
            }
            return;
        }
        EXPECT_EQ(engine_->one_Plane_Passes, 0u) << "passes of several planes on the one-plane pass";
        if (!runs_On_Vector_Road(settings_)) return;
        EXPECT_EQ(engine_->road_Passes[0], 0u) << "diffused plane passes on the scalar code";
        if (diffuses_Pixels(settings_)) {
            EXPECT_GT(engine_->road_Passes[1], 0u) << "no pass on the SSE2 road";
        }
    }

private:
    Halftone_Engine* engine_;
    model::Engine model_;
    int planes_;
    Engine_Settings settings_;
};

#endif
