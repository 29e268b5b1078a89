// Random sequences: each seed gives an app and up to 40 events, played on the
// library in hostkit and on the model and compared after every event; after
// every sequence the live objects are back where they were.
//
// TOVALIN_MODEL_SEQUENCES sets how many sequences the shards share (seeds 0
// to that number less one). TOVALIN_MODEL_SEED=<seed> plays that one seed,
// event by event, and shrinks it if it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "events.h"
#include "model.h"
#include "tovalin.h"
#include "world.h"

#ifndef TOVALIN_MODEL_DEFAULT_SEQUENCES
#define TOVALIN_MODEL_DEFAULT_SEQUENCES 100000
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVALIN_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVALIN_UNDER_ASAN 1
#endif

#ifdef TOVALIN_UNDER_ASAN
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#endif

using namespace model;

namespace {

constexpr int shards = 16;
constexpr std::size_t shrinkingBudget = 3000;  // plays at most

std::uint64_t sequencesToPlay() {
    const char* set = std::getenv("TOVALIN_MODEL_SEQUENCES");
    return set ? std::strtoull(set, nullptr, 10) : TOVALIN_MODEL_DEFAULT_SEQUENCES;
}

struct Outcome {
    std::string differences;  // "" when the sequence agreed with the model throughout
    std::size_t afterEvents;  // how many events had been played when it differed
};

// Plays the sequence on a fresh app.
Outcome play(const Sequence& s, bool verbose) {
    resetLibrary();
    if (hk::defaultsBool("tovalin_disabled")) hk::setDefaultsBool("tovalin_disabled", false);
    hk::turn();
    const long baseline = hk::liveObjects();
    auto leftAlive = [&](std::size_t after) -> std::optional<Outcome> {
        hk::turn();
        const long kept = hk::liveObjects() - baseline;
        if (kept == 0) return std::nullopt;
        return Outcome{std::to_string(kept) + " objects left alive\n", after};
    };

    std::optional<World> world;
    Model m(s.shape, false, hk::nowNanoseconds());
    try {
        world.emplace(s.shape);
        if (verbose) std::printf("  %s\n", describe(s.shape).c_str());
        std::string differences = world->compare(m);
        if (!differences.empty()) return {differences, 0};
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            const Event e = normalized(s.events[i], m);
            if (verbose) std::printf("  %zu. %s\n", i + 1, describe(e).c_str());
            if (e.kind == EventKind::Relaunch) {
                world.reset();
                hk::forgetDefaults();
                if (std::optional<Outcome> kept = leftAlive(i + 1)) return *kept;
                apply(m, e);
                world.emplace(e.shape);
                differences = world->compare(m);
            } else {
                differences = world->play(e, m);
            }
            if (!differences.empty()) return {differences, i + 1};
        }
        const std::string recognizers = world->compareRecognizers();
        if (!recognizers.empty()) return {recognizers, s.events.size()};
        world.reset();
    } catch (const std::exception& error) {
        world.reset();
        return {std::string("the toolkit threw: ") + error.what() + "\n", s.events.size()};
    }
    if (std::optional<Outcome> kept = leftAlive(s.events.size())) return *kept;
    return {"", s.events.size()};
}

// The shortest sublist of the events found that still fails: first what
// follows the failure goes, then chunks of halving size.
std::vector<Event> shrink(const Sequence& failing, std::size_t afterEvents) {
    std::vector<Event> events(failing.events.begin(), failing.events.begin() + afterEvents);
    std::size_t plays = 0;
    auto fails = [&](const std::vector<Event>& candidate) {
        ++plays;
        return !play({failing.shape, candidate}, false).differences.empty();
    };
    for (std::size_t chunk = std::max<std::size_t>(events.size() / 2, 1);
         chunk >= 1 && plays < shrinkingBudget;) {
        bool removed = false;
        for (std::size_t start = 0; start < events.size() && plays < shrinkingBudget;) {
            std::vector<Event> candidate = events;
            candidate.erase(candidate.begin() + start,
                            candidate.begin() + std::min(start + chunk, candidate.size()));
            if (fails(candidate)) {
                events = std::move(candidate);
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) {
            if (chunk == 1) break;
            chunk /= 2;
        }
    }
    return events;
}

std::string replayCommand(std::uint64_t seed) {
    static const std::string executable = [] {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error).string();
    }();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return "TOVALIN_MODEL_SEED=" + std::to_string(seed) + " " + executable + " --gtest_filter='" +
           test->test_suite_name() + "." + test->name() + "'";
}

// A sequence that crashes the process is named on the way down.
char crashNote[1024];
volatile std::size_t crashNoteLength = 0;

