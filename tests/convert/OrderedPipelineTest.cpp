// The ordered pipeline on its own, without files: order, the bound on items in flight, and
// failures in each of its three stages.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "convert/OrderedPipeline.hpp"

namespace Convert {
namespace {

struct Item {
    int number = -1;
    int worked = 0;  // how often a worker processed it
};

class OrderTable : public testing::TestWithParam<unsigned> {};

TEST_P(OrderTable, ItemsLeaveInTheOrderTheyCameWhateverTheirWork) {
    const unsigned threads = GetParam();
    constexpr int kItems = 3000;
    // Uneven work: most items are instant, some take long, so that later items finish first.
    std::mt19937 random(12345);
    std::vector<int> pause(kItems);
    for (int& p : pause) p = random() % 10 == 0 ? static_cast<int>(random() % 400) : 0;

    int next = 0;
    std::atomic<int> inFlight{0};
    int mostInFlight = 0;
    std::vector<int> consumed;
    RunOrdered<Item>(
        threads,
        [&](Item& item) {
            if (next == kItems) return false;
            item = Item{next++, 0};
            mostInFlight = std::max(mostInFlight, ++inFlight);
            return true;
        },
        [&] {
            return [&](Item& item) {
                std::this_thread::sleep_for(std::chrono::microseconds(pause[item.number]));
                ++item.worked;
            };
        },
        [&](Item& item) {
            EXPECT_EQ(item.worked, 1) << item.number;
            consumed.push_back(item.number);
            --inFlight;
        });

    ASSERT_EQ(consumed.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(consumed[i], i);
    EXPECT_LE(mostInFlight, static_cast<int>(2 * std::max(threads, 1u) + 2));
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderTable, testing::Values(1u, 2u, 3u, 8u),
                         [](const auto& info) { return "Threads" + std::to_string(info.param); });

enum class Stage { Produce, Work, Consume };

struct FailureCase {
    const char* name;
    Stage stage;
    unsigned threads;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureTable : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTable, TheFirstFailureEndsTheRunAndComesBack) {
    const auto& c = GetParam();
    constexpr int kFailAt = 500;
    int next = 0;
    std::vector<int> consumed;
    const auto failHere = [&](Stage stage, int number) {
        if (stage == c.stage && number == kFailAt) throw std::runtime_error("kaputt");
    };
    try {
        RunOrdered<Item>(
            c.threads,
            [&](Item& item) {
                failHere(Stage::Produce, next);
                item = Item{next++, 0};
                return true;  // endless: only the failure ends it
            },
            [&] { return [&](Item& item) { failHere(Stage::Work, item.number); }; },
            [&](Item& item) {
                failHere(Stage::Consume, item.number);
                consumed.push_back(item.number);
            });
        FAIL() << "the failure did not come back";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "kaputt");
    }
    // What was consumed is the start of the stream, in order, and nothing from the failure on.
    ASSERT_LE(consumed.size(), static_cast<std::size_t>(kFailAt));
    for (std::size_t i = 0; i < consumed.size(); ++i) ASSERT_EQ(consumed[i], static_cast<int>(i));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Stages, FailureTable,
    testing::Values(
        FailureCase{"ProduceSequential", Stage::Produce, 1},
        FailureCase{"ProduceParallel",   Stage::Produce, 3},
        FailureCase{"WorkSequential",    Stage::Work,    1},
        FailureCase{"WorkParallel",      Stage::Work,    3},
        FailureCase{"ConsumeSequential", Stage::Consume, 1},
        FailureCase{"ConsumeParallel",   Stage::Consume, 3}),
    testing::PrintToStringParamName());
// clang-format on

}  // namespace
}  // namespace Convert