void noteCrash() {
    if (crashNoteLength) {
        ssize_t written = write(STDERR_FILENO, crashNote, crashNoteLength);
        (void)written;
    }
}

void onFatalSignal(int signal) {
    noteCrash();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void prepareCrashNote(std::uint64_t seed) {
    const std::string note = "\nthe process died playing sequence " + std::to_string(seed) +
                             "; replay it with:\n  " + replayCommand(seed) + "\n";
    crashNoteLength = 0;
    std::memcpy(crashNote, note.data(), std::min(note.size(), sizeof crashNote));
    crashNoteLength = std::min(note.size(), sizeof crashNote);
}

void watchForCrashes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#ifdef TOVALIN_UNDER_ASAN
    __sanitizer_set_death_callback(noteCrash);
#else
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(s, onFatalSignal);
#endif
    ::signal(SIGABRT, onFatalSignal);
}

void reportFailure(std::uint64_t seed, const Sequence& s, const Outcome& outcome) {
    std::vector<Event> shortest = shrink(s, outcome.afterEvents);
    const Outcome shortOutcome = play({s.shape, shortest}, false);
    std::string events;
    for (std::size_t i = 0; i < shortest.size(); ++i) {
        events += "  " + std::to_string(i + 1) + ". " + describe(shortest[i]) + "\n";
    }
    ADD_FAILURE() << "sequence " << seed << " differs from the model after event "
                  << outcome.afterEvents << ":\n"
                  << outcome.differences << "shrunk to " << shortest.size() << " events, from "
                  << describe(s.shape) << ":\n"
                  << events << "which give:\n"
                  << shortOutcome.differences << "replay it with:\n  " << replayCommand(seed);
}

class RandomSequences : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        tovalin::load();
        watchForCrashes();
    }
    void TearDown() override { crashNoteLength = 0; }
};

TEST_P(RandomSequences, AgreeWithTheModelAfterEveryEvent) {
    if (const char* replay = std::getenv("TOVALIN_MODEL_SEED")) {
        if (GetParam() != 0) GTEST_SKIP() << "replaying one seed, in the first shard";
        const std::uint64_t seed = std::strtoull(replay, nullptr, 10);
        const Sequence s = sequenceOf(seed);
        std::printf("sequence %llu:\n", static_cast<unsigned long long>(seed));
        prepareCrashNote(seed);
        const Outcome outcome = play(s, true);
        if (!outcome.differences.empty()) reportFailure(seed, s, outcome);
        return;
    }
    std::uint64_t sequences = 0, events = 0;
    for (std::uint64_t seed = GetParam(); seed < sequencesToPlay(); seed += shards) {
        const Sequence s = sequenceOf(seed);
        prepareCrashNote(seed);
        const Outcome outcome = play(s, false);
        if (!outcome.differences.empty()) {
            reportFailure(seed, s, outcome);
            return;
        }
        ++sequences;
        events += s.events.size();
    }
    std::printf("shard %d: %llu sequences, %llu events, all as the model says\n", GetParam(),
                static_cast<unsigned long long>(sequences),
                static_cast<unsigned long long>(events));
    const Reached& r = reached;
    std::printf(
        "reached: %ld ticks, %ld starts, %ld stops at the bottom, %ld at the top, %ld on release, "
        "%ld on tap; %ld drags while disabled, %ld not vertical; %ld expiries, %ld while "
        "scrolling, %ld with a tick due at the same instant; %ld menus, actions %ld/%ld/%ld/%ld; "
        "%ld minutes accepted; %ld relaunches with the flag set; %ld presentations refused; %ld "
        "ticks carried on from their own write\n",
        r.ticks, r.starts, r.stopsAtTheBottom, r.stopsAtTheTop, r.stopsOnRelease, r.stopsOnTap,
        r.dragsWhileDisabled, r.dragsNotVertical, r.expiries, r.expiriesWhileScrolling,
        r.tickAndCountdownTogether, r.menus, r.menuActions[0], r.menuActions[1], r.menuActions[2],
        r.menuActions[3], r.minutesAccepted, r.relaunchesDisabled, r.presentsRefused,
        r.ticksCarriedOn);
    std::printf("reached: %ld decelerations, %ld ended at an edge, %ld caught by a finger; %ld late "
                "ticks; %ld drags no scroll view took\n",
                r.decelerations, r.decelerationsAtAnEdge, r.decelerationsCaught, r.lateTicks,
                r.dragsTakenByNone);
    std::printf("reached: %ld visits away from the app, %ld with the phone asleep, %ld while "
                "scrolling, %ld while a list glided\n",
                r.visitsAway, r.visitsAsleep, r.visitsWhileScrolling, r.glidesAcrossAVisit);
    std::printf("reached: %ld times the keyboard's window left key, %ld presentations on it\n",
                r.keyboardWindowsKey, r.presentsOnTheKeyboard);
    std::printf("reached: %ld ticks and %ld expiries while the app ran on after leaving; %ld "
                "times under Control Center; %ld windows made key by a touch, %ld by an alert's "
                "going (%ld of them the keyboard's)\n",
                r.ticksAway, r.expiriesAway, r.visitsCovered, r.keysByTouch, r.topmostMadeKey,
                r.keyboardTopmostKey);
    std::printf("reached: %ld drags on tables shorter than their frame, %ld catches whose pan "
                "reported the last drag's velocity, %ld fingers that rested before they moved, "
                "%ld long presses that recognized beside a catch\n",
                r.dragsOnShortTables, r.catchesWithAVelocity, r.fingersResting, r.pressesBesideACatch);
    std::printf("reached: %ld tables moved without the library seeing it, %ld taps on such a "
                "table while scrolling\n",
                r.tablesMovedUnseen, r.tapsOnATableOfNone);
    std::printf("reached: %ld glide frames at 120 a second, %ld ticks the system let come late\n",
                r.framesAt120, r.ticksLetLate);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomSequences, testing::Range(0, shards));

// ---- the model's own arithmetic, against values worked out by hand ----------

struct NumberCase {
    const char* text;
    std::int32_t value;
};

class LeadingNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheWayTheToolkitDoes) {
    EXPECT_EQ(leadingNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber,
                         testing::Values(NumberCase{"", 0}, NumberCase{" \t\n12", 12},
                                         NumberCase{"+7x", 7}, NumberCase{"-5", -5},
                                         NumberCase{"abc", 0}, NumberCase{"- 3", 0},
                                         NumberCase{"2147483647", INT32_MAX},
                                         NumberCase{"2147483648", INT32_MAX},
                                         NumberCase{"-2147483648", INT32_MIN},
                                         NumberCase{"-99999999999999999999", INT32_MIN}));

struct SingleCase {
    double value;
    double nearest;
};

class NearestSingle : public testing::TestWithParam<SingleCase> {};

TEST_P(NearestSingle, KeepsTwentyFourBitsWithTiesToEven) {
    EXPECT_EQ(nearestSingle(GetParam().value), GetParam().nearest);
}

INSTANTIATE_TEST_SUITE_P(Values, NearestSingle,
                         testing::Values(SingleCase{1.0, 1.0}, SingleCase{1 + 0x1p-24, 1.0},
                                         SingleCase{1 + 0x1p-23 + 0x1p-24, 1 + 0x1p-22},
                                         SingleCase{1 + 0x1p-24 + 0x1p-40, 1 + 0x1p-23},
                                         SingleCase{-(1 + 0x1p-24), -1.0},
                                         SingleCase{1000.00005, 1000.0000610351562},
                                         SingleCase{0x1.fffffep127, 0x1.fffffep127},
                                         SingleCase{0x1.ffffffp127, HUGE_VAL},
                                         SingleCase{0x1.fffffefffffffp127, 0x1.fffffep127},
                                         SingleCase{1e300, HUGE_VAL}, SingleCase{-1e300, -HUGE_VAL},
                                         SingleCase{0x1p-150, 0.0},
                                         SingleCase{0x1.8p-149, 0x1p-148}));

struct GridCase {
    double points;
    double kept;
};

class PixelGrid : public testing::TestWithParam<GridCase> {};

TEST_P(PixelGrid, KeepsThirdsOfAPointHalfUp) {
    const double kept = onPixelGrid(GetParam().points);
    EXPECT_EQ(std::memcmp(&kept, &GetParam().kept, sizeof kept), 0)
        << kept << " for " << GetParam().points;
}

INSTANTIATE_TEST_SUITE_P(Values, PixelGrid,
                         testing::Values(GridCase{-187.5, -562.0 / 3}, GridCase{3.8, 11.0 / 3},
                                         GridCase{500.5, 1502.0 / 3}, GridCase{7, 7},
                                         GridCase{1.0 / 6, 1.0 / 3}, GridCase{-1.0 / 6, 0},
                                         GridCase{-0.0, 0.0}, GridCase{HUGE_VAL, HUGE_VAL},
                                         GridCase{-HUGE_VAL, -HUGE_VAL}, GridCase{1e300, 1e300},
                                         GridCase{0x1p52, 0x1p52}));

}  // namespace
